#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"
#include "features/catalog/presentation/products/ProductListQuery.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace kiv {

class ProductImageCache;

// An action on one product, by its menu value: "view", "edit", "duplicate", "archive",
// "delete" or "restore".
using ProductActionHandler = std::function<void(const Product&, const QString& action)>;

// What the products table and grid read while they draw, rebuilt with every page render.
struct ProductRowContext {
    QList<Category> categories;
    ProductStockSummary stock;
    ProductImageCache* images = nullptr;
    ProductActionHandler onAction;
};

struct ProductMenuEntry {
    QString value;
    QString title;
    QString iconName;
    bool danger = false;
};

// The entries of a product's menu: the table's row menu, or the grid card's "More actions"
// (which has no view or edit entry and names restoring "Restore from Trash").
QList<ProductMenuEntry> productMenuEntries(const Product& product, bool forGridCard);

// A pop-up menu of those entries under parent; choosing one calls onAction.
QMenu* buildProductMenu(const Product& product, bool forGridCard,
                        const ProductActionHandler& onAction, QWidget* parent);

// The columns of the products table.
QList<StickyTableColumn<Product>>
productTableColumns(std::shared_ptr<const ProductRowContext> context);

// "$12.50".
QString productMoneyText(double value);

} // namespace kiv
