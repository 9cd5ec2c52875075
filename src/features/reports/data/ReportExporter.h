#pragma once

#include "core/api/ApiClient.h"
#include "core/state/Providers.h"
#include "features/reports/domain/ReportExportKind.h"

#include <QString>

#include <QCoroTask>

#include <memory>

namespace kiv {

// The folders the platform names for saved reports; empty when it names none.
struct ReportFolders {
    QString downloads;
    QString documents;
};

ReportFolders platformReportFolders();

// Tests point it at scratch folders.
inline const state::Provider<ReportFolders> reportFoldersProvider{
    "reportFolders", [](state::Ref&) { return platformReportFolders(); }};

struct ReportExportOutcome {
    enum class Kind {
        Saved,    // path holds the file; message is the success text and the path
        Failed,   // nothing was saved; message says why
        Unhandled // no folder could be determined: nothing saved, nothing to say
    };
    Kind kind = Kind::Unhandled;
    QString path;
    QString message;
};

// The message of a failed export request: the service's error message or the body's text
// when it answered with one, else the export's own failure text.
QString exportFailureMessage(const TransportFailure& failure, const QString& failureText);

// Fetches the service's file for kind and saves it, unchanged and whole, under the export's
// own file name in the chosen folder. Never throws.
QCoro::Task<ReportExportOutcome> exportReport(std::shared_ptr<ApiClient> client,
                                              ReportFolders folders, ReportExportKind kind);

} // namespace kiv
