#include "ReportPageSupport.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/LoadFailureCard.h"
#include "core/widgets/ReadOnlyReportTable.h"
#include "features/reports/data/ReservationReportProvider.h"
#include "features/reports/presentation/ReportStateView.h"
#include "features/reports/presentation/reservations/ReservationReportColumns.h"
#include "features/reports/presentation/reservations/ReservationReportScreen.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <ctime>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

const QString reservationExportPath = QStringLiteral("/api/v1/kiv/reports/reservations/export");

// Shortcuts for reading this page. All but settled() use the page pointer and need an open page.
struct ReservationPage : ReportPageFixture<ReservationReportScreen> {
    // Returns at once if no load is running, so whatever starts a load must have marked the
    // provider as loading before this is called. A timeout after 15 seconds gives false.
    bool settled() {
        return QTest::qWaitFor(
            [this] { return !f.container.read(reservationReportProvider).isLoading; }, 15000);
    }
    ReportViewState shown() const { return page->view()->shown(); }
    bool exportEnabled() const { return page->exportButton()->isEnabled(); }
    QAbstractItemModel* model() const { return page->table()->table()->model(); }
    // Collects the display text of a whole line, so a value in the wrong column fails the
    // comparison as well as a wrong value.
    QStringList row(int r) const {
        QStringList cells;
        for (int c = 0; c < model()->columnCount(); ++c)
            cells << model()->index(r, c).data().toString();
        return cells;
    }
};

} // namespace

class TestReservationReportScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots, so the zone is in place before any time is formatted. In a
    // POSIX TZ value the sign counts hours west of UTC, so -1 means one hour ahead; the letters
    // are only a label. No daylight rule follows, so the expected times hold in any season.
    void initTestCase() {
        // One hour east of UTC, all year.
        qputenv("TZ", "KIV-1");
        // Makes the C library take up the changed variable.
        tzset();
    }

    void showsTheSeededReservations() {
        ReservationPage p;
        // Holds the answer back so that Loading and the disabled export can be seen.
        p.f.server.addFault("GET", reservationReportPath, StandInFault::delay(150));
        p.open();
        QCOMPARE(p.shown(), ReportViewState::Loading);
        QVERIFY(!p.exportEnabled());
        QVERIFY(p.settled());
        QCOMPARE(p.shown(), ReportViewState::Content);
        QVERIFY(p.exportEnabled());
        QAbstractItemModelTester tester(p.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const Json listed = runToEnd(p.f.client()->get(reservationReportPath)).body;
        // Without this, an empty answer would satisfy the row count below with 0 equal to 0.
        QVERIFY(listed.size() > 0);
        QCOMPARE(p.model()->rowCount(), int(listed.size()));
        QCOMPARE(p.model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Reserved"));
        // Returning to the page shows the held list without a new request.
        delete p.page;
        p.open();
        QCOMPARE(p.shown(), ReportViewState::Content);
        QCOMPARE(p.f.requestsTo(reservationReportPath).size(), 2); // the page's and the test's
    }

    void readingsOnThePage() {
        ReservationPage p;
        // The bare 7 between the two records is skipped, which leaves two rows. Quantities may be
        // numbers or text.
        answerList(p.f.server, reservationReportPath, standin::Json::parse(R"([
            {"id": "r-1", "product_name": "Cable", "variant_sku": "CAB", "location_code": "A-01",
             "demand_type": "dispatch", "demand_reference": "DSP-1001", "status": "active",
             "quantity": 4, "remaining_quantity": "1.5",
             "created_at": "2026-03-05T13:07:09.250Z"},
            7,
            {"id": "r-2", "created_at": "not a time", "lot_number": "L-1"}])"));
        p.open();
        QVERIFY(p.settled());
        QCOMPARE(p.model()->rowCount(), 2);
        // 13:07:09.250 UTC becomes 14:07:09 in the fixed zone, with the milliseconds cut. The
        // whole quantity 4 has no decimals, 1.5 gets two, and a missing lot shows a dash rather
        // than an empty cell.
        QCOMPARE(p.row(0), (QStringList{"2026-03-05 14:07:09", "Cable", "CAB", "A-01", "dispatch",
                                        "DSP-1001", "active", "4", "1.50", "—"}));
        // A time that can't be read falls back to the start of 1970 in UTC, which is 01:00:00
        // here. Missing quantities count as 0 and other missing texts stay empty.
        QCOMPARE(p.row(1),
                 (QStringList{"1970-01-01 01:00:00", "", "", "", "", "", "", "0", "0", "L-1"}));
        // Column 7 holds the reserved quantity. The mask drops the vertical part of the alignment,
        // so only the horizontal side is checked.
        QCOMPARE(p.model()->index(0, 7).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
    }

    // The button needs a list, even an empty one. A first load that fails, or that brings an
    // object, leaves none to export.
    void exportEnabledStates_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<ReportViewState>("shown");
        QTest::newRow("a list") << "list" << true << ReportViewState::Content;
        QTest::newRow("an empty list") << "empty" << true << ReportViewState::Empty;
        QTest::newRow("failed first load") << "failed" << false << ReportViewState::Failed;
        QTest::newRow("an object instead of a list")
            << "object" << false << ReportViewState::Failed;
    }
    void exportEnabledStates() {
        QFETCH(QString, answer);
        QFETCH(bool, enabled);
        QFETCH(ReportViewState, shown);
        ReservationPage p;
        // The "list" row matches no branch here and gets the server's own reservations.
        if (answer == u"empty")
            answerList(p.f.server, reservationReportPath, standin::Json::array());
        else if (answer == u"failed")
            p.f.server.addFault(
                "GET", reservationReportPath,
                StandInFault::status(503, standin::errorBody("DOWN", "Down for maintenance.")));
        else if (answer == u"object")
            answerList(p.f.server, reservationReportPath, standin::Json{{"items", 1}});
        p.open();
        QVERIFY(p.settled());
        QCOMPARE(p.shown(), shown);
        QCOMPARE(p.exportEnabled(), enabled);
        if (answer == u"empty") {
            auto* text = p.window.findChild<QLabel*>(QStringLiteral("reservationReportEmptyText"));
            QVERIFY(text && text->isVisible());
            QCOMPARE(text->text(), QStringLiteral("No reservations are available."));
        }
        if (answer == u"failed") {
            LoadFailureCard* card = p.page->view()->failureCard();
            QCOMPARE(card->title(), QStringLiteral("Reservation report could not be loaded"));
            QCOMPARE(card->message(), QStringLiteral("Down for maintenance."));
            // Retry loads again; the export follows once a list is held.
            QTest::mouseClick(card->retryButton(), Qt::LeftButton);
            // The click has already started the new load, so this waits for the retry. The fault
            // was used up by the first load, and the retry gets a normal list.
            QVERIFY(p.settled());
            QCOMPARE(p.shown(), ReportViewState::Content);
            QVERIFY(p.exportEnabled());
        }
    }

    void failedReloadKeepsTheExport() {
        ReservationPage p;
        p.open();
        QVERIFY(p.settled());
        // Set after the first load has settled, so a list is already held when the reload fails.
        p.f.server.addFault("GET", reservationReportPath, StandInFault::malformedJson());
        auto reload = reservationReportProvider.notifier(p.f.container).reload();
        QVERIFY(p.settled());
        QCOMPARE(p.shown(), ReportViewState::Failed);
        // The failure card covers the table, but the list from the first load is still held, and
        // the button follows that. After a failed first load it is disabled instead.
        QVERIFY(p.exportEnabled());
    }

    void exportSavesTheFileAndSaysWhere() {
        ReservationPage p;
        p.open();
        QVERIFY(p.settled());
        QTest::mouseClick(p.page->exportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p.savedFiles().size(), 1, 10000);
        const QString name = p.savedFiles().first();
        // The name carries a UTC time with dashes in place of colons and three or six digits of
        // fraction. A name such as kiv-reservations-2026-03-05T13-07-09.250Z.csv matches, and so
        // does one ending in .250000Z.csv, but four digits would not.
        static const QRegularExpression pattern(QStringLiteral(
            R"(^kiv-reservations-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.\d{3}(\d{3})?Z\.csv$)"));
        QVERIFY2(pattern.match(name).hasMatch(), qPrintable(name));
        const QString prefix = QStringLiteral("Reservation report saved to ");
        // The file can be on disk before the message appears, so the message gets its own wait
        // before the path is cut out of it.
        QTRY_VERIFY(shownToast(p.window).startsWith(prefix));
        QFile saved(shownToast(p.window).mid(prefix.size()));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray csv = saved.readAll();
        QVERIFY(csv.startsWith("id,created_at,product_name"));
        // One line for the header and one for each reservation, the last one ended too: three
        // reservations give four line ends.
        QCOMPARE(csv.count("\r\n"), p.model()->rowCount() + 1);
    }

    void failedExportSaysSo() {
        ReservationPage p;
        p.open();
        QVERIFY(p.settled());
        p.f.server.addFault("GET", reservationExportPath,
                            StandInFault::status(500, QByteArray(), QByteArray()));
        QTest::mouseClick(p.page->exportButton(), Qt::LeftButton);
        QTRY_COMPARE(shownToast(p.window), QStringLiteral("Reservation export failed."));
        // Checked only after the failure message, when the export is known to be over.
        QCOMPARE(p.savedFiles(), QStringList());
    }
};

QTEST_MAIN(TestReservationReportScreen)
#include "TestReservationReportScreen.moc"
