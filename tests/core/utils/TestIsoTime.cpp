#include "core/utils/IsoTime.h"

#include <QTest>

using namespace kiv;

class TestIsoTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatsUtcWithMilliseconds() {
        const QDateTime t(QDate(2026, 1, 31), QTime(9, 5, 0, 7), Qt::UTC);
        QCOMPARE(isoUtc(t), QStringLiteral("2026-01-31T09:05:00.007Z"));
        QCOMPARE(isoUtc(t.toOffsetFromUtc(3600)), QStringLiteral("2026-01-31T09:05:00.007Z"));
        QCOMPARE(isoDate(t), QStringLiteral("2026-01-31"));
        QCOMPARE(fromUnixSeconds(1767225600), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    }

    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: unreadable
        const QDateTime base(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
        QTest::newRow("zulu") << "2026-03-04T05:06:07Z" << base;
        QTest::newRow("fraction") << "2026-03-04T05:06:07.250Z" << base.addMSecs(250);
        QTest::newRow("micro fraction") << "2026-03-04T05:06:07.123456Z" << base.addMSecs(123);
        QTest::newRow("offset") << "2026-03-04T07:06:07+02:00" << base;
        QTest::newRow("offset without colon") << "2026-03-04T00:06:07-0500" << base;
        QTest::newRow("space separator") << "2026-03-04 05:06:07Z" << base;
        QTest::newRow("date only is local midnight")
            << "2026-03-04" << QDateTime(QDate(2026, 3, 4), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("month 13") << "2026-13-04T05:06:07Z" << QDateTime();
        QTest::newRow("hour 25") << "2026-03-04T25:06:07Z" << QDateTime();
        QTest::newRow("words") << "yesterday" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime parsed = parseIsoDateTime(text);
        QCOMPARE(parsed.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(parsed.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }
};

QTEST_GUILESS_MAIN(TestIsoTime)
#include "TestIsoTime.moc"
