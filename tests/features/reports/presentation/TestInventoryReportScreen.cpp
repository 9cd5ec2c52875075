#include "ReportPageSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/LoadFailureCard.h"
#include "core/widgets/ReadOnlyReportTable.h"
#include "features/reports/data/InventoryValuationProvider.h"
#include "features/reports/presentation/ReportStateView.h"
#include "features/reports/presentation/valuation/InventoryReportColumns.h"
#include "features/reports/presentation/valuation/InventoryReportScreen.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

// Spelled out here rather than taken from the app, so an export sent to another path would miss
// the faults and fail the request counts below.
const QString exportPath = QStringLiteral("/api/v1/kiv/reports/inventory-valuation/export");

// Adds shortcuts for reading this page to the shared fixture. All but settled() and answer() go
// through the page pointer, so they may be used only after open() and not between deleting the
// page and opening it again.
struct ValuationPage : ReportPageFixture<InventoryReportScreen> {
    // Waits on the provider rather than on the widgets, spinning the event loop for up to 15
    // seconds. It returns at once when nothing is loading and false on a timeout, hence the
    // QVERIFY around each call.
    bool settled() {
        return QTest::qWaitFor(
            [this] { return !f.container.read(inventoryValuationProvider).isLoading; }, 15000);
    }
    ReportViewState shown() const { return page->view()->shown(); }
    bool exportEnabled() const { return page->exportButton()->isEnabled(); }
    QAbstractItemModel* model() const { return page->table()->table()->model(); }
    QString cell(int row, int column) const {
        return model()->index(row, column).data().toString();
    }
    // Must run before open(), or the first load gets the server's own list instead.
    void answer(const char* json) {
        answerList(f.server, inventoryValuationPath, standin::Json::parse(json));
    }
};

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot it is named after. Tests that need a page build their own, so faults and saved files don't
// carry over from one to the next.
class TestInventoryReportScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failure wins over a held value: true, false, true gives Failed, not Content. Loading is
    // left for the case with neither a value nor a failure, which is why a retry after a failed
    // first load keeps showing Failed.
    void viewRule_data() {
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<ReportViewState>("shown");
        QTest::newRow("first load") << false << false << false << ReportViewState::Loading;
        QTest::newRow("failed first load, also while retrying")
            << false << false << true << ReportViewState::Failed;
        QTest::newRow("list") << true << false << false << ReportViewState::Content;
        QTest::newRow("empty list") << true << true << false << ReportViewState::Empty;
        QTest::newRow("failed reload over a list")
            << true << false << true << ReportViewState::Failed;
    }
    void viewRule() {
        QFETCH(bool, hasValue);
        QFETCH(bool, empty);
        QFETCH(bool, failed);
        QFETCH(ReportViewState, shown);
        QCOMPARE(reportViewStateFor(hasValue, empty, failed), shown);
    }

    void loadsAndShowsTheLines() {
        ValuationPage p;
        // The delay holds the answer back long enough for the Loading state to be seen right after
        // open().
        p.f.server.addFault("GET", inventoryValuationPath, StandInFault::delay(150));
        p.open();
        QCOMPARE(p.shown(), ReportViewState::Loading);
        QVERIFY(
            p.window.findChild<QWidget*>(inventoryreport::objectPrefix + "Loading")->isVisible());
        QVERIFY(!p.exportEnabled());
        QVERIFY(p.settled());
        QCOMPARE(p.shown(), ReportViewState::Content);
        QVERIFY(p.exportEnabled());
        // Checks the model's structure on construction and reports a broken rule as a failure of
        // this test.
        QAbstractItemModelTester tester(p.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Fetches the same list directly, so the rows are compared with what the server really
        // serves rather than with copied numbers. This is the second request counted at the end.
        const Json listed = runToEnd(p.f.client()->get(inventoryValuationPath)).body;
        QCOMPARE(p.model()->rowCount(), int(listed.size()));
        QCOMPARE(p.model()->columnCount(), 6);
        QStringList headers;
        for (int c = 0; c < 6; ++c)
            headers << p.model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
                 (QStringList{"Product", "SKU", "Variant", "Quantity", "Weighted cost", "Value"}));
        QCOMPARE(p.cell(0, 0), toQString(listed[0].value("product_name", "")));
        QCOMPARE(p.cell(0, 2), toQString(listed[0].value("variant_sku", "")));
        // Returning to the page shows the list without a new request.
        delete p.page;
        p.open();
        QCOMPARE(p.shown(), ReportViewState::Content);
        // A reload on reopening would make this 3.
        QCOMPARE(p.f.requestsTo(inventoryValuationPath).size(), 2); // the page's and the test's
    }

    void cellsOfTheLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        // The cost 6.125 rounds to 6.13, and 810.6 is padded to 810.60. Amounts may come as text
        // or as numbers, and the quantity 120.0 loses its decimals because it is whole.
        QTest::newRow("full line")
            << R"({"product_sku": "CAB-1", "product_name": "USB-C Cable", "variant_sku": "CAB-1-BLK",
                   "quantity": "120.0", "functional_currency_code": "USD",
                   "weighted_unit_cost": "6.125", "value": 810.6})"
            << QStringList{"USB-C Cable", "CAB-1", "CAB-1-BLK", "120", "USD 6.13", "USD 810.60"};
        // Without a currency code the amounts carry UNVALUED in its place, and a missing value
        // counts as 0.00. Missing SKUs leave their cells empty.
        QTest::newRow("unvalued with a cost")
            << R"({"product_name": "Lamp", "weighted_unit_cost": 2.5, "quantity": "7"})"
            << QStringList{"Lamp", "", "", "7", "UNVALUED 2.50", "UNVALUED 0.00"};
        // A quantity that isn't whole gets two decimals, so 7.5 shows as 7.50, while the 7 in the
        // row above stays 7.
        QTest::newRow("quantity text 7.5")
            << R"({"quantity": "7.5", "functional_currency_code": "EUR", "value": "-3"})"
            << QStringList{"", "", "", "7.50", "EUR 0.00", "EUR -3.00"};
    }
    void cellsOfTheLines() {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        ValuationPage p;
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid while answer() parses it.
        p.answer(QStringLiteral("[%1]").arg(line).toUtf8().constData());
        p.open();
        QVERIFY(p.settled());
        QStringList shown;
        for (int c = 0; c < 6; ++c)
            shown << p.cell(0, c);
        QCOMPARE(shown, cells);
    }

    void numbersAmongTheLinesAreSkipped() {
        ValuationPage p;
        // Four entries but one object: the number, the text and the null are dropped without
        // failing the load. An object in place of the whole list is a failure instead, as
        // failureCardAndRetry shows.
        p.answer(R"([1, {"product_name": "Only"}, "two", null])");
        p.open();
        QVERIFY(p.settled());
        QCOMPARE(p.model()->rowCount(), 1);
        QCOMPARE(p.cell(0, 0), QStringLiteral("Only"));
    }

    void emptyListKeepsExportEnabled() {
        ValuationPage p;
        p.answer("[]");
        p.open();
        QVERIFY(p.settled());
        QCOMPARE(p.shown(), ReportViewState::Empty);
        auto* text = p.window.findChild<QLabel*>(inventoryreport::objectPrefix + "EmptyText");
        QVERIFY(text && text->isVisible());
        QCOMPARE(text->text(), QStringLiteral("No valued inventory is available."));
        // An empty list is still a loaded list, so it can be exported.
        QVERIFY(p.exportEnabled());
    }

    void failureCardAndRetry_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("error status") << "status";
        QTest::newRow("object instead of a list") << "object";
        QTest::newRow("malformed answer") << "malformed";
    }
    void failureCardAndRetry() {
        QFETCH(QString, fault);
        ValuationPage p;
        bool broken = true;
        if (fault == u"status")
            p.f.server.addFault(
                "GET", inventoryValuationPath,
                StandInFault::status(503, standin::errorBody("DOWN", "Down for maintenance.")));
        else if (fault == u"malformed")
            p.f.server.addFault("GET", inventoryValuationPath, StandInFault::malformedJson());
        else
            p.f.server.route(
                "GET", inventoryValuationPath, [&broken](const standin::StandInRequest&) {
                    // Once: the retry gets a list.
                    const bool object = std::exchange(broken, false);
                    return standin::StandInReply::json(
                        object ? standin::Json{{"lines", standin::Json::array()}}
                               : standin::Json::parse(R"([{"product_name": "Cable"}])"));
                });
        p.open();
        QVERIFY(p.settled());
        QCOMPARE(p.shown(), ReportViewState::Failed);
        auto* card = p.page->view()->failureCard();
        QVERIFY(card->isVisible());
        QCOMPARE(card->title(), QStringLiteral("Inventory valuation could not be loaded"));
        QVERIFY(!card->message().isEmpty());
        // Only this fault carries a message from the server; for the other two it is enough that
        // the card says something.
        if (fault == u"status")
            QCOMPARE(card->message(), QStringLiteral("Down for maintenance."));
        QVERIFY(!p.exportEnabled());

        // Slows the retry so that the state during the load can be checked before the answer
        // arrives.
        p.f.server.addFault("GET", inventoryValuationPath, StandInFault::delay(200));
        QTest::mouseClick(card->retryButton(), Qt::LeftButton);
        // The card stays while the new load runs.
        QVERIFY(p.f.container.read(inventoryValuationProvider).isLoading);
        QCOMPARE(p.shown(), ReportViewState::Failed);
        QVERIFY(p.settled());
        QCOMPARE(p.shown(), ReportViewState::Content);
        // The number of rows depends on the fault: one after the object case, the server's own
        // list after the others.
        QVERIFY(p.model()->rowCount() > 0);
        QVERIFY(p.exportEnabled());
    }

    void exportSavesTheFileAndSaysWhere() {
        ValuationPage p;
        p.open();
        QVERIFY(p.settled());
        QTest::mouseClick(p.page->exportButton(), Qt::LeftButton);
        // The second click comes without waiting for the first export. Both must run and save
        // under different names, or fewer than two files would appear.
        QTest::mouseClick(p.page->exportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p.savedFiles().size(), 2, 10000);
        for (const QString& name : p.savedFiles())
            QVERIFY2(isValuationFileName(name, QStringLiteral("csv")), qPrintable(name));
        QTRY_VERIFY(p.toast().startsWith(QStringLiteral("Inventory valuation saved to ")));
        // What follows the fixed text is the full path, which lets the test look for the file the
        // user was told about.
        const QString path = p.toast().mid(QStringLiteral("Inventory valuation saved to ").size());
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QFileInfo(path).absolutePath(),
                 QFileInfo(p.scratch.folders.downloads).absoluteFilePath());
        QCOMPARE(p.f.requestsTo(exportPath).size(), 2);
    }

    void failedExportSaysSoAndLeavesNoFile() {
        ValuationPage p;
        p.open();
        QVERIFY(p.settled());
        p.f.server.addFault("GET", exportPath,
                            StandInFault::status(500, QByteArray(), QByteArray()));
        QTest::mouseClick(p.page->exportButton(), Qt::LeftButton);
        // Waiting for the message first shows that the export has ended, so the empty folder
        // checked next isn't just a file that has yet to arrive.
        QTRY_COMPARE(p.toast(), QStringLiteral("Inventory export failed."));
        QCOMPARE(p.savedFiles(), QStringList());
    }

    void exportAfterThePageWasLeftStillSaves() {
        ValuationPage p;
        p.open();
        QVERIFY(p.settled());
        // Keeps the export running while the page is deleted, so its answer arrives with no page
        // left.
        p.f.server.addFault("GET", exportPath, StandInFault::delay(300));
        QTest::mouseClick(p.page->exportButton(), Qt::LeftButton);
        delete p.page;
        QTRY_COMPARE_WITH_TIMEOUT(p.savedFiles().size(), 1, 10000);
        // Gives a late message time to appear. Without the wait, the check for no message could
        // pass too early.
        QTest::qWait(50);
        QCOMPARE(p.toast(), QString());
    }
};

// The tests create widgets, so they need this macro's application object rather than the guiless
// one.
QTEST_MAIN(TestInventoryReportScreen)
#include "TestInventoryReportScreen.moc"
