#pragma once

#include "features/catalog/domain/Product.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentQuery.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class FieldDialog;
class StockDialogs;
class ListPageFrame;
class TablePagination;
template <typename T> class StickyResizableTable;

// The manual adjustments among the store's stock movements, paged, and the dialog that files
// a new one. An adjustment never changes stock here: it becomes an approval request, or an
// offline draft when the service cannot be reached, and the page says which.
class StockAdjustmentScreen : public QWidget {
    Q_OBJECT
public:
    explicit StockAdjustmentScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~StockAdjustmentScreen() override;

    const stockadjustment::AdjustmentPage& shownPage() const { return m_page; }
    void setPage(int pageIndex);
    void setPageSize(int pageSize);

    // Opens the adjustment dialog, or says why it cannot.
    void showAdjustmentDialog();
    FieldDialog* openDialog() const;

private:
    void render();

    state::ProviderContainer& m_container;
    TablePaging m_paging;
    stockadjustment::AdjustmentPage m_page;
    // The lists the columns look up; rebuilt only when one of them changed. Held, so that
    // the same buffer means the same rows.
    QList<Product> m_productsSeen;
    bool m_columnsMade = false;
    QList<WarehouseLocation> m_warehousesSeen;

    AppButton* m_newAdjustment;
    ListPageFrame* m_frame;
    StickyResizableTable<StockMovement>* m_table;
    TablePagination* m_pager;
    StockDialogs* m_dialogs;
};

} // namespace kiv
