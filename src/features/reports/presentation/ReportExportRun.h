#pragma once

#include "core/state/ProviderContainer.h"
#include "features/reports/domain/ReportExportKind.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

namespace kiv {

struct ReportExportOutcome;

// Runs the export detached from the page: the file is saved even when the page is left
// meanwhile, and the outcome's message shows only while the page is still there. Each call
// is an export of its own.
void startReportExport(QWidget* page, state::ProviderContainer& container, ReportExportKind kind);

// The same, for a test to wait on; gives the message shown, or none.
QCoro::Task<std::optional<QString>>
runReportExport(QPointer<QWidget> page, state::ProviderContainer& container, ReportExportKind kind);

} // namespace kiv
