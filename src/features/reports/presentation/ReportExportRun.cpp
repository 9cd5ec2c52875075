/*
 * Runs a report export as a coroutine and shows its outcome in a snack bar on the page that asked
 * for it. What the export needs is read from the container before the wait, so the container is
 * not touched afterwards.
 */
#include "features/reports/presentation/ReportExportRun.h"

#include "core/api/ApiClientProvider.h"
#include "core/theme/SnackBar.h"
#include "features/reports/data/ReportExporter.h"

namespace kiv {

QCoro::Task<std::optional<QString>> runReportExport(QPointer<QWidget> page,
                                                    state::ProviderContainer& container,
                                                    ReportExportKind kind) {
    std::shared_ptr<ApiClient> client = container.read(apiClientProvider);
    ReportFolders folders = container.read(reportFoldersProvider);
    QCoro::Task<ReportExportOutcome> running =
        exportReport(std::move(client), std::move(folders), std::move(kind));
    const ReportExportOutcome outcome = co_await std::move(running);
    // The guarded pointer is null once the page is destroyed during the wait; a hidden page gets
    // no message either.
    if (!page || !page->isVisible() || outcome.kind == ReportExportOutcome::Kind::Unhandled)
        co_return std::nullopt;
    showAppSnackBar(page, outcome.message,
                    outcome.kind == ReportExportOutcome::Kind::Failed ? SnackKind::Error
                                                                      : SnackKind::Success);
    co_return outcome.message;
}

void startReportExport(QWidget* page, state::ProviderContainer& container, ReportExportKind kind) {
    // A QCoro task starts at once and keeps running when its returned object is dropped.
    runReportExport(page, container, std::move(kind));
}

} // namespace kiv
