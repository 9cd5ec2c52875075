/*
 * Describes each export as plain data and works out the name and folder of the saved file. A
 * factory gives the kind, exportTimestamp() the time part, and exportFileName() joins them;
 * nothing here sends a request or writes a file.
 */
#include "features/reports/domain/ReportExportKind.h"

#include "core/utils/IsoTime.h"

#include <QFileInfo>

namespace kiv {

ReportExportKind ReportExportKind::dashboardValuationPdf() {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("pdf"));
    return {QStringLiteral("/api/v1/kiv/reports/inventory-valuation/export"),
            query,
            QStringLiteral("kiv-inventory-valuation-"),
            QStringLiteral(".pdf"),
            QStringLiteral("Valuation report saved to "),
            QStringLiteral("Valuation export failed.")};
}

// Shares its name prefix with the PDF export, so only the extension and the timestamp tell their
// files apart. The format stands in the path here and query stays empty.
ReportExportKind ReportExportKind::inventoryValuationCsv() {
    return {QStringLiteral("/api/v1/kiv/reports/inventory-valuation/export?format=csv"),
            {},
            QStringLiteral("kiv-inventory-valuation-"),
            QStringLiteral(".csv"),
            QStringLiteral("Inventory valuation saved to "),
            QStringLiteral("Inventory export failed.")};
}

// The slug goes unescaped into both the path and the file name: "expiry" gives
// ".../reports/expiry/export" and "kiv-expiry-".
ReportExportKind ReportExportKind::inventoryHealthCsv(const QString& slug) {
    return {QStringLiteral("/api/v1/kiv/reports/") + slug + QStringLiteral("/export"),
            {},
            QStringLiteral("kiv-") + slug + QLatin1Char('-'),
            QStringLiteral(".csv"),
            QStringLiteral("Report saved to "),
            QStringLiteral("Report export failed.")};
}

ReportExportKind ReportExportKind::reservationsCsv() {
    return {QStringLiteral("/api/v1/kiv/reports/reservations/export"),
            {},
            QStringLiteral("kiv-reservations-"),
            QStringLiteral(".csv"),
            QStringLiteral("Reservation report saved to "),
            QStringLiteral("Reservation export failed.")};
}

QString exportTimestamp(const QDateTime& time, int microseconds) {
    // Windows allows no colon in a file name.
    return isoUtc(time, microseconds).replace(QLatin1Char(':'), QLatin1Char('-'));
}

QString exportFileName(const ReportExportKind& kind, const QString& timestamp) {
    // For reservations: "kiv-reservations-" + "2026-03-05T14-07-09.123Z" + ".csv".
    return kind.fileNamePrefix + timestamp + kind.extension;
}

QString exportFolder(const QString& downloads, const QString& documents) {
    // A Downloads path that is known but not an existing folder is passed over too.
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return downloads;
    // Returned untested, so the caller may get an empty path or a folder that does not exist.
    return documents;
}

} // namespace kiv
