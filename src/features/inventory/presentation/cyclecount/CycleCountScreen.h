#pragma once

#include "features/inventory/domain/CycleCountWork.h"
#include "features/inventory/domain/Stocktake.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

namespace kiv {

class AppButton;
class FieldDialog;
class IconTabBar;

namespace state {
class ProviderContainer;
}

namespace cyclecount {
class OfflineWorkTab;
class OnlineStocktakesTab;
} // namespace cyclecount

// Stocktakes (cycle counts) against the service: start one for a warehouse, count its lines,
// submit it for variance review, and file the approval and then the posting, which end in the
// approval center. A second tab counts the work the offline snapshot assigns to this device.
// The page keeps no copy of the data: after each write it reloads what changed.
class CycleCountScreen : public QWidget {
    Q_OBJECT
public:
    explicit CycleCountScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~CycleCountScreen() override;

    cyclecount::OnlineStocktakesTab* onlineTab() const { return m_online; }
    cyclecount::OfflineWorkTab* offlineTab() const { return m_offline; }
    IconTabBar* tabs() const { return m_tabs; }

private:
    void create();
    void openStartDialog(const QList<WarehouseLocation>& warehouses);
    QCoro::Task<> act(StocktakeSummary stocktake);
    void countLine(const StocktakeSummary& stocktake, const StocktakeLine& line);
    void countWork(const CycleCountWork& work);
    void warehousesChanged();
    void stocktakesChanged();
    void sessionChanged();
    void showMessage(const QString& message);
    // One dialog at a time: a count or a start.
    bool dialogOpen() const;

    state::ProviderContainer& m_container;
    AppButton* m_start;
    IconTabBar* m_tabs;
    cyclecount::OnlineStocktakesTab* m_online;
    cyclecount::OfflineWorkTab* m_offline;
    // Stocktakes whose action is running: pressed again, they send nothing.
    QSet<QString> m_busy;
    // Of those, the ones answered: busy until the list has loaded again.
    QSet<QString> m_settling;
    QPointer<FieldDialog> m_dialog;
    std::optional<QString> m_storeId;
    // "Start stocktake" was pressed before the warehouses had arrived.
    bool m_startWaiting = false;
};

} // namespace kiv
