/*
 * Pins the exact text of the ids and keys the client makes up, and the test that tells a UUID from
 * other ids. The generator and the shape test are checked against each other, so a generated id
 * must pass as UUID shaped.
 */
#include "core/utils/Ids.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kiv;

class TestIds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysAndTemporaryIds() {
        QCOMPARE(temporaryId(QStringLiteral("prod-"), 1767225600123),
                 QStringLiteral("prod-1767225600123"));
        QCOMPARE(idempotencyKey(QStringLiteral("adjust"), 1767225600123456),
                 QStringLiteral("desktop-adjust-1767225600123456"));
        QCOMPARE(offlineIdempotencyKey(QStringLiteral("abc")), QStringLiteral("offline:abc"));
        // The clocks are read at slightly different moments, hence the second of slack. Were
        // epochMicros() to count milliseconds, the quotient would be a thousand times too small
        // and fail.
        QVERIFY(epochMicros() / 1000 >= epochMillis() - 1000);
    }

    void uuidsAreVersion4AndDistinct() {
        // The third group must begin with the version digit 4 and the fourth with 8, 9, a or b,
        // the variant. Only lower case is accepted here, though isUuidShaped() takes upper case
        // too.
        static const QRegularExpression shape(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 500; ++i) {
            const QString id = uuidV4();
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // A set drops duplicates, so any repeated id would leave fewer than 500.
        QCOMPARE(seen.size(), 500);
    }

    void uuidShape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shaped");
        QTest::newRow("seed category") << "10000000-0000-4000-8000-000000000001" << true;
        QTest::newRow("upper case") << "ABCDEF01-2345-1BCD-BEEF-0123456789AB" << true;
        // The highest version accepted, with the last variant digit accepted. The rows below step
        // just outside: versions 0 and 9, and variant c.
        QTest::newRow("version 8 variant b") << "abcdef01-2345-8bcd-b000-0123456789ab" << true;
        QTest::newRow("version 0") << "abcdef01-2345-0bcd-8000-0123456789ab" << false;
        QTest::newRow("version 9") << "abcdef01-2345-9bcd-8000-0123456789ab" << false;
        QTest::newRow("variant c") << "abcdef01-2345-4bcd-c000-0123456789ab" << false;
        // In a regular expression "$" also matches before a final line break, so a pattern ending
        // that way would let this text through.
        QTest::newRow("trailing line break") << "abcdef01-2345-4bcd-8000-0123456789ab\n" << false;
        QTest::newRow("blank around") << " abcdef01-2345-4bcd-8000-0123456789ab" << false;
        QTest::newRow("no hyphens") << "abcdef0123454bcd80000123456789ab" << false;
        QTest::newRow("not hex") << "abcdef0g-2345-4bcd-8000-0123456789ab" << false;
        QTest::newRow("temporary product id") << "prod-1767225600000" << false;
        QTest::newRow("built-in unit id") << "u-1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void uuidShape() {
        QFETCH(QString, text);
        QFETCH(bool, shaped);
        QCOMPARE(isUuidShaped(text), shaped);
        if (shaped)
            QVERIFY(isUuidShaped(uuidV4()));
    }
};

QTEST_GUILESS_MAIN(TestIds)
#include "TestIds.moc"
