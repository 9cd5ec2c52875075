#pragma once

#include "standin/StandInJson.h"

#include <QString>

#include <optional>
#include <string>
#include <unordered_map>

namespace kiv::standin {

class StandInServer;

// The store permission every stock-changing write needs.
inline const QString kInventoryWritePermission = QStringLiteral("inventory.write");

// The stock of the stand-in's stores, kept in the workspace document, in the bins of the
// warehouse area ("warehouse": "warehouses" with their store_id, "locations" with their
// warehouse_id, code, kind and status):
//   "stock_variants"   product variants: product_variant_id, product_id, name, sku,
//                      low_threshold, critical_threshold
//   "stock_balances"   on hand per store, variant and location: store_id, product_id,
//                      product_variant_id, stock_location_id, warehouse_id, quantity (number)
//   "stock_movements"  every posted change: id, store_id, product_id, product_variant_id,
//                      from_warehouse_id, to_warehouse_id, quantity, movement_type,
//                      occurred_at, note
// Every endpoint that changes stock goes through applyStockChange(), so balances and
// movements always agree.

// The workspace with the stock lists, seeded on first use. The routes seed it when they are
// registered: adding a top-level key copies the workspace's other values, so no handler may
// add one while it holds a pointer into the document.
Json& stockWorkspace(StandInServer& server);

// The warehouse or bin of that store; null for one of another store or none at all.
const Json* stockWarehouse(const Json& workspace, const QString& storeId,
                           const QString& warehouseId);
const Json* stockLocation(const Json& workspace, const QString& storeId, const QString& locationId);
const Json* stockVariant(const Json& workspace, const QString& variantId);
// The ledger's variants, or one store's bins, by id, for a handler that looks one up for every
// balance: the same answer as stockVariant() or stockLocation(), without reading the whole list
// again for each. They point into the workspace: keep one only while nothing is added to it.
class StockVariantIndex {
public:
    explicit StockVariantIndex(const Json& workspace);
    const Json* find(const QString& variantId) const;

private:
    std::unordered_map<std::string, const Json*> byId_;
};
class StockLocationIndex {
public:
    StockLocationIndex(const Json& workspace, const QString& storeId);
    const Json* find(const QString& locationId) const;

private:
    std::unordered_map<std::string, const Json*> byId_; // null: a bin of another store
};
// The variant of that id; one the ledger has not met yet (goods of any ordered product can be
// received) is registered first: from the store's catalog product that lists it among its
// variants, or that has that id itself, else under its own id alone.
const Json& registeredStockVariant(StandInServer& server, Json& workspace, const QString& storeId,
                                   const QString& variantId);
double onHand(const Json& workspace, const QString& storeId, const QString& variantId,
              const QString& locationId);

// One change of stock: out of `from`, into `to`, or both (a move).
struct StockChange {
    QString storeId;
    QString variantId;
    std::optional<QString> from;
    std::optional<QString> to;
    double quantity = 0; // above 0
    QString movementType;
    QString note;
};

// Applies the change and records its movement; the reason it cannot be made otherwise
// (unknown variant or location, not enough stock at the source), and then nothing changed.
std::optional<QString> applyStockChange(Json& workspace, const StockChange& change);
// The reason applyStockChange() would give for the change now, without making it.
std::optional<QString> stockChangeRefusal(const Json& workspace, const StockChange& change);

// A movement's note: "notes (reference)", the form in which the client splits them again.
QString noteWithReference(const QString& note, const QString& reference);

// The quantity as the service writes it: "120.0", "2.5".
std::string quantityString(double quantity);
// A decimal text (or number) of the body; none when absent, unreadable or not finite.
std::optional<double> quantityAt(const Json& object, const char* key);

} // namespace kiv::standin
