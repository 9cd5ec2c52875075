/*
 * Keeps quantities in a plain list that both functions search from the front, so the first entry
 * that fits is the one read or changed. They share one test for a match, which makes a balance
 * written by one visible to the other. Reading leaves the workspace untouched, while a change
 * creates what is missing.
 */
#include "standin/StockBalances.h"

namespace kiv::standin {

namespace {

// The warehouse is no part of the match, and a missing field compares as an empty text.
bool matches(const Json& entry, const std::string& storeId, const std::string& variantId,
             const std::string& locationId) {
    return entry.value("store_id", std::string()) == storeId &&
           entry.value("product_variant_id", std::string()) == variantId &&
           entry.value("stock_location_id", std::string()) == locationId;
}

} // namespace

double changeStockBalance(Json& workspace, const QString& storeId, const QString& warehouseId,
                          const QString& productVariantId, const QString& stockLocationId,
                          double delta) {
    // Whatever else stood under the key is replaced by an empty list.
    if (!workspace.contains("stock_balances") || !workspace["stock_balances"].is_array())
        workspace["stock_balances"] = Json::array();
    Json& balances = workspace["stock_balances"];
    const std::string store = storeId.toStdString();
    const std::string variant = productVariantId.toStdString();
    const std::string location = stockLocationId.toStdString();
    for (Json& entry : balances) {
        if (matches(entry, store, variant, location)) {
            const double quantity = entry.value("quantity", 0.0) + delta;
            entry["quantity"] = quantity;
            return quantity;
        }
    }
    // The warehouse is written only here; a change to an existing entry ignores the one passed in.
    balances.push_back({{"store_id", store},
                        {"warehouse_id", warehouseId.toStdString()},
                        {"product_variant_id", variant},
                        {"stock_location_id", location},
                        {"quantity", delta}});
    return delta;
}

double stockBalance(const Json& workspace, const QString& storeId, const QString& productVariantId,
                    const QString& stockLocationId) {
    const auto balances = workspace.find("stock_balances");
    if (balances == workspace.end() || !balances->is_array())
        return 0;
    for (const Json& entry : *balances) {
        if (matches(entry, storeId.toStdString(), productVariantId.toStdString(),
                    stockLocationId.toStdString()))
            return entry.value("quantity", 0.0);
    }
    return 0;
}

} // namespace kiv::standin
