#pragma once

#include "core/widgets/ListQueryCache.h"
#include "core/widgets/PagedListState.h"
#include "features/catalog/domain/Product.h"
#include "features/catalog/presentation/products/ProductCatalogFilters.h"
#include "features/catalog/presentation/products/ProductFilterDrawer.h"
#include "features/catalog/presentation/products/ProductListQuery.h"
#include "features/catalog/presentation/products/ProductTableColumns.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class FilterDrawerButton;
class ListPageFrame;
class LoadErrorStrip;
class ProductGridView;
class ProductImageCache;
class ToolbarActionButton;
template <typename T> class StickyResizableTable;

// The products page: every product of the catalog, current and deleted, searched, filtered,
// sorted and paged in the client, as a table or a card grid, with the row and bulk actions.
// It watches the catalog, stock and warehouse states and keeps only its own view state.
class ProductsScreen : public QWidget {
    Q_OBJECT
public:
    enum class ViewMode { List, Grid };

    static constexpr int wideToolbarWidth = 960;
    static constexpr int defaultRowsPerPage = 50;

    explicit ProductsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~ProductsScreen() override;

    // The view state, for tests and the toolbar.
    const QString& query() const { return m_query; }
    const ProductCatalogFilters& appliedFilters() const { return m_filters; }
    ProductSortMode sortMode() const { return m_sort; }
    ViewMode viewMode() const { return m_viewMode; }
    int pageIndex() const { return m_list->pageIndex(); }
    int rowsPerPage() const { return m_list->rowsPerPage(); }
    const QSet<QString>& selectedIds() const { return m_list->selectedIds(); }
    // The products of the current page, as shown.
    const QList<Product>& pageRows() const { return m_pageRows; }
    int filteredCount() const { return m_filteredCount; }

    void setQuery(const QString& query);
    void setSortMode(ProductSortMode mode);
    void setViewMode(ViewMode mode);
    void setPage(int pageIndex) { m_list->setPage(pageIndex); }
    void setRowsPerPage(int rows) { m_list->setRowsPerPage(rows); }
    void setProductSelected(const QString& id, bool selected) {
        m_list->setRowSelected(id, selected);
    }
    void setPageSelected(bool selected) { m_list->setPageSelected(selected); }
    void applyFilters(const ProductCatalogFilters& filters);
    void clearFilters();
    void clearSelection() { m_list->clearSelection(); }
    void openFilterDrawer();
    ProductFilterDrawer* filterDrawer() const { return m_drawer; }

    // The row and bulk actions, by menu value ("view", "edit", "duplicate", "archive",
    // "delete", "restore").
    void runAction(const Product& product, const QString& action);
    void archiveOrActivateSelected();
    void deleteSelected();
    // "Activate Selected" when every selected product is archived, else "Archive Selected".
    QString bulkStatusLabel() const;

    // The status change of "Archive" / "Activate": the copy with the new "Status" attribute.
    static Product withStatus(const Product& product, const QString& status);
    // The draft copy "Duplicate" adds, made at epoch milliseconds ms.
    static Product duplicateOf(const Product& product, qint64 ms, const QDateTime& now);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildToolbar();
    void render();
    void renderUnlessImporting();
    void holdRendersForImport(bool running);
    void renderToolbar();
    void showDetails(const Product& product);
    void confirmDelete(const Product& product);
    void setProductStatus(const Product& product, const QString& status);
    // Sends the writes together, then says whether every one was done, in the error look if not.
    QCoro::Task<> updateStatuses(QList<Product> products, QString status);
    QCoro::Task<> deleteProducts(QList<Product> products);
    QCoro::Task<> duplicateProduct(Product product);
    QCoro::Task<> restoreProduct(Product product);
    QList<Product> selectedProducts() const;
    // Every product the search and filters let through, sorted, over all pages.
    QList<Product> filteredProducts() const;
    // Their positions in the catalog's list, worked out again only when the catalog, the
    // stock, the search, the filters or the sort changed, so a page change only slices.
    const QList<qsizetype>& filteredPositions() const;
    // Of the current catalog and stock states.
    const std::shared_ptr<const ProductListIndex>& listIndex() const;
    void openCsvImport();
    const ProductStockSummary& stockSummary() const { return listIndex()->stock; }
    void scrollTableToTop();
    bool isWide() const;

    state::ProviderContainer& m_container;

    QString m_query;
    ViewMode m_viewMode = ViewMode::List;
    ProductSortMode m_sort = ProductSortMode::RecentlyAdded;
    ProductCatalogFilters m_filters;
    PagedListState* m_list = nullptr;

    QList<Product> m_pageRows;
    int m_filteredCount = 0;
    std::shared_ptr<ProductRowContext> m_context;
    mutable std::shared_ptr<const ProductSearchKeys> m_keys; // of the current catalog state
    mutable std::optional<ProductStockSummary> m_stock;      // of the current stock state
    mutable std::shared_ptr<const ProductListIndex> m_index; // of both
    mutable ListQueryCache<Product, ProductListQuery, qsizetype> m_matching;
    bool m_wideToolbar = true;
    // While an import's dialog creates products the page is drawn once at its end, not after
    // every product: each drawing sorts and pages the whole catalog again.
    bool m_importRunning = false;
    bool m_renderHeld = false;

    ProductImageCache* m_images = nullptr;
    ListPageFrame* m_frame = nullptr;
    LoadErrorStrip* m_errorStrip = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* m_bulkButtons = nullptr;
    ToolbarActionButton* m_bulkStatus = nullptr;
    FilterDrawerButton* m_filterButton = nullptr;
    QWidget* m_wideOnly = nullptr;
    QToolButton* m_moreButton = nullptr;
    QComboBox* m_sortBox = nullptr;
    QToolButton* m_listToggle = nullptr;
    QToolButton* m_gridToggle = nullptr;
    StickyResizableTable<Product>* m_table = nullptr;
    ProductGridView* m_grid = nullptr;
    QPointer<ProductFilterDrawer> m_drawer;
};

} // namespace kiv
