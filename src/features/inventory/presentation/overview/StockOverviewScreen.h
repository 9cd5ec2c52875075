#pragma once

#include <QWidget>

namespace kiv {

namespace state {
class ProviderContainer;
}

class FieldDialog;
class MetricTile;
class StockDialogs;
class StockLevelsPanel;
class TileGrid;

// The stock of the selected store in four figures over the searchable, selectable stock
// table; each row opens the adjustment or the transfer dialog for its product and warehouse.
class StockOverviewScreen : public QWidget {
    Q_OBJECT
public:
    explicit StockOverviewScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    StockLevelsPanel* panel() const { return m_panel; }
    FieldDialog* openDialog() const;
    // The row actions: each dialog starts on that product and warehouse.
    void showAdjustmentDialog(const QString& productId, const QString& warehouseId);
    void showTransferDialog(const QString& productId, const QString& warehouseId);

private:
    void renderFigures();

    state::ProviderContainer& m_container;
    StockDialogs* m_dialogs;
    StockLevelsPanel* m_panel;
    TileGrid* m_tiles;
    MetricTile* m_skus;
    MetricTile* m_units;
    MetricTile* m_value;
    MetricTile* m_warehouses;
};

} // namespace kiv
