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
        QVERIFY(epochMicros() / 1000 >= epochMillis() - 1000);
    }

    void uuidsAreVersion4AndDistinct() {
        static const QRegularExpression shape(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 500; ++i) {
            const QString id = uuidV4();
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 500);
    }
};

QTEST_GUILESS_MAIN(TestIds)
#include "TestIds.moc"
