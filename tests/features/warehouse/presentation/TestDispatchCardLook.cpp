/*
 * Compares the look, the texts and the list model of dispatch cards with fixed expected values,
 * without a window or a service. Two small builders make lines and tasks in memory; the tests hand
 * these, or a bare status word, to DispatchCardLook, to free functions and to DispatchListModel.
 * The card and item texts run over data tables, one row per case. No test leaves state for
 * another, but the steps inside the error and model tests build on each other and must keep their
 * order.
 */
#include "core/theme/StatusPalette.h"
#include "features/warehouse/presentation/dispatch/DispatchCardLook.h"
#include "features/warehouse/presentation/dispatch/DispatchListModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace kiv;

namespace {

using Step = std::optional<DispatchAction>;

// All lines share one variant and one SKU, so a test can tell them apart just by id, name,
// quantity and mark. Without a bin argument the location id is a null string.
DispatchItem lookLine(const QString& id, const QString& name, double quantity, bool picked,
                      const QString& bin = QString()) {
    DispatchItem item;
    item.id = id;
    item.productId = QStringLiteral("variant-1");
    item.productName = name;
    item.productSku = QStringLiteral("SKU-1");
    item.quantity = quantity;
    item.stockLocationId = bin;
    item.isPicked = picked;
    return item;
}

// The status is stored exactly as given, so a test can pass a known constant or a foreign word.
// The id also ends the dispatch number: "2" becomes "DSP-2", and an empty id leaves "DSP-".
DispatchTask lookTask(const QString& id, const QString& status, QList<DispatchItem> items = {}) {
    DispatchTask task;
    task.id = id;
    task.dispatchNumber = QStringLiteral("DSP-") + id;
    task.salesOrderRef = QStringLiteral("SO-1");
    task.customer = QStringLiteral("Harbour Cafe");
    task.status = status;
    task.items = std::move(items);
    return task;
}

} // namespace

// The macro has to stand at global scope, after the types are complete. Declaring the line type
// also lets a QList of it serve as a test column.
Q_DECLARE_METATYPE(kiv::DispatchItem)
Q_DECLARE_METATYPE(std::optional<kiv::DispatchAction>)

