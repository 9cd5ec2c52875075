#pragma once

#include "core/widgets/CardDialog.h"
#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"

#include <functional>

namespace kiv {

// The read-only details of one product: status badge, price, cost, margin and stock tiles
// and its identifiers. Everything is taken once, when it opens.
class ProductDetailsDialog : public CardDialog {
    Q_OBJECT
public:
    ProductDetailsDialog(const Product& product, const QList<Category>& categories,
                         double totalStock, std::function<void()> onEdit,
                         QWidget* anyWidgetInWindow);

    // The margin as a share of the price, in percent; 0 without a positive price.
    static double marginPercent(double price, double cost);
    // "-20.0%".
    static QString marginText(double price, double cost);
    // The colour of the stock tile: red at or below the critical threshold, green at or above
    // the low one, amber between.
    static QColor stockColor(double total, double lowThreshold, double criticalThreshold);
    // "Serial, Lot", "Serial", "Lot" or "Standard".
    static QString trackingText(const Product& product);
};

// Asks before one product is deleted; onConfirm runs on "Delete".
class ProductDeleteDialog : public CardDialog {
    Q_OBJECT
public:
    ProductDeleteDialog(const Product& product, std::function<void()> onConfirm,
                        QWidget* anyWidgetInWindow);
};

} // namespace kiv
