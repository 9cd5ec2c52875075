#pragma once

#include "core/widgets/FilterDrawerShell.h"
#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"
#include "features/catalog/presentation/products/ProductCatalogFilters.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kiv {

// The products page's filter drawer. It edits a draft of the filters it opened with; only
// "Apply Filters" hands the draft to the page, "Clear All" clears the page's filters, and the
// header's "Clear" resets the draft alone. Deletes itself once closed.
class ProductFilterDrawer : public QWidget {
    Q_OBJECT
public:
    ProductFilterDrawer(const ProductCatalogFilters& filters,
                        std::function<void(ProductCatalogFilters)> onApply,
                        std::function<void()> onClear, QWidget* parent = nullptr);
    ~ProductFilterDrawer() override;

    // What the drawer offers; a page rebuild hands in fresh lists without touching the draft.
    void setSources(const QList<Category>& categories, const QList<Product>& products,
                    const QList<WarehouseChoice>& warehouses);

    void open(QWidget* host);
    void close();

    const ProductCatalogFilters& draft() const { return m_draft; }
    FilterDrawerShell* shell() const { return m_shell; }

    // Products filed under a category, deleted ones included (categories by the page's rule).
    static int productCountOf(const QString& categoryId, const QList<Product>& products);

Q_SIGNALS:
    void closed();

private:
    void setDraft(const ProductCatalogFilters& draft);
    void resetDraft();
    void toggleCategory(const QString& id);
    void rebuildCategories();
    void rebuildWarehouses();
    void refresh();

    ProductCatalogFilters m_draft;
    std::function<void(ProductCatalogFilters)> m_onApply;
    std::function<void()> m_onClear;
    QList<Category> m_categories;
    QList<Product> m_products;
    QList<WarehouseChoice> m_warehouses;

    // Lives over the host page once open, so it is not this widget's child then.
    QPointer<FilterDrawerShell> m_shell;
    QPushButton* m_clearCategories = nullptr;
    QPushButton* m_allProducts = nullptr;
    QVBoxLayout* m_categoryRows = nullptr;
    QList<QPushButton*> m_categoryButtons;
    QComboBox* m_warehouse = nullptr;
    QButtonGroup* m_stockGroup = nullptr;
    QButtonGroup* m_statusGroup = nullptr;
    QLineEdit* m_manufacturer = nullptr;
    bool m_refreshing = false;
};

} // namespace kiv
