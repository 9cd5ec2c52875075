#pragma once

#include "core/widgets/TablePaging.h"
#include "features/catalog/domain/Product.h"
#include "features/inventory/domain/InventoryRecords.h"
#include "features/inventory/presentation/stock/StockLevelQuery.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}

class FieldDialog;
class IconTabBar;
class ListPageFrame;
class StockDialogs;
class StockLevelsPanel;
template <typename T> class StickyResizableTable;

// The stock of the selected store in three tabs: the stock levels with the scanner search,
// selection and row actions; the movement log; the warehouses. The header and every stock
// row open the adjustment and the transfer dialogs, which close without a message.
class InventoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit InventoryScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    IconTabBar* tabs() const { return m_tabs; }
    StockLevelsPanel* stockPanel() const { return m_stock; }
    const QList<StockMovement>& movementRows() const { return m_movementRows; }
    FieldDialog* openDialog() const;

    // Without a product or warehouse, the dialogs start on the lists' first entries.
    void showAdjustmentDialog(const std::optional<QString>& productId = std::nullopt,
                              const std::optional<QString>& warehouseId = std::nullopt);
    void showTransferDialog(const std::optional<QString>& productId = std::nullopt,
                            const std::optional<QString>& warehouseId = std::nullopt);

private:
    QWidget* buildMovementsTab();
    QWidget* buildWarehousesTab();
    void renderMovements();
    void renderWarehouses();

    state::ProviderContainer& m_container;
    StockDialogs* m_dialogs = nullptr;
    IconTabBar* m_tabs = nullptr;
    StockLevelsPanel* m_stock = nullptr;

    TablePaging m_auditPaging{0, 25};
    QList<StockMovement> m_movementRows;
    std::shared_ptr<const stocklevels::StockLookups> m_lookups;
    // The lists the lookups were made of, held so that the same buffer means the same rows.
    QList<Product> m_productsSeen;
    QList<WarehouseLocation> m_warehousesSeen;
    ListPageFrame* m_movements = nullptr;
    StickyResizableTable<StockMovement>* m_movementTable = nullptr;

    const void* m_hubsSeen = nullptr;
    QVBoxLayout* m_hubs = nullptr;
};

} // namespace kiv
