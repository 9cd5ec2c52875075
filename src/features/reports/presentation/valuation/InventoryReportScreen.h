#pragma once

#include "features/reports/domain/InventoryValuationLine.h"

#include <QList>
#include <QWidget>

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class ReportStateView;
template <typename T> class ReadOnlyReportTable;

// The valuation of the store's stock per product variant, as the service computes it, and its
// CSV export. Loads once per signed-in session; "Retry" after a failure loads again.
class InventoryReportScreen : public QWidget {
    Q_OBJECT
public:
    explicit InventoryReportScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    ReportStateView* view() const { return m_view; }
    ReadOnlyReportTable<InventoryValuationLine>* table() const { return m_table; }
    AppButton* exportButton() const { return m_export; }

private:
    void exportCsv();

    state::ProviderContainer& m_container;
    AppButton* m_export = nullptr;
    ReportStateView* m_view = nullptr;
    ReadOnlyReportTable<InventoryValuationLine>* m_table = nullptr;
};

} // namespace kiv
