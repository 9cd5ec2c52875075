#include "../UpdateTestSupport.h"

#include "core/state/ProviderContainer.h"
#include "core/update/DesktopUpdaterService.h"
#include "core/update/InstallationFiles.h"
#include "core/update/presentation/DesktopUpdateGate.h"
#include "core/update/presentation/UpdateDialog.h"
#include "standin/UpdateRoutes.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kiv;
using namespace updatetest;
namespace si = kiv::standin;
using namespace std::chrono_literals;

namespace {

// The same path that UpdateFixture::checkRequests() counts.
const QString kCheckPath = QStringLiteral("/api/v1/desktop-updates/check");

// Where a test puts the marker of a finished installation. Call it after setUp(), which turns on
// the test mode of QStandardPaths and empties this directory; before that the path would be the
// user's own.
QString markerPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QLatin1String(pendingUpdateFileName));
}

// Notes whether the update service existed when the page was first painted.
class FirstPaintPage : public QWidget {
public:
    explicit FirstPaintPage(const state::ProviderContainer& container)
        : m_container(container) {}

    // Empty until the first paint, so "not painted yet" differs from "painted without a service".
    std::optional<bool> serviceAtFirstPaint;

protected:
    // Later paints must not overwrite the note, since by then the first check may have created the
    // service.
    void paintEvent(QPaintEvent*) override {
        if (!serviceAtFirstPaint)
            serviceAtFirstPaint = m_container.contains(desktopUpdaterProvider);
    }

private:
    // A reference, so the page must be gone before the fixture drops its container.
    const state::ProviderContainer& m_container;
};

} // namespace

class TestDesktopUpdateGate : public QObject {
    Q_OBJECT

    UpdateFixture m_fixture;
    // Declared after m_fixture and so destroyed before it, as the gate works on the fixture's
    // container.
    std::unique_ptr<DesktopUpdateGate> m_gate;

