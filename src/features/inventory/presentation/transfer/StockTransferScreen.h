#pragma once

#include "features/catalog/domain/Product.h"
#include "features/inventory/presentation/stock/StockLevelQuery.h"
#include "features/inventory/presentation/transfer/TransferRows.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class FieldDialog;
class ListPageFrame;
class StockDialogs;
template <typename T> class StickyResizableTable;

// The transfers among the store's stock movements, paged, and the dialog that posts a new
// one at once (transfers need no approval and have no offline path).
class StockTransferScreen : public QWidget {
    Q_OBJECT
public:
    explicit StockTransferScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    const stocktransfer::TransferPage& shownPage() const { return m_page; }
    FieldDialog* openDialog() const;
    // Opens the transfer dialog, or says why it cannot.
    void showTransferDialog();

private:
    void render();

    state::ProviderContainer& m_container;
    StockDialogs* m_dialogs = nullptr;
    TablePaging m_paging;
    stocktransfer::TransferPage m_page;
    std::shared_ptr<const stocklevels::StockLookups> m_lookups;
    // The lists the lookups were made of, held so that the same buffer means the same rows.
    QList<Product> m_productsSeen;
    QList<WarehouseLocation> m_warehousesSeen;

    AppButton* m_newTransfer = nullptr;
    ListPageFrame* m_frame = nullptr;
    StickyResizableTable<StockMovement>* m_table = nullptr;
};

} // namespace kiv
