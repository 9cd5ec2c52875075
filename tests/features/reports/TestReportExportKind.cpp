/*
 * Checks the pure text and path rules behind report exports: UTC timestamps for file names, the
 * request and messages of each export kind, the choice of target folder, and amounts with two
 * decimals. Each check is a table of rows plus a short function that fetches one row and compares
 * exact results. No request is sent and no report is written; only the folder check touches the
 * disk, inside a temporary directory.
 */
#include "features/reports/domain/AmountText.h"
#include "features/reports/domain/ReportExportKind.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace kiv;

// Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data, so
// renaming one of a pair means renaming both. QFETCH likewise finds a column by name and needs the
// exact type given to addColumn.
class TestReportExportKind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timestamps_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("microseconds");
        QTest::addColumn<QString>("expected");
        const QDateTime utc(QDate(2026, 3, 5), QTime(14, 7, 9, 123), Qt::UTC);
        // The microseconds are the part below the millisecond: .123 from the time followed by 456
        // gives .123456. Colons become hyphens because Windows forbids them in file names.
        QTest::newRow("microseconds") << utc << 456 << "2026-03-05T14-07-09.123456Z";
        // Zero extra microseconds leaves three decimals, not .123000.
        QTest::newRow("whole milliseconds") << utc << 0 << "2026-03-05T14-07-09.123Z";
        // The same instant reads 16:07:09 at +02:00 and must come out as 14-07-09 with a Z. The 7
        // is padded to 007, since a bare 7 would read as .1237.
        QTest::newRow("local time turned into UTC")
            << utc.toOffsetFromUtc(2 * 3600) << 7 << "2026-03-05T14-07-09.123007Z";
        // A time of zero still prints its three millisecond digits.
        QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC) << 0
                                  << "2026-01-01T00-00-00.000Z";
    }
    void timestamps() {
        QFETCH(QDateTime, time);
        QFETCH(int, microseconds);
        QFETCH(QString, expected);
        QCOMPARE(exportTimestamp(time, microseconds), expected);
    }

    void exports_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("failure");
        // Must equal the literal passed to exportFileName in exports(), or every fileName
        // comparison fails.
        const QString ts = QStringLiteral("2026-03-05T14-07-09.123456Z");
        // Here the format travels in the separate query, while the valuation row carries it inside
        // the path and leaves the query empty.
        QTest::newRow("dashboard") << "dashboard"
                                   << "/api/v1/kiv/reports/inventory-valuation/export"
                                   << "format=pdf"
                                   << "kiv-inventory-valuation-" + ts + ".pdf"
                                   << "Valuation report saved to "
                                   << "Valuation export failed.";
        QTest::newRow("valuation") << "valuation"
                                   << "/api/v1/kiv/reports/inventory-valuation/export?format=csv"
                                   << ""
                                   << "kiv-inventory-valuation-" + ts + ".csv"
                                   << "Inventory valuation saved to "
                                   << "Inventory export failed.";
        QTest::newRow("health tab") << "health"
                                    << "/api/v1/kiv/reports/dead-stock/export"
                                    << ""
                                    << "kiv-dead-stock-" + ts + ".csv"
                                    << "Report saved to "
                                    << "Report export failed.";
        QTest::newRow("reservations") << "reservations"
                                      << "/api/v1/kiv/reports/reservations/export"
                                      << ""
                                      << "kiv-reservations-" + ts + ".csv"
                                      << "Reservation report saved to "
                                      << "Reservation export failed.";
    }
    // The success texts end in a space, and the comparison is exact, so trimming them would fail
    // here.
    void exports() {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, fileName);
        QFETCH(QString, success);
        QFETCH(QString, failure);
        // An unknown kind falls through to reservationsCsv(), so a new row needs its own branch.
        // The dead-stock argument shows up in both the path and the file name.
        const ReportExportKind k =
            kind == u"dashboard"   ? ReportExportKind::dashboardValuationPdf()
            : kind == u"valuation" ? ReportExportKind::inventoryValuationCsv()
            : kind == u"health" ? ReportExportKind::inventoryHealthCsv(QStringLiteral("dead-stock"))
                                : ReportExportKind::reservationsCsv();
        QCOMPARE(k.path, path);
        QCOMPARE(k.query.toString(), query);
        QCOMPARE(exportFileName(k, QStringLiteral("2026-03-05T14-07-09.123456Z")), fileName);
        QCOMPARE(k.successText, success);
        QCOMPARE(k.failureText, failure);
    }

    void folders_data() {
        QTest::addColumn<QString>("downloads"); // "dir" an existing folder, "gone" a missing one
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("downloads there") << "dir"
                                         << "dir2"
                                         << "dir";
        QTest::newRow("platform names no downloads") << ""
                                                     << "dir2"
                                                     << "dir2";
        QTest::newRow("downloads folder missing") << "gone"
                                                  << "dir2"
                                                  << "dir2";
        // With no candidate the result is empty, not some default folder.
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void folders() {
        QFETCH(QString, downloads);
        QFETCH(QString, documents);
        QFETCH(QString, chosen);
        QTemporaryDir scratch;
        // Only dir and dir2 are created; "gone" stays a path to nothing. The temporary directory
        // is removed when scratch goes out of scope.
        QDir(scratch.path()).mkdir(QStringLiteral("dir"));
        QDir(scratch.path()).mkdir(QStringLiteral("dir2"));
        // Empty names stay empty, because filePath would turn them into the scratch directory
        // itself, which exists.
        const auto in = [&](const QString& name) {
            return name.isEmpty() ? QString() : scratch.filePath(name);
        };
        QCOMPARE(exportFolder(in(downloads), in(documents)), in(chosen));
    }

    void amounts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 12.0 << "12.00";
        QTest::newRow("one decimal") << 12.5 << "12.50";
        QTest::newRow("no grouping") << 1234567.891 << "1234567.89";
        QTest::newRow("negative") << -3.0 << "-3.00";
        // The sign of a negative zero must not reach the text as -0.00.
        QTest::newRow("negative zero") << -0.0 << "0.00";
        // 2.125 is exact in binary, so this is a true tie; rounding half to even would give 2.12.
        QTest::newRow("half away from zero") << 2.125 << "2.13";
        QTest::newRow("negative half away from zero") << -2.125 << "-2.13";
        // 6.755 is a half cent as the service wrote it, though its double lies just below.
        QTest::newRow("half cent as written") << 6.755 << "6.76";
        // Guards the other side of the row above: 6.7549 must not be lifted to 6.76.
        QTest::newRow("just below half") << 6.7549 << "6.75";
    }
    void amounts() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(amountText(value), expected);
        // The currency form must be the code, one space and the same amount text, so -3.0 gives
        // "USD -3.00".
        QCOMPARE(currencyAmountText(QStringLiteral("USD"), value),
                 QStringLiteral("USD ") + expected);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestReportExportKind)
#include "TestReportExportKind.moc"