    // Without an interval the gate keeps its default of four hours, so no further tick comes
    // during a test. Tests that need several ticks pass 20 ms, which is set before the window is
    // shown.
    DesktopUpdateGate* makeGate(std::optional<std::chrono::milliseconds> interval = std::nullopt) {
        m_gate = std::make_unique<DesktopUpdateGate>(*m_fixture.container);
        if (interval)
            m_gate->setCheckInterval(*interval);
        m_gate->resize(800, 600);
        return m_gate.get();
    }
    // Includes hidden dialogs, so an empty list means that none was created at all.
    QList<UpdateDialog*> dialogs() const { return m_gate->findChildren<UpdateDialog*>(); }
    QList<UpdateDialog*> visibleDialogs() const {
        QList<UpdateDialog*> shown;
        for (UpdateDialog* dialog : dialogs()) {
            if (dialog->isVisible())
                shown << dialog;
        }
        return shown;
    }
    void offer(const QString& mode) {
        si::offerDesktopUpdate(*m_fixture.server, mode, sampleInstaller(64 * 1024));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so none of them sees the
    // requests or files of another.
    void init() {
        const QString problem = m_fixture.setUp();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void cleanup() {
        // The gate goes first: the next line destroys the container it was built on.
        m_gate.reset();
        m_fixture = UpdateFixture();
    }

    // Covers the plain case: the default interval, the child filling the window, and a first check
    // without an offer.
    void showsChildAndChecksEveryFourHours() {
        offer(QStringLiteral("none"));
        DesktopUpdateGate* gate = makeGate();
        QCOMPARE(gate->checkInterval(), std::chrono::milliseconds(4h));
        QWidget page;
        gate->setChild(&page);
        QCOMPARE(gate->child(), &page);
        QCoreApplication::processEvents();
        QCOMPARE(m_fixture.checkRequests(), 0); // nothing before the first frame
        gate->show();
        QVERIFY(page.isVisible());
        QCOMPARE(page.size(), gate->size());
        QTRY_COMPARE(m_fixture.checkRequests(), 1);
        QVERIFY(dialogs().isEmpty());
        // The page lives on the stack while the gate lasts until cleanup(), so it is taken out
        // before it goes.
        gate->setChild(nullptr);
    }

    // The first check sets up TLS and reads the certificate store, which the first frame waits
    // for otherwise; a window that never reaches the screen still checks.
    void firstCheckWaitsForTheFirstFrame_data() {
        QTest::addColumn<bool>("offScreen");
        QTest::newRow("on screen") << false;
        QTest::newRow("never exposed") << true;
    }
    void firstCheckWaitsForTheFirstFrame() {
        QFETCH(bool, offScreen);
        offer(QStringLiteral("none"));
        DesktopUpdateGate* gate = makeGate();
        FirstPaintPage page(*m_fixture.container);
        gate->setChild(&page);
        // With this attribute Qt treats the window as visible but never puts it on the screen, so
        // no first frame arrives to start the check.
        gate->setAttribute(Qt::WA_DontShowOnScreen, offScreen);
        gate->show();
        if (!offScreen) {
            QTRY_VERIFY(page.serviceAtFirstPaint.has_value());
            // The page was painted before the update service was created, so its set-up did not
            // hold up the frame.
            QVERIFY(!*page.serviceAtFirstPaint);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.checkRequests(), 1, 10000);
        gate->setChild(nullptr);
    }

    // The check names this installation with the stored id. No marker lies in the emptied
    // directory, so install_status must be left out altogether.
    void firstCheckUsesInstallationId() {
        offer(QStringLiteral("none"));
        makeGate()->show();
        QTRY_COMPARE(m_fixture.checkRequests(), 1);
        const auto body = m_fixture.server->requests().first().json();
        QVERIFY(body);
        QCOMPARE(QString::fromStdString((*body)["device_id"].get<std::string>()),
                 getOrCreateInstallationUuid());
        QVERIFY(!body->contains("install_status"));
    }

    // The middle row sets a decision of its own: "optional" has to be offered like "available".
    // Just the required mode changes the title.
    void offersRelease_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("decision");
        QTest::addColumn<QString>("title");
        QTest::newRow("available") << "available"
                                   << ""
                                   << "KIV update available";
        QTest::newRow("any other decision") << "available"
                                            << "optional"
                                            << "KIV update available";
        QTest::newRow("required") << "required"
                                  << ""
                                  << "KIV update required";
    }
    void offersRelease() {
        QFETCH(QString, mode);
        QFETCH(QString, decision);
        QFETCH(QString, title);
        offer(mode);
        si::desktopUpdateSettings(*m_fixture.server)["decision"] = decision.toStdString();
        DesktopUpdateGate* gate = makeGate();
        gate->show();
        QTRY_COMPARE(visibleDialogs().size(), 1);
        UpdateDialog* dialog = visibleDialogs().first();
        QCOMPARE(gate->openDialog(), dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("updateDialogTitle"))->text(), title);
        // Drawn inside the window, over all of it.
        QCOMPARE(dialog->parentWidget(), gate);
        QCOMPARE(dialog->geometry(), gate->rect());
        // Asks for the topmost child near the corner: the dialog itself covers the page there.
        QCOMPARE(gate->childAt(5, 5), dialog);
        // A new page shown meanwhile stays below it.
        QWidget page;
        // Qt puts a newly added child on top of its siblings, so the gate has to keep the dialog
        // above it.
        gate->setChild(&page);
        QCOMPARE(gate->childAt(5, 5), dialog);
        gate->setChild(nullptr);
    }

    // A decision of "required" without a release gives nothing to install, so no dialog may
    // appear. Waiting for three requests gives the earlier answers time to arrive.
    void noReleaseWhateverTheDecision() {
        offer(QStringLiteral("none"));
        si::desktopUpdateSettings(*m_fixture.server)["decision"] = "required";
        makeGate(20ms)->show();
        QTRY_VERIFY(m_fixture.checkRequests() >= 3);
        QVERIFY(dialogs().isEmpty());
    }

