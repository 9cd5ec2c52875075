/*
 * Drives the update dialog through widget events against a local test server. Most cases call
 * offer(), which publishes a release and runs the real check, hand its result to open(), and then
 * read or click the dialog's widgets by object name. The fixture's exit counter and launcher
 * record how far an installation got, so the tests can see success or refusal without ending the
 * test process. The fixture has to be set up before offer() is called, and the dialog has to go
 * before the fixture it was built on.
 */
#include "../UpdateTestSupport.h"

#include "core/update/presentation/UpdateDialog.h"
#include "standin/UpdateRoutes.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace kiv;
using namespace updatetest;
namespace si = kiv::standin;

class TestUpdateDialog : public QObject {
    Q_OBJECT

    UpdateFixture m_fixture;
    // Empty until open() is called. The find() helpers dereference it without a check, so a test
    // that builds its own dialog, as clickBeside() does, can't use them.
    std::unique_ptr<UpdateDialog> m_dialog;

    // Returns what the update service read from the server's reply instead of a result built by
    // hand. This costs one request, the one that laterCloses() counts.
    DesktopUpdateResult offer(const QString& mode,
                              const QString& notes = QStringLiteral("Faster start-up.")) {
        si::offerDesktopUpdate(*m_fixture.server, mode, sampleInstaller(200 * 1024));
        // A reference into the server's own settings, so what is written here is what the server
        // works with from then on. failureAndRetry() changes the served installer in the same way.
        si::Json& settings = si::desktopUpdateSettings(*m_fixture.server);
        settings["release"]["release_notes"] = notes.toStdString();
        settings["installer_delivery"] = "paced";
        auto service = m_fixture.container->read(desktopUpdaterProvider);
        auto outcome = runTask(service->check(QStringLiteral("device-1")));
        // The value is read only after the task is known to have finished without an error. The
        // QVERIFY macros return without a value and so can't be used in a function that returns a
        // result; qFatal ends the run instead.
        if (!outcome.done || outcome.error || !outcome.value->release)
            qFatal("no release offered");
        return *outcome.value;
    }

    UpdateDialog* open(const DesktopUpdateResult& result) {
        // No parent is passed, so the dialog is a window of its own here. clickBeside() covers the
        // form that lies inside another window.
        m_dialog = std::make_unique<UpdateDialog>(*m_fixture.container, result,
                                                  QStringLiteral("device-1"));
        m_dialog->show();
        return m_dialog.get();
    }

    // Gives null when no child has both this name and this type; withoutNotes() relies on that.
    template <class W> W* find(const char* name) const {
        return m_dialog->findChild<W*>(QLatin1String(name));
    }
    QString label(const char* name) const {
        auto* widget = find<QLabel>(name);
        return widget ? widget->text() : QStringLiteral("<none>");
    }
    bool shown(const char* name) const {
        auto* widget = find<QWidget>(name);
        // isVisibleTo() asks whether the widget would show if the dialog did, so the answer
        // doesn't depend on the dialog itself being on screen. A missing widget counts as not
        // shown.
        return widget && widget->isVisibleTo(m_dialog.get());
    }
    QPushButton* installButton() const { return find<QPushButton>("updateDialogInstallButton"); }

private Q_SLOTS:
    void init() {
        // setUp() returns a description of what went wrong, empty on success. When init() fails,
        // Qt Test skips the test function for that row.
        const QString problem = m_fixture.setUp();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void cleanup() {
        // The dialog was built on the fixture's container, so it is destroyed first. The new
        // fixture then drops the old counters and server, and each data row starts from nothing.
        m_dialog.reset();
        m_fixture = UpdateFixture();
    }

    void modes_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("later");
        QTest::newRow("available") << "available"
                                   << "KIV update available" << true;
        QTest::newRow("required") << "required"
                                  << "KIV update required" << false;
    }
    void modes() {
        QFETCH(QString, mode);
        QFETCH(QString, title);
        QFETCH(bool, later);
        UpdateDialog* dialog = open(offer(mode));
        QCOMPARE(label("updateDialogTitle"), title);
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(label("updateDialogMessage"),
                 QStringLiteral("Version 1.0.4 is ready to install."));
        QCOMPARE(label("updateDialogNotes"), QStringLiteral("Faster start-up."));
        QVERIFY(shown("updateDialogNotes"));
        QVERIFY(!shown("updateDialogProgress"));
        QVERIFY(!shown("updateDialogFailure"));
        QCOMPARE(shown("updateDialogLaterButton"), later);
        QCOMPARE(installButton()->text(), QStringLiteral("Download and install"));
        QVERIFY(installButton()->isEnabled());
        QCOMPARE(find<QWidget>("updateDialogBody")->width(), 440);

        // Escape and closing the window put off only an update that is not required.
        QTest::keyClick(dialog, Qt::Key_Escape);
        // For "available", later is true and the dialog must be hidden; for "required" it must
        // still be visible.
        QCOMPARE(dialog->isVisible(), !later);
        // Escape may already have hidden the dialog, so it is shown again to test closing on its
        // own.
        dialog->show();
        dialog->close();
        QCOMPARE(dialog->isVisible(), !later);
    }

