/*
 * Checks the texts shown for dates, quantities, decimals and times, and the reading of dates back
 * from text. Each value goes through one formatting function and is compared with a fixed text;
 * valid dates also make the return trip through parseDateText. An invalid date or time gives an
 * empty text. Dates keep the calendar day they are held with, while a PreciseTime is turned into
 * local time first.
 */
#include "core/utils/DateText.h"
#include "core/utils/DecimalText.h"
#include "core/utils/QuantityText.h"
#include "core/utils/TimeText.h"

#include <QTest>
#include <QTimeZone>

using namespace kiv;

class TestPageTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void date_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("month and day padded") << QDate(2026, 3, 8) << "2026-03-08";
        QTest::newRow("two-digit month and day") << QDate(2025, 12, 31) << "2025-12-31";
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "2024-02-29";
        QTest::newRow("invalid") << QDate() << "";
    }
    void date() {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(dateText(date), expected);
        // An invalid date is left out of the return trip, because its empty text is refused by the
        // parser.
        if (date.isValid())
            QCOMPARE(parseDateText(expected), std::optional<QDate>(date));
    }

    // The date as held: a UTC time late in the day keeps its UTC date whatever the local zone.
    void dateOfTimeIsNotConverted() {
        const QDateTime utc(QDate(2026, 3, 8), QTime(23, 30), Qt::UTC);
        QCOMPARE(dateText(utc), QStringLiteral("2026-03-08"));
        // Half past midnight at 14 hours ahead of UTC is 10:30 on 8 March in UTC, so any
        // conversion to UTC would show the wrong day.
        const QDateTime east(QDate(2026, 3, 9), QTime(0, 30), QTimeZone(14 * 3600));
        QCOMPARE(dateText(east), QStringLiteral("2026-03-09"));
    }

    // Only four, two and two digits joined by hyphens are accepted, and the day must exist in the
    // calendar.
    void parseRefuses_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("unpadded month") << "2026-3-08";
        QTest::newRow("day that does not exist") << "2026-02-30";
        QTest::newRow("month thirteen") << "2026-13-01";
        QTest::newRow("slashes") << "2026/03/08";
        QTest::newRow("day first") << "08-03-2026";
        QTest::newRow("with a time") << "2026-03-08T10:00";
        QTest::newRow("letters") << "2026-0a-08";
        // The length and the hyphens are right, and a plain number reader would take "+026" as 26,
        // so each place has to be checked for a digit.
        QTest::newRow("sign") << "+026-03-08";
    }
    void parseRefuses() {
        QFETCH(QString, text);
        QCOMPARE(parseDateText(text), std::nullopt);
    }

    // Blanks and tabs around the date are dropped before the strict form applies.
    void parseTrims() {
        QCOMPARE(parseDateText(u" 2026-03-08\t"), std::optional<QDate>(QDate(2026, 3, 8)));
    }

    void quantity_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 15.0 << "15";
        QTest::newRow("half") << 15.5 << "15.50";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("negative whole") << -3.0 << "-3";
        QTest::newRow("negative fraction") << -2.25 << "-2.25";
        QTest::newRow("third rounds to two") << 1.0 / 3.0 << "0.33";
        // Whether decimals are shown depends on the value before rounding. 14.999 is not whole, so
        // it shows as "15.00" and stays distinct from a true "15".
        QTest::newRow("near whole keeps two") << 14.999 << "15.00";
        QTest::newRow("no grouping") << 1234567.0 << "1234567";
        // 1234567.125 is exact in binary, so this is a real tie, and it goes away from zero to
        // .13.
        QTest::newRow("no grouping with fraction") << 1234567.125 << "1234567.13";
    }
    void quantity() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(quantityText(value), expected);
    }

    // Decimal text is the request bodies' form, so whole numbers keep a point.
    void decimal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("five") << 5.0 << "5.0";
        QTest::newRow("rating") << 4.5 << "4.5";
        QTest::newRow("coordinate") << -33.8688 << "-33.8688";
    }
    void decimal() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(decimalText(value), expected);
    }

    void time_data() {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<int>("microseconds");
        QTest::addColumn<QString>("expected");
        const QDateTime morning(QDate(2026, 3, 8), QTime(9, 5, 3, 120), Qt::LocalTime);
        QTest::newRow("milliseconds only") << morning << 0 << "2026-03-08 09:05:03.120";
        // The 120 milliseconds and 456 microseconds join into six decimals. The second part is
        // padded to three digits, so 7 becomes 007 in the next row.
        QTest::newRow("with microseconds") << morning << 456 << "2026-03-08 09:05:03.120456";
        QTest::newRow("microseconds padded") << morning << 7 << "2026-03-08 09:05:03.120007";
        QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime) << 0
                                  << "2026-01-01 00:00:00.000";
        QTest::newRow("invalid") << QDateTime() << 5 << "";
    }
    void time() {
        QFETCH(QDateTime, local);
        QFETCH(int, microseconds);
        QFETCH(QString, expected);
        QCOMPARE(timeText(local, microseconds), expected);
    }

    // The time is built as local and then converted to UTC, so the expected text holds in whatever
    // zone the test runs. 5 milliseconds and 900 microseconds give .005900.
    void timeIsShownInLocalTime() {
        const QDateTime local(QDate(2026, 7, 1), QTime(14, 30, 0, 5), Qt::LocalTime);
        const PreciseTime utc{local.toUTC(), 900};
        QCOMPARE(timeText(utc), QStringLiteral("2026-07-01 14:30:00.005900"));
    }
};

QTEST_GUILESS_MAIN(TestPageTexts)
#include "TestPageTexts.moc"
