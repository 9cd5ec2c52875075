#include "ReportPageSupport.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/LoadFailureCard.h"
#include "core/widgets/StickyTableHeader.h"
#include "core/widgets/StickyTableView.h"
#include "features/reports/data/InventoryHealthProviders.h"
#include "features/reports/presentation/health/HealthReportTab.h"
#include "features/reports/presentation/health/InventoryHealthReportScreen.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

// In tab order, since the tests use one index for both the tab and its slug. The slug gives the
// request path and also appears in the exported file's name.
const QStringList healthSlugs = {QStringLiteral("stock-aging"),     QStringLiteral("expiry"),
                                 QStringLiteral("count-variances"), QStringLiteral("replenishment"),
                                 QStringLiteral("lot-trace"),       QStringLiteral("serial-trace")};

// Addresses everything by tab index. The tabs, healthSlugs and the prefixes in tabPrefix must keep
// the same order, or a test would look at one report and count the requests of another.
struct HealthPage : ReportPageFixture<InventoryHealthReportScreen> {
    HealthReportTab* tab(int index) const { return page->tab(index); }
    void select(int index) {
        QTest::mouseClick(page->tabBar()->tab(index), Qt::LeftButton);
        QCOMPARE(page->tabBar()->currentIndex(), index);
    }
    // Waits for the tab's first answer to be shown.
    bool settled(int index) {
        // Keeps the event loop running for up to 15 seconds. Failed and Empty count as settled
        // too, so callers check the state afterwards.
        return QTest::qWaitFor(
            [this, index] { return tab(index)->view()->shown() != ReportViewState::Loading; },
            15000);
    }
    // Finds the table by its object name, such as "lotTraceTable". The result is used at once, so
    // the name must exist on the page.
    QAbstractItemModel* model(int index) const {
        return page->findChild<QAbstractItemView*>(QStringLiteral("%1Table").arg(tabPrefix(index)))
            ->model();
    }
    static QString tabPrefix(int index) {
        static const QStringList prefixes = {"stockAging",    "expiry",   "countVariance",
                                             "replenishment", "lotTrace", "serialTrace"};
        return prefixes.value(index);
    }
    // Faults, request counts and the tests' own requests all take their path from here, so they
    // mean the same address.
    static QString pathOf(int index) { return healthReportPath(healthSlugs.value(index)); }
    int loadsOf(int index) const { return int(f.requestsTo(pathOf(index)).size()); }
};

} // namespace

class TestInventoryHealthReportScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Also guards the order on which the index helpers of HealthPage rely.
    void tabsInOrderWithTheFirstSelected() {
        HealthPage p;
        p.open();
        IconTabBar* bar = p.page->tabBar();
        QStringList labels;
        for (int i = 0; i < bar->count(); ++i)
            labels << bar->tab(i)->text();
        QCOMPARE(labels, (QStringList{"Stock aging", "Expiry", "Count variance", "Replenishment",
                                      "Lot trace", "Serial trace"}));
        QCOMPARE(bar->currentIndex(), 0);
        QVERIFY(p.window.findChild<QLabel*>("pageTitle")->text() == u"Inventory Health");
    }

    // Counts the requests the server received, which shows whether a tab loaded even when its view
    // looks right.
    void onlyOpenedTabsLoadAndOnceASession() {
        HealthPage p;
        p.open();
        QVERIFY(p.settled(0));
        QCOMPARE(p.loadsOf(0), 1);
        // The five tabs not yet opened must not have asked for anything.
        for (int i = 1; i < 6; ++i)
            QCOMPARE(p.loadsOf(i), 0);
        // Opening tab 3 sends its one request. Going to tab 0 and back must not send another,
        // which the counts at the end confirm.
        p.select(3);
        QVERIFY(p.settled(3));
        QCOMPARE(p.loadsOf(3), 1);
        p.select(0);
        p.select(3);
        // Leaving and reopening the page shows the held lists; it opens on the first tab again.
        delete p.page;
        // The new page uses the same container as the deleted one, and that container is what lets
        // the lists outlive a page.
        p.open();
        QCOMPARE(p.page->tabBar()->currentIndex(), 0);
        // Checked without waiting: a held list must be there at once, with no loading state in
        // between.
        QCOMPARE(p.tab(0)->view()->shown(), ReportViewState::Content);
        p.select(3);
        QCOMPARE(p.tab(3)->view()->shown(), ReportViewState::Content);
        QCOMPARE(p.loadsOf(0), 1);
        QCOMPARE(p.loadsOf(3), 1);
        for (int i : {1, 2, 4, 5})
            QCOMPARE(p.loadsOf(i), 0);
    }

    // The column counts match the header lists in the columns test: 6, 8, 10, 8, 9 and 8.
    void everyTabShowsTheSeededReport_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("columns");
        QTest::newRow("stock aging") << 0 << 6;
        QTest::newRow("expiry") << 1 << 8;
        QTest::newRow("count variance") << 2 << 10;
        QTest::newRow("replenishment") << 3 << 8;
        QTest::newRow("lot trace") << 4 << 9;
        QTest::newRow("serial trace") << 5 << 8;
    }
    void everyTabShowsTheSeededReport() {
        QFETCH(int, index);
        QFETCH(int, columns);
        HealthPage p;
        p.open();
        p.select(index);
        QVERIFY(p.settled(index));
        QCOMPARE(p.tab(index)->view()->shown(), ReportViewState::Content);
        QAbstractItemModel* model = p.model(index);
        // Checks the model's consistency now and on its later signals, and reports a breach as a
        // test failure.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Asks the server for the same report directly, so the expected row count follows the seed
        // and is not written down here.
        const Json listed = runToEnd(p.f.client()->get(p.pathOf(index))).body;
        // Without this, an empty seed would let 0 rows match 0 lines.
        QVERIFY(listed.size() > 0);
        QCOMPARE(model->rowCount(), int(listed.size()));
        QCOMPARE(model->columnCount(), columns);
        // The columns keep their widths: no edge offers a resize handle.
        auto* table = p.page->findChild<StickyTableView*>(HealthPage::tabPrefix(index) + "Table");
        StickyTableHeader* header = table->header();
        // A point two pixels inside the first column's right edge, where a resize handle would be:
        // a column at 0 that is 120 wide gives 118. The answer -1 means no handle.
        const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 2;
        QCOMPARE(header->handleAt(QPoint(edge, header->height() / 2)), -1);
    }

    void seededReadings() {
        // The seed shows the readings a user should meet: stock without inbound evidence,
        // work for the whole store, a serial without a location.
        HealthPage p;
        p.open();
        // Reads from the model and not from the screen, so rows scrolled out of sight count too.
        // Call it only once the tab has settled.
        const auto columnOf = [&p](int tab, int column) {
            QStringList texts;
            for (int r = 0; r < p.model(tab)->rowCount(); ++r)
                texts << p.model(tab)->index(r, column).data().toString();
            return texts;
        };
        // The numbers are tab and column: 4 is "Last inbound" here, 2 and 7 are "Warehouse" and
        // "Linked work" on tab 3, and 5 and 3 are "Location" and "Lot" on tab 5.
        QVERIFY(p.settled(0));
        QVERIFY(columnOf(0, 4).contains(QStringLiteral("No inbound evidence")));
        p.select(3);
        QVERIFY(p.settled(3));
        QVERIFY(columnOf(3, 2).contains(QStringLiteral("All store")));
        QVERIFY(columnOf(3, 7).contains(QStringLiteral("Not linked")));
        p.select(5);
        QVERIFY(p.settled(5));
        QVERIFY(columnOf(5, 5).contains(QStringLiteral("No current location")));
        QVERIFY(columnOf(5, 3).contains(QStringLiteral("—")));
    }

    void failedTabShowsItsCardAndRetries_data() {
        // Must come first, as it sets up the columns that the extra row fills.
        addLoadFaultRows();
        QTest::newRow("strict count as text") << "strict count"
                                              << "";
    }
    void failedTabShowsItsCardAndRetries() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        HealthPage p;
        const QString path = p.pathOf(4);
        // Valid JSON whose count is text: the request succeeds and only the reading fails, which
        // must end in the same card as a failed request.
        if (fault == u"strict count")
            answerList(p.f.server, path, standin::Json::parse(R"([{"movement_count": "3"}])"));
        else
            applyLoadFault(p.f.server, path, fault);
        p.open();
        QVERIFY(p.settled(0));
        p.select(4);
        QVERIFY(p.settled(4));
        QCOMPARE(p.tab(4)->view()->shown(), ReportViewState::Failed);
        LoadFailureCard* card = p.tab(4)->view()->failureCard();
        QVERIFY(card->isVisible());
        QCOMPARE(card->title(), QStringLiteral("Report could not be loaded"));
        // The wording differs by fault, so it only has to be there. For an error body, the
        // server's own message must be shown.
        QVERIFY(!card->message().isEmpty());
        if (fault == u"error body")
            QCOMPARE(card->message(), QStringLiteral("Down for maintenance."));
        // The other tabs are not affected.
        QCOMPARE(p.tab(0)->view()->shown(), ReportViewState::Content);

        // Both the faults and the answer are replaced before the click, so the retry gets a
        // readable line whichever way the row broke the load.
        p.f.server.clearFaults();
        p.f.server.route("GET", path, [](const standin::StandInRequest&) {
            return standin::StandInReply::json(standin::Json::parse(R"([{"lot_number": "L-1"}])"));
        });
        QTest::mouseClick(card->retryButton(), Qt::LeftButton);
        // Polled, because the click only starts the new load.
        QTRY_COMPARE_WITH_TIMEOUT(p.tab(4)->view()->shown(), ReportViewState::Content, 15000);
        QCOMPARE(p.model(4)->rowCount(), 1);
        QCOMPARE(p.model(4)->index(0, 2).data().toString(), QStringLiteral("L-1"));
    }

    // An empty list is a state of its own: it must show neither a bare table nor the failure card.
    void emptyReportShowsItsText() {
        HealthPage p;
        answerList(p.f.server, p.pathOf(1), standin::Json::array());
        p.open();
        p.select(1);
        QVERIFY(p.settled(1));
        QCOMPARE(p.tab(1)->view()->shown(), ReportViewState::Empty);
        auto* text = p.window.findChild<QLabel*>(QStringLiteral("expiryEmptyText"));
        QVERIFY(text && text->isVisible());
        QCOMPARE(text->text(), QStringLiteral("No dated lot stock is available."));
    }

    void exportSavesEachReport_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 6; ++i)
            QTest::newRow(qPrintable(healthSlugs[i])) << i;
    }
    void exportSavesEachReport() {
        QFETCH(int, index);
        HealthPage p;
        p.open();
        p.select(index);
        QVERIFY(p.settled(index));
        QTest::mouseClick(p.tab(index)->exportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p.savedFiles().size(), 1, 10000);
        const QString name = p.savedFiles().first();
        // Expects a name like kiv-expiry-2026-03-05T13-07-09.250Z.csv: the slug, then a UTC time
        // with dashes for colons and three or six digits of fraction.
        const QRegularExpression pattern(
            QStringLiteral(R"(^kiv-%1-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.\d{3}(\d{3})?Z\.csv$)")
                .arg(QRegularExpression::escape(healthSlugs[index])));
        QVERIFY2(pattern.match(name).hasMatch(), qPrintable(name));
        // The toast may come after the file, so it is polled too. What follows the prefix is the
        // path of the saved file.
        QTRY_VERIFY(p.toast().startsWith(QStringLiteral("Report saved to ")));
        const QString path = p.toast().mid(QStringLiteral("Report saved to ").size());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Fetched as raw bytes, so the comparison also covers line ends and encoding.
        const QByteArray served =
            runToEnd(p.f.client()->get(p.pathOf(index) + QStringLiteral("/export"),
                                       RequestOptions().withResponseType(ResponseType::Bytes)))
                .bytes;
        // More than one line end, so that an empty or one-line export can't pass.
        QVERIFY(served.count("\r\n") > 1);
        QCOMPARE(saved.readAll(), served);
        // One request from the click and one from this test, which shows that the click exported
        // only once.
        QCOMPARE(p.f.requestsTo(p.pathOf(index) + QStringLiteral("/export")).size(), 2);
    }

    void exportWorksWhileLoadingAndAfterAFailure() {
        HealthPage p;
        // Only the list's path is broken; the export has its own path and still answers.
        p.f.server.addFault("GET", p.pathOf(2),
                            StandInFault::status(500, QByteArray(), QByteArray()));
        // Holds back the first tab's list by 400 ms, so its export button is checked while the
        // list is still loading.
        p.f.server.addFault("GET", p.pathOf(0), StandInFault::delay(400));
        p.open();
        QVERIFY(p.tab(0)->exportButton()->isEnabled());
        p.select(2);
        QVERIFY(p.settled(2));
        QCOMPARE(p.tab(2)->view()->shown(), ReportViewState::Failed);
        QVERIFY(p.tab(2)->exportButton()->isEnabled());
        QTest::mouseClick(p.tab(2)->exportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p.savedFiles().size(), 1, 10000);
        QVERIFY(p.savedFiles().first().startsWith(QStringLiteral("kiv-count-variances-")));
        QTRY_VERIFY(p.toast().startsWith(QStringLiteral("Report saved to ")));
    }

    void failedExportSaysSo() {
        HealthPage p;
        p.open();
        // Set after open() and on the export path only, so the list is untouched and just the
        // click meets the fault.
        p.f.server.addFault("GET", p.pathOf(0) + QStringLiteral("/export"),
                            StandInFault::status(500, QByteArray(), QByteArray()));
        QTest::mouseClick(p.tab(0)->exportButton(), Qt::LeftButton);
        QTRY_COMPARE(p.toast(), QStringLiteral("Report export failed."));
        // A failed export must leave no file behind, not even an empty one.
        QCOMPARE(p.savedFiles(), QStringList());
    }

    void longTextsAndNarrowWindows() {
        HealthPage p;
        const std::string longText(10000, 'w');
        answerList(p.f.server, p.pathOf(0),
                   standin::Json::array({{{"product_name", longText}, {"location_code", longText}},
                                         {{"product_name", "Short"}}}));
        p.open({800, 700});
        QVERIFY(p.settled(0));
        QCOMPARE(p.model(0)->rowCount(), 2);
        // The model hands out the whole text; fitting it into the cell is left to the painting.
        QCOMPARE(p.model(0)->index(0, 0).data().toString().size(), 10000);
        // grab() paints the page, so the very long texts really go through drawing.
        QVERIFY(p.page->grab().width() > 0);
        // The tab row scrolls sideways: the last tab is reachable from the keyboard.
        p.page->tabBar()->tab(0)->setFocus();
        // Five steps to the right lead from tab 0 to tab 5. The focused widget is looked up anew
        // for each key, because the focus moves along with the selection.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(p.page->tabBar()->currentIndex(), 5);
        // Reaching a tab by keyboard must load it just as a click does.
        QVERIFY(p.settled(5));
    }
};

// Unlike the columns test, this one needs a full QApplication, since it shows widgets and uses the
// keyboard focus.
QTEST_MAIN(TestInventoryHealthReportScreen)
#include "TestInventoryHealthReportScreen.moc"
