#pragma once

#include <QList>
#include <QWidget>

namespace kiv {

namespace state {
class ProviderContainer;
}

class HealthReportTab;
class IconTabBar;

// Six reports the service derives from its stock ledger, one per tab, each loaded when its
// tab is first shown in the signed-in session and exported as the service's CSV.
class InventoryHealthReportScreen : public QWidget {
    Q_OBJECT
public:
    explicit InventoryHealthReportScreen(state::ProviderContainer& container,
                                         QWidget* parent = nullptr);

    IconTabBar* tabBar() const { return m_tabs; }
    HealthReportTab* tab(int index) const { return m_tabPages.value(index); }

private:
    void exportCsv(const QString& slug);

    state::ProviderContainer& m_container;
    IconTabBar* m_tabs = nullptr;
    QList<HealthReportTab*> m_tabPages;
};

} // namespace kiv
