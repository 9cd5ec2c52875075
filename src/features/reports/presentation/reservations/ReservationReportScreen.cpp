/*
 * Assembles the reservation report page from a header with an export button and a state view
 * wrapped around the table. followReportList ties these to the provider, so the constructor only
 * wires them and handles no loaded data itself. Retry goes the other way, from the view to the
 * provider's notifier.
 */
#include "features/reports/presentation/reservations/ReservationReportScreen.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/PageHeader.h"
#include "features/reports/data/ReservationReportProvider.h"
#include "features/reports/presentation/ReportExportRun.h"
#include "features/reports/presentation/ReportListView.h"
#include "features/reports/presentation/reservations/ReservationReportColumns.h"

#include <QVBoxLayout>

namespace kiv {

ReservationReportScreen::ReservationReportScreen(state::ProviderContainer& container,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    // The container is kept by reference and used again on retry and export, so it must outlive
    // this widget.
    setObjectName(QStringLiteral("ReservationReportScreen"));
    m_export = new AppButton(reservationreport::exportLabel, {}, AppButtonVariant::Primary,
                             AppButtonSize::Normal, this);
    m_export->setObjectName(reservationreport::exportButton);
    m_export->setIcon(AppIcon::named(QStringLiteral("download")));

    m_table = makePlainReportTable(reservationColumns(), reservationreport::headerHeight,
                                   reservationreport::rowHeight, reservationreport::table);
    // The table has to exist before this call, because the view takes it as its content. The
    // callback looks the notifier up at each retry and does not hold on to one.
    m_view = new ReportStateView(
        reservationreport::objectPrefix, reservationreport::failureTitle,
        reservationreport::emptyText, m_table,
        [this] { reservationReportProvider.notifier(m_container).reload(); }, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    addPageHeader(column, this, reservationreport::title, reservationreport::subtitle, m_export);
    column->addWidget(m_view, 1);

    // Comes last because it needs the finished view, table and button. The export button is handed
    // over through exportWhileListHeld, which ties its action to a list being held.
    followReportList(container, reservationReportProvider, this, m_view, m_table,
                     exportWhileListHeld(m_export, [this] { exportCsv(); }));
}

void ReservationReportScreen::exportCsv() {
    startReportExport(this, m_container, ReportExportKind::reservationsCsv());
}

} // namespace kiv
