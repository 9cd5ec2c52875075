/*
 * Assembles the valuation page: a header with an export button above a state view that holds the
 * table. The provider's list reaches the view and table through followReportList, while a retry
 * calls reload on the provider's notifier. Export runs separately and is given only the container
 * and the kind of export.
 */
#include "features/reports/presentation/valuation/InventoryReportScreen.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/ReadOnlyReportTable.h"
#include "features/reports/data/InventoryValuationProvider.h"
#include "features/reports/presentation/ReportExportRun.h"
#include "features/reports/presentation/ReportListView.h"
#include "features/reports/presentation/ReportStateView.h"
#include "features/reports/presentation/valuation/InventoryReportColumns.h"

#include <QVBoxLayout>

namespace kiv {

InventoryReportScreen::InventoryReportScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    // The container is stored as a reference for the later retry and export calls, so it must live
    // longer than this page.
    setObjectName(QStringLiteral("InventoryReportScreen"));
    m_export = new AppButton(inventoryreport::exportLabel, {}, AppButtonVariant::Outline,
                             AppButtonSize::Normal, this);
    m_export->setObjectName(inventoryreport::exportButton);
    m_export->setIcon(AppIcon::named(QStringLiteral("download")));

    // Starts with an empty row list; rows arrive once followReportList is connected below.
    m_table = new ReadOnlyReportTable<InventoryValuationLine>(
        inventoryValuationColumns(), {}, inventoryreport::headerHeight, inventoryreport::rowHeight);
    // The name goes on the inner table, not on the ReadOnlyReportTable around it, so a lookup by
    // this name finds the inner one.
    m_table->table()->setObjectName(inventoryreport::table);
    m_view = new ReportStateView(
        inventoryreport::objectPrefix, inventoryreport::failureTitle, inventoryreport::emptyText,
        m_table, [this] { inventoryValuationProvider.notifier(m_container).reload(); }, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    addPageHeader(column, this, inventoryreport::title, inventoryreport::subtitle, m_export);
    column->addWidget(m_view, 1);

    // The view, table and button must all be built by now, since this call receives them.
    followReportList(container, inventoryValuationProvider, this, m_view, m_table,
                     exportWhileListHeld(m_export, [this] { exportCsv(); }));
}

void InventoryReportScreen::exportCsv() {
    startReportExport(this, m_container, ReportExportKind::inventoryValuationCsv());
}

} // namespace kiv
