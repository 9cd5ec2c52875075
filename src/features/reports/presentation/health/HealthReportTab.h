#pragma once

#include "features/reports/presentation/ReportListView.h"
#include "features/reports/presentation/health/InventoryHealthColumns.h"

#include <QWidget>

#include <functional>

namespace kiv {

class AppButton;

// One tab of the health report: "Export CSV" at the top right, always enabled, over the
// report view of the tab's list. The list is first read, and so loaded, when the tab opens.
class HealthReportTab : public QWidget {
    Q_OBJECT
public:
    template <class Line>
    static HealthReportTab*
    make(state::ProviderContainer& container, const inventoryhealth::Tab& tab,
         const state::NotifierProvider<ReportListNotifier<Line>>& provider,
         QList<StickyTableColumn<Line>> columns, QWidget* parent = nullptr) {
        auto* table =
            makePlainReportTable(std::move(columns), inventoryhealth::headerHeight,
                                 inventoryhealth::rowHeight, tab.prefix + QStringLiteral("Table"));
        auto* made = new HealthReportTab(
            tab, table, [&container, &provider] { provider.notifier(container).reload(); }, parent);
        made->m_open = [&container, &provider, made, table] {
            followReportList(container, provider, made, made->m_view, table);
        };
        return made;
    }

    // Starts following (and loading) the tab's list the first time; later calls do nothing.
    void open();
    bool isOpened() const { return !m_open; }
    const QString& slug() const { return m_slug; }
    ReportStateView* view() const { return m_view; }
    AppButton* exportButton() const { return m_export; }

Q_SIGNALS:
    void exportRequested(const QString& slug);

private:
    HealthReportTab(const inventoryhealth::Tab& tab, QWidget* table, std::function<void()> retry,
                    QWidget* parent);

    QString m_slug;
    AppButton* m_export = nullptr;
    ReportStateView* m_view = nullptr;
    std::function<void()> m_open;
};

} // namespace kiv
