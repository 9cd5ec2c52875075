/*
 * Checks start-up from the outside: how runApplication refuses unusable settings, where
 * initialWindowGeometry puts the window, and what a new MyApp shows. Tests that open a window
 * declare their ProviderContainer first, so it is destroyed after the window built on it. The
 * tests share one QApplication, so whatever is set on it, such as the style sheet, carries over
 * from one test to the next.
 */
#include "app/AppRouter.h"
#include "app/MyApp.h"
#include "app/Startup.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/ThemeMode.h"
#include "core/update/presentation/DesktopUpdateGate.h"

#include <QApplication>
#include <QRect>
#include <QTemporaryFile>
#include <QTest>

using namespace kiv;

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unusableSettingStopsBeforeAnyWindow_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain http")
            << QStringLiteral("http://api.example.com")
            << QStringLiteral(
                   "Release builds require CORE_QEL_BASE_URL to be an absolute HTTPS URL.");
        QTest::newRow("relative")
            << QStringLiteral("api/v1")
            << QStringLiteral(
                   "Release builds require CORE_QEL_BASE_URL to be an absolute HTTPS URL.");
    }
    void unusableSettingStopsBeforeAnyWindow() {
        QFETCH(QString, api);
        QFETCH(QString, message);
        QTemporaryFile errors;
        QVERIFY(errors.open());
        // runApplication writes to a C stream, so the temporary file is opened a second time by
        // name; errors keeps its own handle for reading the text back.
        std::FILE* out = std::fopen(QFile::encodeName(errors.fileName()).constData(), "w");
        QVERIFY(out);
        const int code =
            runApplication(*qApp, {api, QStringLiteral("ftp://portal"), QString()}, out);
        // Closing flushes the stream's buffer; without it the read below could find the file
        // empty.
        std::fclose(out);
        QCOMPARE(code, 1);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        errors.seek(0);
        // Comparing the whole text also shows that only one line was written, though the second
        // setting passed is an ftp URL.
        QCOMPARE(QString::fromUtf8(errors.readAll()), message + QLatin1Char('\n'));
    }

    void windowOpensWithinTheScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // 1440x900 fits and is centred: (1920 - 1440) / 2 = 240 and (1040 - 900) / 2 = 70.
        QTest::newRow("large screen") << QRect(0, 0, 1920, 1040) << QRect(240, 70, 1440, 900);
        QTest::newRow("small laptop") << QRect(0, 0, 1366, 728) << QRect(0, 0, 1366, 728);
        QTest::newRow("narrow") << QRect(0, 0, 800, 700) << QRect(0, 0, 800, 700);
        // The screen's own offset counts: x is 1920 + (1600 - 1440) / 2 = 2000. The height of 868
        // is below 900, so it is cut to 868 and y stays at 32.
        QTest::newRow("second screen, panel on top")
            << QRect(1920, 32, 1600, 868) << QRect(2000, 32, 1440, 868);
        // A null rectangle gives the full size at the origin instead of a window cut down to
        // nothing.
        QTest::newRow("no screen") << QRect() << QRect(0, 0, 1440, 900);
    }
    void windowOpensWithinTheScreen() {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(initialWindowGeometry(available), expected);
    }

    void windowShowsRouterInsideGate() {
        state::ProviderContainer container;
        MyApp window(container);
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvane KIV"));
        // Signed out: the new router starts at "/dashboard" and is sent to the sign-in page,
        // which is wrapped by the update gate.
        QVERIFY(window.gate()->child());
        QCOMPARE(window.gate()->child()->objectName(), QStringLiteral("LoginScreen"));
        QCOMPARE(container.read(routerProvider)->path(), QStringLiteral("/login"));
    }

    // The sign-in screen draws without the style sheet: the sheet comes after its first frame.
    void styleSheetFollowsTheSignInScreensFirstFrame() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        // An earlier test's window may have left its sheet on the shared application, which would
        // make the checks below meaningless.
        app->setStyleSheet(QString());
        state::ProviderContainer container;
        MyApp window(container);
        QCOMPARE(window.gate()->child()->objectName(), QStringLiteral("LoginScreen"));
        QVERIFY(app->styleSheet().isEmpty());
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!app->styleSheet().isEmpty());
    }

    void themeModeStartsLightAndIsKept() {
        state::ProviderContainer container;
        QCOMPARE(container.read(themeModeProvider), ThemeMode::Light);
        themeModeProvider.set(container, ThemeMode::Dark);
        container.invalidate(routerProvider); // a new router does not reset the mode
        QCOMPARE(container.read(themeModeProvider), ThemeMode::Dark);
    }
};

QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
