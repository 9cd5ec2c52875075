#pragma once

#include "features/reports/domain/ReservationReportLine.h"

#include <QWidget>

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class ReportStateView;
template <typename T> class ReadOnlyReportTable;

// The store's stock reservations as the service keeps them, and their CSV export. Loads once
// per signed-in session; "Retry" after a failure loads again.
class ReservationReportScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReservationReportScreen(state::ProviderContainer& container,
                                     QWidget* parent = nullptr);

    ReportStateView* view() const { return m_view; }
    ReadOnlyReportTable<ReservationReportLine>* table() const { return m_table; }
    AppButton* exportButton() const { return m_export; }

private:
    void exportCsv();

    state::ProviderContainer& m_container;
    AppButton* m_export = nullptr;
    ReportStateView* m_view = nullptr;
    ReadOnlyReportTable<ReservationReportLine>* m_table = nullptr;
};

} // namespace kiv