class TestDispatchCardLook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The offline flag changes one thing in this table: a "Picking" card loses its cancellation.
    // Rows with a next step have an empty chip; the others show the status word itself there.
    void cardPerStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<Step>("nextStep");
        QTest::addColumn<bool>("cancelEnabled");
        QTest::addColumn<QString>("chip");
        // The QRgb constructor ignores the alpha byte, so these values give opaque colours
        // although their alpha is zero.
        const QColor blue(0x3B82F6), amber(0xF59E0B), green(0x10B981);
        QTest::newRow("picking") << "Picking" << false << "🔍" << blue
                                 << Step(DispatchAction::ProcessPicking) << true << "";
        QTest::newRow("picking from the snapshot: no cancel")
            << "Picking" << true << "🔍" << blue << Step(DispatchAction::ProcessPicking) << false
            << "";
        QTest::newRow("packed") << "Packed" << false << "📦" << amber << Step(DispatchAction::Ship)
                                << true << "";
        QTest::newRow("packed stays cancellable offline")
            << "Packed" << true << "📦" << amber << Step(DispatchAction::Ship) << true << "";
        QTest::newRow("dispatched")
            << "Dispatched" << false << "🚚" << green << Step() << false << "Dispatched";
        // "Cancelled" expects the same emoji and grey as a word nobody knows; the chip is what
        // still tells them apart.
        QTest::newRow("cancelled looks unknown")
            << "Cancelled" << false << "❓" << StatusPalette::grey() << Step() << false
            << "Cancelled";
        QTest::newRow("unknown word")
            << "on_hold" << false << "❓" << StatusPalette::grey() << Step() << false << "on_hold";
        QTest::newRow("lower-case known word is another word")
            << "picking" << false << "❓" << StatusPalette::grey() << Step() << false << "picking";
    }
    void cardPerStatus() {
        QFETCH(QString, status);
        QFETCH(bool, offline);
        const DispatchCardLook look = DispatchCardLook::of(status, offline);
        QTEST(look.emoji, "emoji");
        QTEST(look.color, "color");
        QTEST(look.nextStep, "nextStep");
        QTEST(look.cancelEnabled, "cancelEnabled");
        QTEST(look.chipText, "chip");
    }

    // The same status with an id offers picking and cancelling and has an empty chip, as the table
    // above expects. Without an id both controls go and the chip takes over with the status word.
    void dispatchWithoutIdOffersNothing() {
        const DispatchCardLook look =
            DispatchCardLook::of(lookTask(QString(), DispatchTask::picking), false);
        QCOMPARE(look.nextStep, Step());
        QVERIFY(!look.cancelEnabled);
        QCOMPARE(look.chipText, QStringLiteral("Picking"));
    }

    // Whole quantities are written without decimals and others with two, so 4 gives "x4" and 2.5
    // gives "x2.50". An empty list still keeps the prefix with its trailing space.
    void itemsLineAndQuantities_data() {
        QTest::addColumn<QList<DispatchItem>>("items");
        QTest::addColumn<QString>("line");
        QTest::newRow("no items") << QList<DispatchItem>{} << "Items: ";
        QTest::newRow("whole quantities") << QList<DispatchItem>{lookLine("1", "Cable", 4, false),
                                                                 lookLine("2", "Mouse", 2, true)}
                                          << "Items: Cable (x4), Mouse (x2)";
        QTest::newRow("zero and fractional")
            << QList<DispatchItem>{lookLine("1", "Tape", 0, false),
                                   lookLine("2", "Rope", 2.5, false)}
            << "Items: Tape (x0), Rope (x2.50)";
        // The empty name is kept as it is, which leaves two spaces before the bracket.
        QTest::newRow("nameless line")
            << QList<DispatchItem>{lookLine("1", "", 1, false)} << "Items:  (x1)";
    }
    void itemsLineAndQuantities() {
        QFETCH(QList<DispatchItem>, items);
        QTEST(dispatchItemsLine(lookTask("1", DispatchTask::picking, items)), "line");
    }

    void pickCountsAndPacking() {
        DispatchTask none = lookTask("1", DispatchTask::picking);
        QCOMPARE(pickedItemCount(none), 0);
        QVERIFY(allItemsPicked(none)); // nothing to pick: packing is offered
        QCOMPARE(none.progress(), 0.33);
        DispatchTask half = lookTask("2", DispatchTask::picking,
                                     {lookLine("a", "A", 1, true), lookLine("b", "B", 1, false)});
        QCOMPARE(pickedItemCount(half), 1);
        QVERIFY(!allItemsPicked(half));
        // Marking the second line on the same task takes it from 1 of 2 to 2 of 2; the answer
        // follows the marks at the time of the call.
        half.items[1].isPicked = true;
        QVERIFY(allItemsPicked(half));
    }

    // The parts are zone, aisle, rack with an "R" before it, and code, joined by " - ". An id that
    // matches no bin, or an empty list of bins, gives "Unknown".
    void locationName() {
        BinLocation bin;
        bin.id = QStringLiteral("bin-1");
        bin.zone = QStringLiteral("A");
        bin.aisle = QStringLiteral("01");
        bin.rack = QStringLiteral("1");
        bin.code = QStringLiteral("A-01-01");
        QCOMPARE(pickLocationName({bin}, "bin-1"), QStringLiteral("A - 01 - R1 - A-01-01"));
        QCOMPARE(pickLocationName({bin}, "bin-9"), QStringLiteral("Unknown"));
        QCOMPARE(pickLocationName({}, QString()), QStringLiteral("Unknown"));
    }

    // Each new text once; the same text again only after a change in between.
    void operationErrorShownOncePerChange() {
        // One watch is used throughout, because each answer depends on the text passed before it.
        OperationErrorWatch watch;
        using Text = std::optional<QString>;
        QCOMPARE(watch.next(Text()), Text());
        QCOMPARE(watch.next(Text("Refused.")), Text("Refused."));
        QCOMPARE(watch.next(Text("Refused.")), Text()); // a rebuild with the same error
        QCOMPARE(watch.next(Text()), Text());           // cleared
        QCOMPARE(watch.next(Text("Refused.")), Text("Refused."));
        QCOMPARE(watch.next(Text("Other.")), Text("Other."));
    }

    void modelKeepsRowsForTheSameDispatches() {
        DispatchListModel model;
        // The tester listens to the model's signals and checks its consistency at each change; in
        // this mode a broken rule counts as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<DispatchTask> first{
            lookTask("1", DispatchTask::picking, {lookLine("a", "A", 1, false)}),
            lookTask("2", DispatchTask::packed)};
        model.setDispatches(first, false);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1).data(DispatchListModel::DispatchIdRole).toString(), "2");
        QCOMPARE(model.index(0).data(Qt::ToolTipRole).toString(), QStringLiteral("Items: A (x1)"));

        // Connected after the first fill, so the counts start with the updates that follow and not
        // with that fill.
        int resets = 0;
        QList<int> changed;
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from, const QModelIndex&) { changed.append(from.row()); });
        // The copy detaches when it is written to, so "first" keeps its unpicked line.
        QList<DispatchTask> picked = first;
        picked[0].items[0].isPicked = true;
        // Same ids in the same order: the rows stay, and just row 0, whose line changed, is
        // announced. A reset here would cost a view its selection and scroll position.
        model.setDispatches(picked, false);
        QCOMPARE(resets, 0);
        QCOMPARE(changed, QList<int>{0});

        // Busy is set by dispatch id, and "2" sits in row 1, so the recorded rows grow from {0} to
        // {0, 1}.
        model.setBusy("2", true);
        QVERIFY(model.isBusy("2"));
        QCOMPARE(changed, (QList<int>{0, 1}));

        // The set of ids shrinks from two to one, so the rows can't be kept and the model resets
        // once. The offline flag arrives with the same call.
        model.setDispatches({first[1]}, true);
        QCOMPARE(resets, 1);
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.usingOfflineSnapshot());
        model.setDispatches({}, false);
        QCOMPARE(model.rowCount(), 0);
    }
};

// Starts a QCoreApplication without a GUI, so a test added here can't use widgets. The moc output
// is included because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestDispatchCardLook)
#include "TestDispatchCardLook.moc"
