#pragma once

#include <QDateTime>
#include <QString>
#include <QUrlQuery>

namespace kiv {

// One of the report exports: where the service's file comes from, what it is saved as and
// what the page says afterwards. Every part of the saved file's name is the client's own.
struct ReportExportKind {
    QString path;
    QUrlQuery query;
    QString fileNamePrefix;
    QString extension;
    QString successText; // followed by the saved file's path
    QString failureText;

    static ReportExportKind dashboardValuationPdf();
    static ReportExportKind inventoryValuationCsv();
    // slug: one of the health report tabs' own slugs.
    static ReportExportKind inventoryHealthCsv(const QString& slug);
    static ReportExportKind reservationsCsv();
};

// The UTC time as the file name carries it: ISO-8601 with milliseconds, three more digits
// for microseconds other than zero, "Z", and "-" for every ":" (2026-03-05T14-07-09.123456Z).
QString exportTimestamp(const QDateTime& time, int microseconds);
QString exportFileName(const ReportExportKind& kind, const QString& timestamp);

// The folder a report goes to: the Downloads folder, or the documents folder when there is
// no Downloads folder; empty when neither is known.
QString exportFolder(const QString& downloads, const QString& documents);

} // namespace kiv
