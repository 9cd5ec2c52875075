#include "app/AppRouter.h"
#include "app/MyApp.h"
#include "app/Startup.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/ThemeMode.h"
#include "core/update/presentation/DesktopUpdateGate.h"

#include <QApplication>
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
        std::FILE* out = std::fopen(QFile::encodeName(errors.fileName()).constData(), "w");
        QVERIFY(out);
        const int code =
            runApplication(*qApp, {api, QStringLiteral("ftp://portal"), QString()}, out);
        std::fclose(out);
        QCOMPARE(code, 1);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        errors.seek(0);
        QCOMPARE(QString::fromUtf8(errors.readAll()), message + QLatin1Char('\n'));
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