    // Both buttons mark the keyboard focus with a ring drawn inside their edge, not a tint.
    void focusShowsTheRing_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("install") << "updateDialogInstallButton";
        QTest::newRow("later") << "updateDialogLaterButton";
    }
    void focusShowsTheRing() {
        QFETCH(QString, name);
        UpdateDialog* dialog = open(offer(QStringLiteral("available")));
        // A widget reports focus only while its window is active, so the test waits for activation
        // before it relies on hasFocus().
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* button = find<QPushButton>(qPrintable(name));
        QVERIFY(button);
        // The dialog may have given this button the focus on opening. Without this the plain
        // picture could already contain the ring, and the two pictures would not differ.
        button->clearFocus();
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage();
        // The grabbed picture is measured in device pixels, so the 4 pixel inset is scaled. At a
        // ratio of 2, a picture 400 wide is sampled at x = 8 and x = 400 - 1 - 8 = 391.
        const qreal ratio = focused.devicePixelRatio();
        // Down the middle of the left and right edges, where the ring runs just inside.
        const int y = int(focused.height() / 2);
        const int left = int(4 * ratio);
        const int right = focused.width() - 1 - int(4 * ratio);
        QVERIFY(focused.pixelColor(left, y) != plain.pixelColor(left, y));
        QVERIFY(focused.pixelColor(right, y) != plain.pixelColor(right, y));
    }

    void laterCloses() {
        UpdateDialog* dialog = open(offer(QStringLiteral("available")));
        // The spy has to exist before the click, since it records only signals sent after it was
        // made.
        QSignalSpy finished(dialog, &UpdateDialog::closed);
        QTest::mouseClick(find<QPushButton>("updateDialogLaterButton"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(m_fixture.server->requests().size(), 1); // only the check that offered it
    }

    // Inside the window: a click on the barrier beside the dialog puts off an update that is
    // not required, and nothing behind the barrier can be reached.
    void clickBeside_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("closes");
        QTest::newRow("available") << "available" << true;
        QTest::newRow("required") << "required" << false;
    }
    void clickBeside() {
        QFETCH(QString, mode);
        QFETCH(bool, closes);
        QWidget window;
        window.resize(1000, 700);
        auto* behind = new QPushButton(QStringLiteral("Behind"), &window);
        behind->setGeometry(0, 0, 200, 60);
        int pressedBehind = 0;
        connect(behind, &QPushButton::clicked, this, [&pressedBehind] { ++pressedBehind; });
        window.show();
        // The window owns this dialog as its child, so m_dialog is not used. The QPointer becomes
        // null if the dialog is deleted during the test.
        QPointer<UpdateDialog> dialog = new UpdateDialog(*m_fixture.container, offer(mode),
                                                         QStringLiteral("device-1"), &window);
        QSignalSpy finished(dialog.data(), &UpdateDialog::closed);
        dialog->open();
        QCOMPARE(dialog->geometry(), window.rect());
        // The point (20, 20) lies within the button behind, which covers 200 by 60 from the
        // corner, yet the topmost child found there is the dialog.
        QCOMPARE(window.childAt(20, 20), dialog.data());
        // The keyboard focus must have moved into the card, or keys could still reach the button
        // behind.
        QVERIFY(dialog->card()->isAncestorOf(QApplication::focusWidget()));

        // The same point is clicked twice, once through the window and once on the dialog itself.
        // Together they must send closed exactly once for "available" and not at all for
        // "required".
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(pressedBehind, 0);
        QCOMPARE(finished.size(), closes ? 1 : 0);
        QCOMPARE(dialog->isVisible(), !closes);
        // A click on the dialog's own card never closes it.
        if (!closes) {
            QWidget* card = dialog->card();
            QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(4, 4));
            QVERIFY(dialog->isVisible());
        }
    }

    void withoutNotes() {
        open(offer(QStringLiteral("available"), QString()));
        // With empty notes the label is not created at all, which is stricter than being hidden.
        QVERIFY(!find<QLabel>("updateDialogNotes"));
    }

    void downloadShowsProgress_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("available") << "available";
        QTest::newRow("required") << "required";
    }
    void downloadShowsProgress() {
        QFETCH(QString, mode);
        UpdateDialog* dialog = open(offer(mode));
        QList<int> values;
        // Connected before the click so that the starting 0 is recorded too. valueChanged is sent
        // only when the value differs from the last one, so repeated reports of the same value
        // don't appear in the list.
        connect(find<QProgressBar>("updateDialogProgress"), &QProgressBar::valueChanged, this,
                [&values](int value) { values << value; });
        bool checkedWhileDownloading = false;
        // Runs when the installer is started, after the download and before the client ends. A
        // failing QVERIFY in here leaves only this lambda, so the flag set on its last line is
        // what proves to the outer test that every check passed.
        m_fixture.launcher->onStart = [&](const QString&) {
            // Still downloading as far as the user sees: no way out, no second start.
            QVERIFY(shown("updateDialogProgress"));
            QCOMPARE(installButton()->text(), QStringLiteral("Downloading…"));
            QVERIFY(!installButton()->isEnabled());
            QVERIFY(!shown("updateDialogLaterButton"));
            QTest::keyClick(dialog, Qt::Key_Escape);
            QVERIFY(dialog->isVisible());
            checkedWhileDownloading = true;
        };
        QTest::mouseClick(installButton(), Qt::LeftButton);
        // Checked before the event loop runs again: the click itself must switch the dialog to its
        // downloading state.
        QVERIFY(shown("updateDialogProgress"));
        QCOMPARE(installButton()->text(), QStringLiteral("Downloading…"));
        // Keeps the event loop running until the exit is counted or the wait times out.
        QTRY_COMPARE(*m_fixture.exits, 1);
        QVERIFY(checkedWhileDownloading);
        // From 0 at the start through several steps to full.
        QVERIFY2(values.size() >= 4, qPrintable(QString::number(values.size())));
        QCOMPARE(values.first(), 0);
        for (int i = 1; i < values.size(); ++i)
            QVERIFY(values[i] > values[i - 1]);
        QCOMPARE(values.last(), find<QProgressBar>("updateDialogProgress")->maximum());
        // The client is ending: the dialog stays as it was.
        QVERIFY(dialog->isVisible());
        QCOMPARE(installButton()->text(), QStringLiteral("Downloading…"));
    }

    void failureAndRetry_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("available") << "available";
        QTest::newRow("required") << "required";
    }
    void failureAndRetry() {
        QFETCH(QString, mode);
        const bool required = mode == QLatin1String("required");
        // The result is taken while the good installer is still served, so it carries the digest
        // that the altered bytes will fail.
        DesktopUpdateResult result = offer(mode);
        const QString checksum = result.release->checksumSha256;
        // The served installer changes after the manifest was made: its digest no longer fits.
        si::Json& settings = si::desktopUpdateSettings(*m_fixture.server);
        const QByteArray good = QByteArray::fromBase64(
            QByteArray::fromStdString(settings["installer_base64"].get<std::string>()));
        QByteArray bad = good;
        // XOR with a value other than zero is certain to change the byte, while the length stays
        // the same. The digest is therefore what gives the change away.
        bad[100] = char(bad[100] ^ 0x5a);
        settings["installer_base64"] = bad.toBase64().toStdString();

        UpdateDialog* dialog = open(result);
        QTest::mouseClick(installButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog->failureText().has_value());
        QCOMPARE(label("updateDialogFailure"),
                 QStringLiteral("Bad state: Installer checksum verification failed."));
        QVERIFY(shown("updateDialogFailure"));
        QVERIFY(!shown("updateDialogProgress"));
        QCOMPARE(installButton()->text(), QStringLiteral("Download and install"));
        QVERIFY(installButton()->isEnabled());
        QCOMPARE(shown("updateDialogLaterButton"), !required);
        QCOMPARE(*m_fixture.exits, 0);
        // An installer whose digest doesn't fit must not be started at all, not merely reported
        // afterwards.
        QVERIFY(m_fixture.launcher->started.isEmpty());

        // Once the right installer is served again, trying again installs.
        settings["installer_base64"] = good.toBase64().toStdString();
        QTest::mouseClick(installButton(), Qt::LeftButton);
        // The old failure has to disappear with the click, before the second download has an
        // outcome.
        QVERIFY(!shown("updateDialogFailure"));
        QTRY_COMPARE(*m_fixture.exits, 1);
        // Counts both attempts: only the second one reached the launcher.
        QCOMPARE(m_fixture.launcher->started.size(), 1);
        QCOMPARE(result.release->checksumSha256, checksum);
    }
};

// Widgets need a QApplication, which this macro creates; the GUILESS variant would not do.
QTEST_MAIN(TestUpdateDialog)
#include "TestUpdateDialog.moc"
