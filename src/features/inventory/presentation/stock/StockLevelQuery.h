#pragma once

#include "features/catalog/domain/Product.h"
#include "features/inventory/domain/InventoryRecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace kiv::stocklevels {

// The loaded products by id (the first of an id wins), with the lower-cased texts a search
// compares, and the warehouse codes by id: what the stock tables look up per row.
struct StockLookups {
    struct Entry {
        const Product* product = nullptr;
        QString lowerSku;
        QString lowerName;
        // Its place in order of first appearance: a search judges each product once.
        int index = 0;
    };
    QList<Product> products;
    QHash<QString, Entry> byProductId;
    QHash<QString, QString> warehouseCodes;

    const Product* product(const QString& id) const;
    // The code of that warehouse; none when it is not loaded.
    const QString* warehouseCode(const QString& id) const;
};
std::shared_ptr<const StockLookups> stockLookups(const QList<Product>& products,
                                                 const QList<WarehouseLocation>& warehouses);

// The product entry of every stock level of one list (-1 where the product is not loaded),
// made once per list so that a keystroke looks up no product ids.
struct StockLevelProducts {
    QList<StockLevel> levels; // shares the list's buffer: the same buffer, the same levels
    std::shared_ptr<const StockLookups> lookups;
    QList<int> entries;

    bool describes(const QList<StockLevel>& other, const StockLookups* by) const {
        return levels.constData() == other.constData() && levels.size() == other.size() &&
               lookups.get() == by;
    }
};
std::shared_ptr<const StockLevelProducts>
stockLevelProducts(const QList<StockLevel>& levels, std::shared_ptr<const StockLookups> lookups);

// The selection key of a row: product and warehouse, so the bins and variants of one product
// in one warehouse are selected together.
QString selectionKey(const StockLevel& level);

// The stock levels a search leaves: every level while the query is empty; otherwise those
// whose product is loaded and whose SKU or name contains the query, ignoring case. The query
// is used as typed (not trimmed); barcodes are not searched. The result points into levels,
// so a keystroke over thousands of levels copies none of them.
struct StockLevelQuery {
    QString search = {};
    std::shared_ptr<const StockLookups> lookups = {};
    // Optional: used when it describes the levels given and these lookups.
    std::shared_ptr<const StockLevelProducts> levelProducts = {};

    bool operator==(const StockLevelQuery& other) const {
        return search == other.search && lookups == other.lookups &&
               levelProducts == other.levelProducts;
    }
    QList<const StockLevel*> apply(const QList<StockLevel>& levels) const;
};

} // namespace kiv::stocklevels
