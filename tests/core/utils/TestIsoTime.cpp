/*
 * Pins how times are written as ISO 8601 text and read back, down to the microsecond. QDateTime
 * holds only milliseconds, so the microseconds below them travel beside it as a separate number
 * from 0 to 999. Each direction has two routes, a general one and one working on plain bytes, and
 * the tests demand the same answer from both wherever the byte route gives one. Where it gives
 * none, the caller is expected to use the general route.
 */
#include "core/utils/IsoTime.h"

#include <QTest>

using namespace kiv;

class TestIsoTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatsUtc_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("microseconds");
        QTest::addColumn<QString>("text");
        const QDateTime t(QDate(2026, 1, 31), QTime(9, 5, 0, 7), Qt::UTC);
        QTest::newRow("milliseconds") << t << 0 << "2026-01-31T09:05:00.007Z";
        // The same instant as above, held as 10:05 at +01:00; it must be converted to UTC and not
        // merely marked with a Z.
        QTest::newRow("other zone") << t.toOffsetFromUtc(3600) << 0 << "2026-01-31T09:05:00.007Z";
        // The extra microseconds follow the milliseconds: 7 ms and 456 give .007456. With 0 only
        // three digits are written, as in the rows above.
        QTest::newRow("microseconds") << t << 456 << "2026-01-31T09:05:00.007456Z";
        // Both parts are padded to three digits, so 7 ms and 1 become .007001 and not .0071.
        QTest::newRow("one microsecond") << t << 1 << "2026-01-31T09:05:00.007001Z";
        QTest::newRow("year 10000") << QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC) << 20
                                    << "10000-01-01T00:00:00.000020Z";
        // This is -1 ms from the epoch. Division that rounds towards zero would put it in the
        // wrong second and day.
        QTest::newRow("before 1970")
            << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC) << 0
            << "1969-12-31T23:59:59.999Z";
        QTest::newRow("year one") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC) << 999
                                  << "0001-01-01T00:00:00.000999Z";
        QTest::newRow("last moment of 9999")
            << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC) << 0
            << "9999-12-31T23:59:59.999Z";
        // Half past midnight at +01:00 is 23:30 UTC on the day before, so the date changes as well
        // as the hour.
        QTest::newRow("leap day in another zone")
            << QDateTime(QDate(2024, 2, 29), QTime(0, 30), Qt::OffsetFromUTC, 3600) << 0
            << "2024-02-28T23:30:00.000Z";
        QTest::newRow("invalid") << QDateTime() << 0 << "Z";
    }
    void formatsUtc() {
        QFETCH(QDateTime, time);
        QFETCH(int, microseconds);
        QFETCH(QString, text);
        QCOMPARE(isoUtc(time, microseconds), text);
        // The same text without a QString, or none where isoUtc formats through Qt.
        char ascii[isoUtcAsciiBytes];
        const int length = isoUtcAscii(time, microseconds, ascii);
        // The buffer is read by its returned length, not up to a terminator. A length of zero is
        // accepted only for the invalid time and for the year 10000, which has five digits.
        if (length > 0)
            QCOMPARE(QString::fromLatin1(ascii, length), text);
        else
            QVERIFY(!time.isValid() || text.startsWith(QStringLiteral("10000")));
        QCOMPARE(isoDate(QDateTime(QDate(2026, 1, 31), QTime(9, 5), Qt::UTC)),
                 QStringLiteral("2026-01-31"));
        // 1767225600 seconds are 20454 days of 86400 seconds: 56 years of 365 days and 14 leap
        // days after 1970.
        QCOMPARE(fromUnixSeconds(1767225600), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    }

    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: unreadable
        QTest::addColumn<int>("microseconds");   // below the millisecond
        const QDateTime base(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
        QTest::newRow("zulu") << "2026-03-04T05:06:07Z" << base << 0;
        QTest::newRow("fraction") << "2026-03-04T05:06:07.250Z" << base.addMSecs(250) << 0;
        QTest::newRow("micro fraction kept")
            << "2026-03-04T05:06:07.123456Z" << base.addMSecs(123) << 456;
        // Digits past the sixth are dropped and not rounded: .123456789 leaves 456, where rounding
        // would give 457.
        QTest::newRow("nanoseconds cut to microseconds")
            << "2026-03-04T05:06:07.123456789Z" << base.addMSecs(123) << 456;
        // A short fraction is filled up on the right: .1234 means 123400 microseconds, which is
        // 123 ms and 400.
        QTest::newRow("four digits") << "2026-03-04T05:06:07.1234Z" << base.addMSecs(123) << 400;
        QTest::newRow("micro fraction with offset")
            << "2026-03-04T07:06:07.000001+02:00" << base << 1;
        QTest::newRow("offset") << "2026-03-04T07:06:07+02:00" << base << 0;
        // The offset is subtracted to reach UTC: 00:06:07 less minus five hours is 05:06:07.
        QTest::newRow("offset without colon") << "2026-03-04T00:06:07-0500" << base << 0;
        QTest::newRow("space separator") << "2026-03-04 05:06:07Z" << base << 0;
        // Without a zone the date is taken as local time, and the time spec compared in parse()
        // makes sure it stays so.
        QTest::newRow("date only is local midnight")
            << "2026-03-04" << QDateTime(QDate(2026, 3, 4), QTime(0, 0), Qt::LocalTime) << 0;
        QTest::newRow("date only, day 30 of February") << "2026-02-30" << QDateTime() << 0;
        QTest::newRow("date only with a letter") << "2026-03-0x" << QDateTime() << 0;
        QTest::newRow("month 13") << "2026-13-04T05:06:07Z" << QDateTime() << 0;
        QTest::newRow("month 13 as written") << "2026-13-04T05:06:07.000Z" << QDateTime() << 0;
        QTest::newRow("hour 25") << "2026-03-04T25:06:07Z" << QDateTime() << 0;
        QTest::newRow("letter among the digits") << "2026-03-04T05:06:0x.000Z" << QDateTime() << 0;
        QTest::newRow("letter among the digits, no fraction")
            << "2026-03-04T05:06:0xZ" << QDateTime() << 0;
        // The calendar of the written form.
        const auto utc = [](int year, int month, int day, int hour, int minute, int second,
                            int ms) {
            return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
        };
        QTest::newRow("leap day") << "2024-02-29T23:59:59.999Z" << utc(2024, 2, 29, 23, 59, 59, 999)
                                  << 0;
        QTest::newRow("leap day of a year of 400")
            << "2000-02-29T00:00:00.000Z" << utc(2000, 2, 29, 0, 0, 0, 0) << 0;
        // 2023 is not divisible by 4. In the next row 1900 is, but it is a century not divisible
        // by 400, unlike 2000 above.
        QTest::newRow("no leap day") << "2023-02-29T12:00:00.000Z" << QDateTime() << 0;
        QTest::newRow("no leap day in a century") << "1900-02-29T12:00:00Z" << QDateTime() << 0;
        QTest::newRow("31 April") << "2026-04-31T12:00:00.000Z" << QDateTime() << 0;
        QTest::newRow("31 December")
            << "2026-12-31T12:00:00.000Z" << utc(2026, 12, 31, 12, 0, 0, 0) << 0;
        QTest::newRow("day 0") << "2026-03-00T12:00:00.000Z" << QDateTime() << 0;
        QTest::newRow("month 0") << "2026-00-04T12:00:00.000Z" << QDateTime() << 0;
        QTest::newRow("year 1") << "0001-01-01T00:00:00.000Z" << utc(1, 1, 1, 0, 0, 0, 0) << 0;
        QTest::newRow("year 0") << "0000-01-01T00:00:00.000Z" << QDateTime() << 0;
        // The microseconds count forward even before 1970: -1 ms and 123 microseconds, not a
        // negative remainder.
        QTest::newRow("before 1970")
            << "1969-12-31T23:59:59.999123Z" << utc(1969, 12, 31, 23, 59, 59, 999) << 123;
        QTest::newRow("the last millisecond of 9999")
            << "9999-12-31T23:59:59.999Z" << utc(9999, 12, 31, 23, 59, 59, 999) << 0;
        // ISO 8601 has used 24:00 for the end of a day, but here it is refused and not turned into
        // the next midnight.
        QTest::newRow("hour 24") << "2026-03-04T24:00:00.000Z" << QDateTime() << 0;
        QTest::newRow("minute 60") << "2026-03-04T05:60:07.000Z" << QDateTime() << 0;
        QTest::newRow("second 60") << "2026-03-04T05:06:60.000Z" << QDateTime() << 0;
        QTest::newRow("words") << "yesterday" << QDateTime() << 0;
        QTest::newRow("empty") << "" << QDateTime() << 0;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QFETCH(int, microseconds);
        const QDateTime parsed = parseIsoDateTime(text);
        QCOMPARE(parsed.isValid(), expected.isValid());
        const PreciseTime precise = parseIsoPreciseTime(text);
        // Holds for unreadable text too, since two invalid times compare equal.
        QCOMPARE(precise.time, parsed);
        if (!expected.isValid())
            return;
        QCOMPARE(parsed.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        // QDateTime compares instants and ignores how they are expressed, so a local time at the
        // same moment would pass without this line.
        QCOMPARE(parsed.timeSpec(), expected.timeSpec());
        QCOMPARE(precise.microseconds, microseconds);
    }

    // The form the client writes, read from UTF-8 bytes: the same time as from the text, and
    // none for every other text, which the text's reader then reads.
    void writtenFormFromBytes_data() {
        QTest::addColumn<QByteArray>("utf8");
        // Says whether the bytes have the written form, not whether they name a real time.
        QTest::addColumn<bool>("read");
        QTest::newRow("milliseconds") << QByteArray("2026-03-04T05:06:07.250Z") << true;
        QTest::newRow("microseconds") << QByteArray("2026-03-04T05:06:07.250017Z") << true;
        QTest::newRow("no fraction") << QByteArray("2026-03-04T05:06:07Z") << true;
        // The form fits although the day doesn't exist, so a result comes back holding an invalid
        // time. The next three rows are the same case.
        QTest::newRow("30 February") << QByteArray("2026-02-30T05:06:07.000Z") << true;
        QTest::newRow("hour 24") << QByteArray("2026-03-04T24:00:00.000Z") << true;
        QTest::newRow("second 60") << QByteArray("2026-03-04T05:06:60.000Z") << true;
        QTest::newRow("year 0") << QByteArray("0000-03-04T05:06:07.000Z") << true;
        QTest::newRow("four digits of fraction")
            << QByteArray("2026-03-04T05:06:07.2500Z") << false;
        QTest::newRow("offset") << QByteArray("2026-03-04T05:06:07.250+01:00") << false;
        QTest::newRow("no zone") << QByteArray("2026-03-04T05:06:07.250") << false;
        QTest::newRow("lower case") << QByteArray("2026-03-04t05:06:07.250z") << false;
        QTest::newRow("space") << QByteArray("2026-03-04 05:06:07.250Z") << false;
        QTest::newRow("letter") << QByteArray("2026-03-04T05:0x:07.250Z") << false;
        // The letter takes two bytes, which brings the text to 24 bytes, the length of the form
        // with milliseconds. Checking the length alone would let it pass.
        QTest::newRow("a letter beyond ASCII, as long in bytes")
            << QByteArray("2026-03-04T05:06:07.2\xc3\xa9Z") << false;
        // A general number reader would take "+026" as 26; here all four places of the year must
        // be digits.
        QTest::newRow("a sign") << QByteArray("+026-03-04T05:06:07.250Z") << false;
        QTest::newRow("a date") << QByteArray("2026-03-04") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void writtenFormFromBytes() {
        QFETCH(QByteArray, utf8);
        QFETCH(bool, read);
        // The view borrows the bytes of utf8, which outlives the call, and carries its length
        // explicitly.
        const std::optional<PreciseTime> fromBytes =
            parseIsoWrittenForm(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        QCOMPARE(fromBytes.has_value(), read);
        if (!fromBytes)
            return;
        const PreciseTime fromText = parseIsoPreciseTime(QString::fromUtf8(utf8));
        // For a row such as 30 February both sides must be invalid; the byte route may not accept
        // a date that the text route refuses.
        QCOMPARE(fromBytes->time.isValid(), fromText.time.isValid());
        QCOMPARE(fromBytes->time, fromText.time);
        QCOMPARE(fromBytes->time.timeSpec(), fromText.time.timeSpec());
        QCOMPARE(fromBytes->microseconds, fromText.microseconds);
    }
};

QTEST_GUILESS_MAIN(TestIsoTime)
#include "TestIsoTime.moc"
