/*
 * Checks which configurations are accepted or refused, with the exact refusal text, and how the
 * organization page address is built from the portal address. Each test slot has a twin ending in
 * _data that fills a table, and Qt Test runs the slot once for each row. Good values and expected
 * messages are shared constants, so a refused row spoils just the value it is about, except the
 * one row that settles which message wins.
 */
#include "core/config/AppConfig.h"

#include <QTest>

using namespace kiv;

namespace {
const QString okUrl = QStringLiteral("https://api.example.com");
const QString okPortal = QStringLiteral("https://portal.example.com");
// 32 bytes encode to 44 base64 characters, the last of them a padding sign.
const QString key32 = QString::fromLatin1(QByteArray(32, '\x07').toBase64());
const QString apiMessage =
    QStringLiteral("Release builds require CORE_QEL_BASE_URL to be an absolute HTTPS URL.");
const QString portalMessage =
    QStringLiteral("Release builds require WEB_PORTAL_BASE_URL to be an absolute HTTPS URL.");
const QString keyMessage =
    QStringLiteral("Release builds require a base64-encoded 32-byte DESKTOP_UPDATE_PUBLIC_KEY.");
} // namespace

class TestAppConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validation_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message"); // empty: accepted

        QTest::newRow("all usable") << okUrl << okPortal << key32 << QString();
        QTest::newRow("upper-case scheme is lower-cased by the parser")
            << QStringLiteral("HTTPS://h") << okPortal << key32 << QString();
        // All three values are bad here, yet the api message is expected, so the api address has
        // to be judged before the other two.
        QTest::newRow("api over http, whatever the rest")
            << QStringLiteral("http://api.example.com") << QStringLiteral("http://x") << QString()
            << apiMessage;
        QTest::newRow("api relative") << QStringLiteral("/api") << okPortal << key32 << apiMessage;
        QTest::newRow("api empty") << QString() << okPortal << key32 << apiMessage;
        QTest::newRow("api without host")
            << QStringLiteral("https://") << okPortal << key32 << apiMessage;
        QTest::newRow("api not a url")
            << QStringLiteral("https://exa mple.com") << okPortal << key32 << apiMessage;
        QTest::newRow("portal over http")
            << okUrl << QStringLiteral("http://portal.example.com") << key32 << portalMessage;
        QTest::newRow("portal without host")
            << okUrl << QStringLiteral("https://") << key32 << portalMessage;
        // A path and a query are allowed in the portal address; organizationUriFor drops them, as
        // the second test shows.
        QTest::newRow("portal with its own path")
            << okUrl << QStringLiteral("https://portal.example.com/some/where?x=1") << key32
            << QString();
        // 31, 32 and 33 bytes all encode to 44 characters, with two, one and no padding signs. The
        // length of the text therefore cannot replace a check of the decoded size.
        QTest::newRow("key of 31 bytes")
            << okUrl << okPortal << QString::fromLatin1(QByteArray(31, 'a').toBase64())
            << keyMessage;
        QTest::newRow("key of 33 bytes")
            << okUrl << okPortal << QString::fromLatin1(QByteArray(33, 'a').toBase64())
            << keyMessage;
        QTest::newRow("key not base64")
            << okUrl << okPortal << QStringLiteral("not*base64!text-of-44-characters-long-xxxxx")
            << keyMessage;
        // mid(3) drops as many characters as are put in front, so the text keeps its 44 characters
        // and only its content is wrong.
        QTest::newRow("key with non-latin characters")
            << okUrl << okPortal << QStringLiteral("ÄÖÜ") + key32.mid(3) << keyMessage;
        QTest::newRow("key empty") << okUrl << okPortal << QString() << keyMessage;
    }

    void validation() {
        QFETCH(QString, api);
        QFETCH(QString, portal);
        QFETCH(QString, key);
        QFETCH(QString, message);
        try {
            // The three members are all strings, so a swapped order would still compile; it has to
            // stay api, portal, key.
            validateConfiguration({api, portal, key});
            // Reached only when nothing was thrown, so it fails the rows that name a message. The
            // opposite mistake, refusing a good row, fails in the catch block, where the text is
            // compared with an empty one.
            QVERIFY2(message.isEmpty(), "expected a refusal");
        } catch (const StateError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    void organizationUri_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain host")
            << QStringLiteral("https://portal.example.com")
            << QStringLiteral("https://portal.example.com/app/organization");
        QTest::newRow("own path, query and fragment are replaced")
            << QStringLiteral("https://portal.example.com/tenant/x/?a=1#frag")
            << QStringLiteral("https://portal.example.com/app/organization");
        // The port belongs to the host part and survives, while /portal is replaced like any other
        // path.
        QTest::newRow("port kept") << QStringLiteral("https://localhost:8443/portal")
                                   << QStringLiteral("https://localhost:8443/app/organization");
    }

    void organizationUri() {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        const QUrl uri = organizationUriFor(base);
        QCOMPARE(uri.toString(), expected);
        QCOMPARE(uri.path(), QStringLiteral("/app/organization"));
    }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "TestAppConfig.moc"
