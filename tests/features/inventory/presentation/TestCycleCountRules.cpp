/*
 * Checks, without a window or a service, the functions that turn stocktake data into what the
 * count page shows, and the list model that holds the resulting rows. Nearly all tests run from a
 * table: a slot ending in _data adds typed columns and rows, and the slot of the same name fetches
 * them by column name, so a column's name and type must match its QFETCH. summaryOf and lineOf
 * build the inputs with fixed ids and names that the expected texts repeat. The model test builds
 * its rows with the same row function and counts the signals the model sends.
 */
#include "features/inventory/presentation/cyclecount/CountRowModel.h"
#include "features/inventory/presentation/cyclecount/CycleCountRules.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace kiv;
namespace cc = kiv::cyclecount;
namespace cctext = kiv::cyclecount::text;

// Must stand at global scope, outside any namespace, with the enum's full name; the tables below
// hold the enum wrapped in std::optional.
Q_DECLARE_METATYPE(kiv::cyclecount::StocktakeAction)

namespace {

// The values go in by position and four of them are strings, so a swapped pair would still
// compile. "CC-1" is the title that headers() expects for each row.
StocktakeSummary summaryOf(const QString& status, int lines, int counted, int variances = 0) {
    return StocktakeSummary{"st-1", "CC-1", "blind", status, "wh-1", lines, counted, variances};
}

// The expected quantity is 5, which turns up as "5.0" in the guided and offline texts. The last
// value is the note, left unset.
StocktakeLine lineOf(std::optional<double> counted = std::nullopt) {
    return StocktakeLine{"loc-1", "A-01", "v-1", "CAB-1", "Cable", 5, counted, std::nullopt};
}

} // namespace

class TestCycleCountRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The button each status offers, and when "Submit" may be pressed.
    void headers_data() {
        QTest::addColumn<StocktakeSummary>("stocktake");
        QTest::addColumn<std::optional<cc::StocktakeAction>>("action");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<bool>("lines");
        // One line is still uncounted, so "Submit" is offered but cannot be pressed.
        QTest::newRow("counting, 3 of 4")
            << summaryOf("counting", 4, 3, 1) << std::optional(cc::StocktakeAction::Submit) << false
            << "counting · 3/4 counted · 1 variances" << true;
        QTest::newRow("counting, 4 of 4")
            << summaryOf("counting", 4, 4) << std::optional(cc::StocktakeAction::Submit) << true
            << "counting · 4/4 counted · 0 variances" << true;
        // Nothing to count is treated as fully counted: 0 of 0 enables "Submit" just as 4 of 4
        // does.
        QTest::newRow("counting, no lines")
            << summaryOf("counting", 0, 0) << std::optional(cc::StocktakeAction::Submit) << true
            << "counting · 0/0 counted · 0 variances" << true;
        // From here on the lines are no longer shown, and two variances do not hold the next step
        // back.
        QTest::newRow("submitted") << summaryOf("submitted", 4, 4, 2)
                                   << std::optional(cc::StocktakeAction::RequestApproval) << true
                                   << "submitted · 4/4 counted · 2 variances" << false;
        QTest::newRow("approved") << summaryOf("approved", 4, 4, 2)
                                  << std::optional(cc::StocktakeAction::RequestPosting) << true
                                  << "approved · 4/4 counted · 2 variances" << false;
        // Without an action the enabled flag is false too, although all 4 lines are counted.
        QTest::newRow("posted") << summaryOf("posted", 4, 4) << std::optional<cc::StocktakeAction>()
                                << false << "posted · 4/4 counted · 0 variances" << false;
        // The status is matched exactly: "Counting" gets neither an action nor lines, and the
        // progress text repeats it as it came.
        QTest::newRow("letter case is the service's word")
            << summaryOf("Counting", 1, 1) << std::optional<cc::StocktakeAction>() << false
            << "Counting · 1/1 counted · 0 variances" << false;
        // Chained QString::arg calls would fill the %1 and %2 inside the status with the numbers
        // meant for later places; the status must come through unchanged.
        QTest::newRow("status holding placeholders")
            << summaryOf("50%1 %2", 1, 1) << std::optional<cc::StocktakeAction>() << false
            << "50%1 %2 · 1/1 counted · 0 variances" << false;
        // An empty status leaves the separator at the start of the text.
        QTest::newRow("no status") << summaryOf("", 1, 0) << std::optional<cc::StocktakeAction>()
                                   << false << " · 0/1 counted · 0 variances" << false;
    }
    void headers() {
        QFETCH(StocktakeSummary, stocktake);
        QFETCH(std::optional<cc::StocktakeAction>, action);
        QFETCH(bool, enabled);
        QFETCH(QString, progress);
        QFETCH(bool, lines);
        const cc::StocktakeHeader header = cc::headerFor(stocktake);
        QCOMPARE(header.title, QStringLiteral("CC-1"));
        QCOMPARE(header.action, action);
        QCOMPARE(header.actionEnabled, enabled);
        QCOMPARE(header.progress, progress);
        // Takes the summary itself, not the header, so it is checked beside the header for the
        // same row.
        QCOMPARE(cc::showsLines(stocktake), lines);
    }

    // What "Save count" yields for what was typed.
    void countInputs_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("note");
        QTest::addColumn<std::optional<cc::CountEntry>>("entry");
        QTest::newRow("whole") << "12"
                               << "" << std::optional(cc::CountEntry{12, ""});
        // Blanks around both values are dropped: "  2.5 " reads as 2.5 and the note loses its
        // outer spaces but keeps the inner one.
        QTest::newRow("decimal with blanks and a note")
            << "  2.5 "
            << "  Two torn  " << std::optional(cc::CountEntry{2.5, "Two torn"});
        // Zero must stay distinct from no entry, since an empty shelf is a valid result of
        // counting.
        QTest::newRow("zero is a count") << "0"
                                         << "" << std::optional(cc::CountEntry{0, ""});
        // A minus sign alone does not refuse the input; the next row, -1, is refused for being
        // below zero.
        QTest::newRow("minus zero reads zero") << "-0"
                                               << "" << std::optional(cc::CountEntry{0, ""});
        QTest::newRow("negative") << "-1"
                                  << "x" << std::optional<cc::CountEntry>();
        QTest::newRow("letters") << "abc"
                                 << "" << std::optional<cc::CountEntry>();
        QTest::newRow("empty") << ""
                               << "note" << std::optional<cc::CountEntry>();
        QTest::newRow("blank") << "   "
                               << "" << std::optional<cc::CountEntry>();
        // The comma is neither a decimal point nor a group separator here: "2,5" must not become
        // 2.5 or 25.
        QTest::newRow("decimal comma") << "2,5"
                                       << "" << std::optional<cc::CountEntry>();
        // The largest double is about 1.8e308, so 1e999 has no finite value and must not be taken
        // as a count.
        QTest::newRow("beyond a double") << "1e999"
                                         << "" << std::optional<cc::CountEntry>();
        // "NaN" names a floating-point value, yet it is no quantity, so it yields no entry.
        QTest::newRow("not a number") << "NaN"
                                      << "" << std::optional<cc::CountEntry>();
    }
    void countInputs() {
        QFETCH(QString, quantity);
        QFETCH(QString, note);
        QFETCH(std::optional<cc::CountEntry>, entry);
        // Two optionals are equal when both are empty or both hold equal entries, so this also
        // covers the refused inputs.
        QCOMPARE(cc::readCount(quantity, note), entry);
        // A failed QCOMPARE leaves the slot, so the expected entry equals the one read by now. An
        // empty note must yield no note to send, rather than an empty text.
        if (entry)
            QCOMPARE(entry->sentNote().has_value(), !entry->note.isEmpty());
    }

    // A whole number keeps one decimal place, and a line never counted leaves the field empty
    // instead of offering a zero.
    void prefill() {
        QCOMPARE(cc::prefilledCount(5.0), QStringLiteral("5.0"));
        QCOMPARE(cc::prefilledCount(2.5), QStringLiteral("2.5"));
        QCOMPARE(cc::prefilledCount(std::nullopt), QString());
    }

    // Blind stocktakes never show the expected quantity; guided ones do, as decimal text.
    void onlineRows_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<std::optional<double>>("counted");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("button");
        QTest::newRow("blind") << "blind" << std::optional<double>() << "CAB-1 · A-01"
                               << cctext::count;
        // The label depends on whether a count is present, not on the mode.
        QTest::newRow("blind, counted")
            << "blind" << std::optional(4.0) << "CAB-1 · A-01" << cctext::recount;
        QTest::newRow("guided") << "guided" << std::optional<double>()
                                << "CAB-1 · A-01 · Expected 5.0" << cctext::count;
        // A count of 0.0 is still a count, hence "Recount". A mode other than "guided" hides the
        // expected quantity online, while offlineRows shows it for the same "spot".
        QTest::newRow("another mode shows nothing expected")
            << "spot" << std::optional(0.0) << "CAB-1 · A-01" << cctext::recount;
    }
    void onlineRows() {
        QFETCH(QString, mode);
        QFETCH(std::optional<double>, counted);
        QFETCH(QString, hint);
        QFETCH(QString, button);
        const cc::CountRow row = cc::lineRow(lineOf(counted), mode);
        QCOMPARE(row.title, QStringLiteral("Cable"));
        QCOMPARE(row.hint, hint);
        // Online rows carry the expected quantity in the hint, so their detail stays empty.
        QCOMPARE(row.detail, QString());
        QCOMPARE(row.buttonLabel, button);
        QVERIFY(row.countable);
        // lineHint knows no mode and leaves the expected quantity out, even for a line that has
        // one.
        QCOMPARE(cc::lineHint(lineOf()), QStringLiteral("CAB-1 · A-01"));
    }

    // Offline items: every mode but "blind" shows the expected quantity.
    void offlineRows_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("sessionId");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("countable");
        QTest::newRow("blind") << "blind"
                               << "st-1" << cctext::blindCount << true;
        QTest::newRow("guided") << "guided"
                                << "st-1"
                                << "Expected 5.0" << true;
        QTest::newRow("any other mode") << "spot"
                                        << "st-1"
                                        << "Expected 5.0" << true;
        // An empty session id blocks counting but leaves the detail text as it is.
        QTest::newRow("no session") << "blind"
                                    << "" << cctext::blindCount << false;
    }
    void offlineRows() {
        QFETCH(QString, mode);
        QFETCH(QString, sessionId);
        QFETCH(QString, detail);
        QFETCH(bool, countable);
        CycleCountWork work;
        work.sessionId = sessionId;
        work.reference = QStringLiteral("CC-1");
        work.mode = mode;
        work.locationCode = QStringLiteral("A-01");
        work.productSku = QStringLiteral("CAB-1");
        work.productName = QStringLiteral("Cable");
        work.expectedQuantity = 5;
        const cc::CountRow row = cc::workRow(work);
        // The offline row starts with the stocktake's reference; workHint below gives the same
        // text without it.
        QCOMPARE(row.hint, QStringLiteral("CC-1 · CAB-1 · A-01"));
        QCOMPARE(row.detail, detail);
        QCOMPARE(row.buttonLabel, cctext::count);
        QCOMPARE(row.countable, countable);
        // A reason is given exactly when the row cannot be counted.
        QCOMPARE(row.blockedReason.isEmpty(), countable);
        QCOMPARE(cc::workHint(work), QStringLiteral("CAB-1 · A-01"));
        // The same work turned into a row again: only the count is new, and the label changes in
        // blocked rows as well.
        work.countedQuantity = 3;
        QCOMPARE(cc::workRow(work).buttonLabel, cctext::recount);
    }

    void activeWarehousesOnly() {
        QList<WarehouseLocation> warehouses(4);
        // Each status belongs to the warehouse of the same index, whose id is that index. "0" and
        // "2" remain, in their order: letter case is ignored here, unlike in a stocktake's status.
        const QStringList statuses{"Active", "inactive", "ACTIVE", "maintenance"};
        for (int i = 0; i < 4; ++i) {
            warehouses[i].id = QString::number(i);
            warehouses[i].status = statuses[i];
        }
        QStringList ids;
        for (const WarehouseLocation& w : cc::activeWarehouses(warehouses))
            ids.append(w.id);
        QCOMPARE(ids, (QStringList{"0", "2"}));
    }

    // A recount of one row of many changes that row only; other keys reset the list.
    void modelChangesOnlyWhatChanged() {
        cc::CountRowModel model;
        // Created before the first setRows, so it checks the model's indexes and signals through
        // every change below and reports a breach as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::vector<StocktakeLine> lines(5, lineOf());
        std::vector<cc::CountRow> rows;
        for (size_t i = 0; i < lines.size(); ++i) {
            // The five lines are otherwise equal, so the location is what tells one row from
            // another.
            lines[i].stockLocationId = QStringLiteral("loc-%1").arg(i);
            rows.push_back(cc::lineRow(lines[i], "blind"));
        }
        model.setRows(rows);
        QCOMPARE(model.rowCount(), 5);
        // The spies start after the first fill, so only the later changes are counted.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // The row still stands for the same line; only its label turns from "Count" to "Recount".
        // That must give one dataChanged for row 3 and no reset, so a view can keep its place.
        lines[3].countedQuantity = 2;
        rows[3] = cc::lineRow(lines[3], "blind");
        model.setRows(rows);
        QCOMPARE(changed.size(), 1);
        // The first argument of dataChanged is the top left index of the changed range.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 3);
        QCOMPARE(model.index(3).data(cc::CountRowModel::ButtonRole).toString(), cctext::recount);
        QCOMPARE(reset.size(), 0);
        // One row fewer means another set of keys, which the model answers with a single reset.
        rows.pop_back();
        model.setRows(rows);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 4);
        model.setRows({});
        QCOMPARE(model.rowCount(), 0);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file, not
// in a header.
QTEST_MAIN(TestCycleCountRules)
#include "TestCycleCountRules.moc"
