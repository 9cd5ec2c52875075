#include "presentation/ReportPageSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/LoadFailureCard.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/TileGrid.h"
#include "features/dashboard/data/DashboardMetricsProvider.h"
#include "features/dashboard/presentation/DashboardBody.h"
#include "features/dashboard/presentation/DashboardScreen.h"
#include "features/dashboard/presentation/DashboardTexts.h"
#include "features/reports/presentation/ReportStateView.h"

#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

const QString exportPath = QStringLiteral("/api/v1/kiv/reports/inventory-valuation/export");
const QString northCompany = QStringLiteral("b1000000-0000-4000-8000-000000000002");
const QString northStore = QStringLiteral("c1000000-0000-4000-8000-000000000003");

// The order of the members matters. The scratch folders are built from f, so f comes first, and
// destruction runs backwards: the window deletes the screen, its child, while the container the
// screen was given still exists.
struct DashboardPage {
    StandInFixture f;
    ScratchReportFolders scratch{f};
    QWidget window;
    // The window owns the screen. The QPointer turns null when a test deletes the page, so open()
    // can then put a new one in its place.
    QPointer<DashboardScreen> page;

    // The session is in the container before open() creates a screen, which leaves room for a test
    // to set answers and faults in between.
    DashboardPage() { signInAs(f, demoAccount); }
    void open() {
        window.resize(1440, 900);
        page = new DashboardScreen(f.container, &window);
        // The window has no layout, so the page has to be given its size by hand.
        page->resize(window.size());
        page->show();
        window.show();
    }
    // Runs the event loop until the provider stops loading and gives false after 15 seconds. It
    // returns at once when nothing is loading, so the load has to be under way before the call.
    bool settled() {
        return QTest::qWaitFor(
            [this] { return !f.container.read(dashboardMetricsProvider).isLoading; }, 15000);
    }
    ReportViewState shown() const { return page->view()->shown(); }
    bool exportEnabled() const { return page->exportButton()->isEnabled(); }
    // Counts what reached the server, failed loads included: a 503 followed by a retry makes 2.
    int loads() const { return int(f.requestsTo(dashboardMetricsPath).size()); }
    QString toast() { return shownToast(window); }
    // "label=value (caption)" of each tile.
    QStringList tiles() const {
        QStringList out;
        for (const MetricTile* tile : page->body()->tiles()) {
            const MetricTileContent& c = tile->content();
            // A tile without a caption gets no brackets: "On hand=15", but "Available=7.25 (3
            // reserved)".
            out << c.label + QLatin1Char('=') + c.value +
                       (c.caption.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(c.caption));
        }
        return out;
    }
    // Call it before open(), which starts the load. The handler runs after this method has
    // returned, so it holds its own copy of the JSON. An empty array is sent as status 200 without
    // a body, which differs from sending "{}".
    void answer(const QByteArray& json) {
        f.server.route("GET", dashboardMetricsPath, [json](const standin::StandInRequest&) {
            return json.isEmpty() ? standin::StandInReply::noContent(200)
                                  : standin::StandInReply::bytes(json, "application/json");
        });
    }
    QStringList savedFiles() const {
        return ScratchReportFolders::entriesOf(scratch.folders.downloads);
    }
};

// A file that cannot be opened gives an empty array, so the caller's comparison fails instead of
// the test breaking off here.
QByteArray fileHead(const QString& path, int bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

} // namespace

class TestDashboardScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The widths lie on both sides of the two breakpoints: 649 still gives one column and 650 two,
    // 1099 still two and 1100 four. A breakpoint therefore belongs to the wider arrangement.
    void columnsFollowTheGridsWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("649") << 649 << 1;
        QTest::newRow("650") << 650 << 2;
        QTest::newRow("1099") << 1099 << 2;
        QTest::newRow("1100") << 1100 << 4;
    }
    void columnsFollowTheGridsWidth() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(TileGrid::columnsFor(width, dashboardtexts::gridBreakpoints), columns);
        // The width the body gives the grid, whatever the window's.
        QWidget holder;
        auto* body = new DashboardBody(&holder);
        body->resize(width, 900);
        // The holder is 400 wider than the body, so a grid that went by the window would be
        // caught: with a body of 649 the window has 1049, which would give two columns instead of
        // one.
        holder.resize(width + 400, 900);
        // Qt holds back resize events and layout work for hidden widgets, so the sizes below can
        // be read once the holder is shown.
        holder.show();
        QCOMPARE(body->grid()->width(), width);
        QCOMPARE(body->grid()->columnCount(), columns);
        const QWidget* tile = body->tiles().front();
        QVERIFY(tile->height() >= MetricTile::defaultHeight);
        // The aspect ratio applies where it yields at least the default height. A narrower tile
        // keeps the minimum height and so misses the ratio; the 0.02 leaves room for whole pixels.
        if (tile->width() / dashboardtexts::cellAspectRatio >= MetricTile::defaultHeight)
            QVERIFY(qAbs(tile->width() / double(tile->height()) - dashboardtexts::cellAspectRatio) <
                    0.02);
    }

    void figuresAsTheyRead_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("tiles"); // empty: the failure card
        QTest::addColumn<QStringList>("valuation");
        // Gives the four tiles in screen order. The reserved quantity has no tile of its own and
        // appears as the caption of the available one.
        const auto tiles = [](const char* products, const char* onHand, const char* available,
                              const char* reserved, const char* low) {
            return QStringList{
                QStringLiteral("Products with stock=") + products,
                QStringLiteral("On hand=") + onHand,
                QStringLiteral("Available=%1 (%2 reserved)").arg(available, reserved),
                QStringLiteral("Low-stock products=") + low};
        };
        const QStringList none{QStringLiteral("No valued inventory is available")};
        QTest::newRow("on hand 15")
            << QByteArray(R"({"onHandQuantity": 15})") << tiles("0", "15", "0", "0", "0") << none;
        // Whole quantities show without decimals and others with two: 15 stays "15", 15.5 becomes
        // "15.50".
        QTest::newRow("on hand 15.5") << QByteArray(R"({"onHandQuantity": 15.5})")
                                      << tiles("0", "15.50", "0", "0", "0") << none;
        QTest::newRow("on hand text 15.5") << QByteArray(R"({"onHandQuantity": "15.5"})")
                                           << tiles("0", "15.50", "0", "0", "0") << none;
        QTest::newRow("on hand text abc")
            << QByteArray(R"({"onHandQuantity": "abc"})") << tiles("0", "0", "0", "0", "0") << none;
        QTest::newRow("product count 12.9")
            << QByteArray(R"({"productCount": 12.9})") << tiles("12", "0", "0", "0", "0") << none;
        // A count sent as text fails the whole reading, so the row expects the failure card; its
        // valuation list is not looked at.
        QTest::newRow("product count text 12")
            << QByteArray(R"({"productCount": "12"})") << QStringList() << QStringList();
        QTest::newRow("low stock null") << QByteArray(R"({"lowStockProducts": null})")
                                        << tiles("0", "0", "0", "0", "0") << none;
        QTest::newRow("reserved 3, available 7.25")
            << QByteArray(R"({"reservedQuantity": 3, "availableQuantity": 7.25})")
            << tiles("0", "0", "7.25", "3", "0") << none;
        // Amounts of money keep two decimals even when whole, so a missing value reads 0.00 while
        // the tiles read 0.
        QTest::newRow("currency and value missing")
            << QByteArray(R"({"inventoryValueByCurrency": [{}]})") << tiles("0", "0", "0", "0", "0")
            << QStringList{QStringLiteral("UNVALUED | UNVALUED 0.00")};
        // 1234567.891 is rounded to two decimals and shown without grouping marks.
        QTest::newRow("two currencies in order")
            << QByteArray(R"({"inventoryValueByCurrency": [{"currency": "USD", "value": 12.5},
                                                            {"currency": "EUR", "value": "1234567.891"}]})")
            << tiles("0", "0", "0", "0", "0")
            << QStringList{QStringLiteral("USD | USD 12.50"),
                           QStringLiteral("EUR | EUR 1234567.89")};
        // A successful answer without a body counts as zeros, not as a failure.
        QTest::newRow("empty body") << QByteArray() << tiles("0", "0", "0", "0", "0") << none;
        QTest::newRow("a list where the object belongs")
            << QByteArray("[]") << QStringList() << QStringList();
        // The count keeps its last digit, 1e15 is written out instead of in exponent form, and
        // -0.005 rounds to -0.01.
        QTest::newRow("huge and negative")
            << QByteArray(R"({"productCount": 9007199254740993, "onHandQuantity": -3,
                              "availableQuantity": 1e15, "reservedQuantity": -0.005})")
            << tiles("9007199254740993", "-3", "1000000000000000", "-0.01", "0") << none;
    }
    void figuresAsTheyRead() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, tiles);
        QFETCH(QStringList, valuation);
        DashboardPage p;
        p.answer(answer);
        p.open();
        QVERIFY(p.settled());
        // An empty tile list marks the rows whose reading must fail. With no figures loaded there
        // is nothing to compare, and the export stays disabled.
        if (tiles.isEmpty()) {
            QCOMPARE(p.shown(), ReportViewState::Failed);
            QVERIFY(p.page->view()->failureCard()->isVisible());
            QVERIFY(!p.exportEnabled());
            return;
        }
        QCOMPARE(p.shown(), ReportViewState::Content);
        QCOMPARE(p.tiles(), tiles);
        QCOMPARE(p.page->body()->valuationRows(), valuation);
        QVERIFY(p.exportEnabled());
    }

    void loadingFailureAndRetry() {
        DashboardPage p;
        // The fault is used up by the first request, so the retry further down gets real figures.
        p.f.server.addFault(
            "GET", dashboardMetricsPath,
            StandInFault::status(503, standin::errorBody("DOWN", "Down for maintenance.")));
        p.open();
        // Checked before settled() waits for the answer, while the first load is still running.
        QCOMPARE(p.shown(), ReportViewState::Loading);
        QVERIFY(!p.exportEnabled());
        QVERIFY(p.settled());
        QCOMPARE(p.shown(), ReportViewState::Failed);
        LoadFailureCard* card = p.page->view()->failureCard();
        // The title is the screen's own text; the message below it comes from the body of the 503
        // answer.
        QCOMPARE(card->title(), QStringLiteral("Dashboard metrics could not be loaded"));
        QCOMPARE(card->message(), QStringLiteral("Down for maintenance."));
        QVERIFY(!p.exportEnabled());

        // The delay keeps the retry on its way long enough for the next check to look at the
        // screen.
        p.f.server.addFault("GET", dashboardMetricsPath, StandInFault::delay(200));
        QTest::mouseClick(card->retryButton(), Qt::LeftButton);
        // A retry leaves the failure card up until the answer arrives; the loading state belongs
        // to the first load.
        QCOMPARE(p.shown(), ReportViewState::Failed);
        QVERIFY(p.settled());
        QCOMPARE(p.shown(), ReportViewState::Content);
        QVERIFY(p.exportEnabled());
        QCOMPARE(p.loads(), 2);
        QVERIFY(!p.tiles().front().endsWith(QStringLiteral("=0")));
    }

    void keptForTheSessionAndRefreshedOnRequest() {
        DashboardPage p;
        p.open();
        QVERIFY(p.settled());
        const QStringList first = p.tiles();
        QCOMPARE(p.loads(), 1);
        // Coming back, and a store switch, show the figures without a request.
        delete p.page;
        // The store changes while no page exists. The screen opened next still shows the old
        // figures, since a new session alone does not reload them.
        apiSessionProvider.set(p.f.container,
                               p.f.container.read(apiSessionProvider)
                                   ->copyWith({.companyId = northCompany, .storeId = northStore}));
        p.open();
        QCOMPARE(p.shown(), ReportViewState::Content);
        QCOMPARE(p.tiles(), first);
        // Leaves a moment for a late request to reach the server before the count is checked
        // again.
        QTest::qWait(30);
        QCOMPARE(p.loads(), 1);

        // The refresh key loads again; the gesture's indicator shows until the answer.
        p.f.server.addFault("GET", dashboardMetricsPath, StandInFault::delay(200));
        // Qt reports a focus widget only for an active window, so the focus check and the key
        // press need the window active first.
        p.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.window));
        auto* scroll = p.page->findChild<QScrollArea*>();
        scroll->setFocus();
        QCOMPARE(QApplication::focusWidget(), scroll);
        QTest::keyClick(scroll, Qt::Key_F5);
        // Looked at right after the key press, while the 200 ms delay holds the answer back. The
        // old figures stay on view during a refresh.
        QVERIFY(p.page->isRefreshing());
        QVERIFY(p.window.findChild<QWidget*>(dashboardtexts::refreshIndicator)->isVisible());
        QCOMPARE(p.shown(), ReportViewState::Content);
        QVERIFY(p.settled());
        QVERIFY(!p.page->isRefreshing());
        QVERIFY(!p.window.findChild<QWidget*>(dashboardtexts::refreshIndicator)->isVisible());
        QCOMPARE(p.loads(), 2);
        QVERIFY(p.tiles() != first); // North Depot's figures now

        // Pulling down at the top: two notches of the wheel upwards.
        auto* viewport = p.page->findChild<QScrollArea*>()->viewport();
        // An angle delta of 120 is one wheel notch, and a positive one turns upwards. The events
        // go to the viewport because a scroll area receives its wheel events there.
        for (int i = 0; i < 2; ++i) {
            QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(viewport, &wheel);
        }
        QVERIFY(p.page->isRefreshing());
        QVERIFY(p.settled());
        // Opening, F5 and the wheel make three. The two notches together started a single load.
        QCOMPARE(p.loads(), 3);
    }

    // A failed refresh shows the failure state like a failed first load, but the export stays
    // enabled because figures had been loaded before.
    void failedRefreshKeepsTheExport() {
        DashboardPage p;
        p.open();
        QVERIFY(p.settled());
        p.f.server.addFault("GET", dashboardMetricsPath, StandInFault::malformedJson());
        p.page->refresh();
        QVERIFY(p.settled());
        QCOMPARE(p.shown(), ReportViewState::Failed);
        QVERIFY(p.exportEnabled());
    }

    void exportsTheValuationPdf() {
        DashboardPage p;
        p.open();
        QVERIFY(p.settled());
        QTest::mouseClick(p.page->exportButton(), Qt::LeftButton);
        // The export runs on after the click, so the message is polled until it appears; it also
        // carries the path of the saved file.
        QTRY_VERIFY_WITH_TIMEOUT(p.toast().startsWith(QStringLiteral("Valuation report saved to ")),
                                 15000);
        const QString path = p.toast().mid(QStringLiteral("Valuation report saved to ").size());
        // The downloads folder must hold exactly the file named in the message, with nothing left
        // beside it.
        QCOMPARE(p.savedFiles(), QStringList{QFileInfo(path).fileName()});
        QVERIFY(isValuationFileName(QFileInfo(path).fileName(), QStringLiteral("pdf")));
        // A PDF begins with these five bytes, so an error text saved under a .pdf name would be
        // noticed.
        QCOMPARE(fileHead(path, 5), QByteArray("%PDF-"));
        QVERIFY(QFileInfo(path).size() > 2000);
        const auto sent = p.f.requestsTo(exportPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.front().queryValue(QStringLiteral("format")), QStringLiteral("pdf"));
    }

    void failedPdfExportSaysSo() {
        DashboardPage p;
        p.open();
        QVERIFY(p.settled());
        // Persistent, so that a repeated attempt would be dropped as well and the export has to
        // end in failure.
        p.f.server.addFault("GET", exportPath, StandInFault::drop().persistent());
        QTest::mouseClick(p.page->exportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QStringLiteral("Valuation export failed."), 15000);
        QCOMPARE(p.savedFiles(), QStringList());
    }

    // The export must outlive its page: the delay keeps the answer away until the page is deleted,
    // yet the file still has to be saved.
    void exportFinishingAfterThePageWasLeft() {
        DashboardPage p;
        p.open();
        QVERIFY(p.settled());
        p.f.server.addFault("GET", exportPath, StandInFault::delay(300));
        QTest::mouseClick(p.page->exportButton(), Qt::LeftButton);
        delete p.page;
        QTRY_COMPARE_WITH_TIMEOUT(p.savedFiles().size(), 1, 15000);
        // Gives a message time to appear after the file is there. The window still exists, so a
        // stray one would be found.
        QTest::qWait(50);
        QCOMPARE(p.toast(), QString());
    }
};

QTEST_MAIN(TestDashboardScreen)
#include "TestDashboardScreen.moc"