    void oneDialogAtATime() {
        offer(QStringLiteral("available"));
        DesktopUpdateGate* gate = makeGate(20ms);
        gate->show();
        QTRY_COMPARE(visibleDialogs().size(), 1);
        // A QPointer becomes null when the dialog is deleted, which is awaited further down.
        QPointer<UpdateDialog> first = visibleDialogs().first();
        // Later ticks still ask the service, but open nothing more.
        const int checksSoFar = m_fixture.checkRequests();
        QTRY_VERIFY(m_fixture.checkRequests() >= checksSoFar + 3);
        // Counts hidden dialogs too, so extra ones cannot go unnoticed.
        QCOMPARE(dialogs().size(), 1);
        QCOMPARE(gate->openDialog(), first.data());

        // Once put off, the next tick offers it again in a new dialog.
        QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("updateDialogLaterButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(first.isNull());
        QTRY_COMPARE(visibleDialogs().size(), 1);
        QVERIFY(visibleDialogs().first() != first.data());
        QCOMPARE(dialogs().size(), 1);
    }

    // Failed checks must neither open a dialog nor stop the timer.
    void unreachableServiceIsIgnored() {
        offer(QStringLiteral("available"));
        m_fixture.server->addFault(
            QStringLiteral("POST"), kCheckPath,
            si::StandInFault::status(503, QByteArray("down"), "text/plain").persistent());
        makeGate(20ms)->show();
        QTRY_VERIFY(m_fixture.checkRequests() >= 3);
        QVERIFY(dialogs().isEmpty());
        // The next tick after the service is back offers the release.
        m_fixture.server->clearFaults();
        // Passes without a new gate or another show(), so the ticks went on through the failures.
        QTRY_COMPARE(visibleDialogs().size(), 1);
    }

    // A marker left by an installation leads to two requests to the same path: first the report
    // with install_status, then the ordinary check without it.
    void reportsCompletedInstallationFirst() {
        offer(QStringLiteral("none"));
        // setUp() removed the directory, so it must be made again before the file can be opened.
        QDir().mkpath(QFileInfo(markerPath()).absolutePath());
        QFile marker(markerPath());
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("1.0.3");
        marker.close();

        makeGate()->show();
        QTRY_COMPARE(m_fixture.checkRequests(), 2);
        const auto first = m_fixture.server->requests().at(0).json();
        const auto second = m_fixture.server->requests().at(1).json();
        QCOMPARE(QString::fromStdString((*first)["install_status"].get<std::string>()),
                 QStringLiteral("installed"));
        QVERIFY(!second->contains("install_status"));
        // Removed once the report got through, so the next start does not report the same
        // installation again.
        QVERIFY(!QFile::exists(markerPath()));
    }

    // The release on offer would open a dialog if the check went ahead, so the missing dialog
    // shows that it was skipped.
    void failedCompletionReportSkipsTheCheck() {
        offer(QStringLiteral("available"));
        QDir().mkpath(QFileInfo(markerPath()).absolutePath());
        QFile marker(markerPath());
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("1.0.3");
        marker.close();
        m_fixture.server->addFault(QStringLiteral("POST"), kCheckPath,
                                   si::StandInFault::status(503, QByteArray("down"), "text/plain"));
        makeGate()->show();
        QTRY_COMPARE(m_fixture.checkRequests(), 1);
        // The failed report ends that check: no second request, no dialog until the next tick.
        QTest::qWait(50);
        // The interval is still four hours, so a second request could come only from the same
        // check.
        QCOMPARE(m_fixture.checkRequests(), 1);
        QVERIFY(dialogs().isEmpty());
        // The marker stays after a failed report, so the report is not lost.
        QVERIFY(QFile::exists(markerPath()));
    }
};

// Creates a full QApplication, which widgets need.
QTEST_MAIN(TestDesktopUpdateGate)
#include "TestDesktopUpdateGate.moc"
