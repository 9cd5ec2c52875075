/*
 * Checks the plain rules behind the exception pages: which dispatches and bins may be chosen,
 * which bin a transfer suggests, and the words and titles for each quarantine action. The rules
 * take lists and return rows, bins or texts, so the tests build small inputs in memory and compare
 * the results in order. The list model that offers bins to a chooser is tested here too, as is the
 * check on record ids.
 */
#include "features/warehouse/presentation/exceptions/BinChoiceModel.h"
#include "features/warehouse/presentation/exceptions/ExceptionPageRules.h"

#include <QAbstractItemModelTester>

#include <QTest>

using namespace kiv;
using namespace kiv::exceptionpage;

namespace {

// Sets only the id, kind and status, which are the fields that the filter tests vary; the rest
// keep their defaults.
BinLocation ruleBin(const QString& id, const QString& kind, const QString& status) {
    BinLocation bin;
    bin.id = id;
    bin.kind = kind;
    bin.status = status;
    return bin;
}

// Reduces bins to their ids in list order, so a comparison covers both the selection and its
// order.
QStringList ruleIds(const QList<BinLocation>& bins) {
    QStringList ids;
    for (const BinLocation& bin : bins)
        ids.append(bin.id);
    return ids;
}

} // namespace

class TestExceptionPageRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eligibleDispatchesAreTheShippedOnes() {
        QList<DispatchTask> dispatches;
        for (const QString& status :
             {DispatchTask::picking, DispatchTask::dispatched, DispatchTask::packed,
              QStringLiteral("dispatched"), DispatchTask::cancelled, DispatchTask::dispatched}) {
            DispatchTask task;
            // The id is the row the task is about to take, because the size is read before the
            // append.
            task.id = QString::number(dispatches.size());
            task.status = status;
            dispatches.append(task);
        }
        // In list order; the word is compared exactly.
        QCOMPARE(eligibleDispatchRows(dispatches), (QList<int>{1, 5}));
    }

    // Which bins each dialog offers: quarantine bins for a return, active bins outside
    // quarantine for a restock.
    void binsPerDialog_data() {
        QTest::addColumn<QList<BinLocation>>("bins");
        QTest::addColumn<QStringList>("quarantine");
        QTest::addColumn<QStringList>("restock");
        QTest::newRow("none") << QList<BinLocation>{} << QStringList{} << QStringList{};
        // Kind and status are compared without regard to case. "Damaged" counts as quarantine, so
        // d is offered for a return and, although active, not for a restock. "returns" is an
        // ordinary kind here, and b drops out because it is blocked.
        QTest::newRow("every kind") << QList<BinLocation>{ruleBin("s", "storage", "active"),
                                                          ruleBin("q", "quarantine", "active"),
                                                          ruleBin("d", "Damaged", "Active"),
                                                          ruleBin("r", "returns", "active"),
                                                          ruleBin("b", "storage", "blocked"),
                                                          ruleBin("p", "Pick Face", "ACTIVE")}
                                    << QStringList{"q", "d"} << QStringList{"s", "r", "p"};
        // Status plays no part for quarantine bins, so a blocked one is still offered, while a
        // restock needs an active bin and finds none.
        QTest::newRow("quarantine only, blocked")
            << QList<BinLocation>{ruleBin("q", "quarantine", "blocked"),
                                  ruleBin("m", "storage", "maintenance")}
            << QStringList{"q"} << QStringList{};
    }
    void binsPerDialog() {
        QFETCH(QList<BinLocation>, bins);
        QFETCH(QStringList, quarantine);
        QFETCH(QStringList, restock);
        QCOMPARE(ruleIds(quarantineBins(bins)), quarantine);
        QCOMPARE(ruleIds(restockTargets(bins)), restock);
    }

    void transferTarget_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("target"); // -1: none
        QTest::newRow("none") << QStringList{} << -1;
        QTest::newRow("one bin") << QStringList{"a"} << -1;
        // The target is the first bin whose id differs from that of the first bin in the list,
        // given as an index.
        QTest::newRow("second") << QStringList{"a", "b", "c"} << 1;
        // Index 1 repeats the first id, and a transfer needs a different bin, so the search goes
        // on to index 2.
        QTest::newRow("same id twice first") << QStringList{"a", "a", "c"} << 2;
        QTest::newRow("all the same") << QStringList{"a", "a"} << -1;
    }
    void transferTarget() {
        QFETCH(QStringList, ids);
        QFETCH(int, target);
        QList<BinLocation> bins;
        for (const QString& id : ids)
            bins.append(ruleBin(id, "storage", "active"));
        // The rule returns an empty optional when there is no target; -1 stands for that in the
        // table.
        QCOMPARE(transferTargetIndex(bins).value_or(-1), target);
    }

    void actionWordsAndTitles_data() {
        QTest::addColumn<QuarantineAction>("action");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("title");
        QTest::newRow("restock") << QuarantineAction::Restock << "restock"
                                 << "Confirm restock";
        QTest::newRow("return") << QuarantineAction::ReturnToSupplier << "return_to_supplier"
                                << "Confirm return to supplier";
        QTest::newRow("write off") << QuarantineAction::WriteOff << "write_off"
                                   << "Confirm write off";
    }
    void actionWordsAndTitles() {
        QFETCH(QuarantineAction, action);
        QFETCH(QString, word);
        QFETCH(QString, title);
        QCOMPARE(actionWord(action), word);
        QCOMPARE(dispositionTitle(action), title);
    }

    void itemTitleFallsBackToTheSku() {
        DispatchItem item;
        // With only the SKU set, the title is the SKU; once a name is set below, the name takes
        // over.
        item.productSku = QStringLiteral("PAP-A4-500");
        QCOMPARE(itemTitle(item), QStringLiteral("PAP-A4-500"));
        item.productName = QStringLiteral("A4 Paper");
        QCOMPARE(itemTitle(item), QStringLiteral("A4 Paper"));
    }

    void binChoicesShowNamesAndStandForIds() {
        BinLocation bin = ruleBin("bin-7", "storage", "active");
        bin.zone = QStringLiteral("A");
        bin.aisle = QStringLiteral("01");
        bin.rack = QStringLiteral("2");
        bin.code = QStringLiteral("A-01-2");
        BinChoiceModel model({bin, ruleBin("bin-8", "quarantine", "active")});
        // The tester checks the model against the rules of Qt's item models and reports a breach
        // as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("A - 01 - R2 - A-01-2"));
        // The id sits under UserRole, so a chooser can show the name and still hand back the id.
        QCOMPARE(model.index(1).data(Qt::UserRole).toString(), QStringLiteral("bin-8"));
        // Roles the model does not serve must give an invalid value, or a view could try to draw
        // it.
        QVERIFY(!model.index(0).data(Qt::DecorationRole).isValid());
        QCOMPARE(BinChoiceModel({}).rowCount(), 0);
    }

    void recordIds_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("usable");
        QTest::newRow("uuid") << "b8000000-0000-4000-8000-000000000001" << true;
        QTest::newRow("empty") << "" << false;
        // A missing id that was turned into text arrives as this word, so it is refused like an
        // empty one.
        QTest::newRow("absent reads null") << "null" << false;
        // As a path segment this would mean the parent folder and point the request at another
        // resource.
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash is encoded") << "a/b" << true;
    }
    void recordIds() {
        QFETCH(QString, id);
        QFETCH(bool, usable);
        QCOMPARE(isRecordId(id), usable);
    }
};

// Nothing here needs a window, so the tests run on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestExceptionPageRules)
#include "TestExceptionPageRules.moc"
