#pragma once

#include "features/warehouse/presentation/warehouses/WarehouseCardList.h"

#include <QWidget>

class QProgressBar;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class LoadErrorStrip;

// The warehouses of the selected store as cards with their status, stock, bins and docks,
// leading to the bins and, once a warehouse has bins, to its editor. New warehouses are made
// in the web portal, which the header button opens. Rebuilt on every change of the warehouse
// or the inventory state; it loads nothing itself but Retry after a failed load.
class WarehouseListScreen : public QWidget {
    Q_OBJECT
public:
    explicit WarehouseListScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    const QList<WarehouseCardRow>& rows() const { return m_cards->rows(); }
    WarehouseCardList* cardList() const { return m_cards; }

    void runAction(const WarehouseCardRow& row, WarehouseAction action);
    void openPortal();

private:
    void render();

    state::ProviderContainer& m_container;
    WarehouseCardList* m_cards = nullptr;
    AppButton* m_portal = nullptr;
    QProgressBar* m_loading = nullptr;
    LoadErrorStrip* m_loadError = nullptr;
};

} // namespace kiv
