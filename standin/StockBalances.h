#pragma once

#include "standin/StandInJson.h"

#include <QString>

namespace kiv::standin {

// The stock the stand-in keeps per store: the workspace's "stock_balances" list, one entry
// per store, product variant and stock location:
//   {"store_id", "warehouse_id", "product_variant_id", "stock_location_id", "quantity"}
// with the quantity as a JSON number. Every area that moves stock changes it through here.

// Adds delta (negative to take stock out) to one balance, creating it at 0 when missing.
// Gives the new quantity.
double changeStockBalance(Json& workspace, const QString& storeId, const QString& warehouseId,
                          const QString& productVariantId, const QString& stockLocationId,
                          double delta);

// The quantity of one balance; 0 when there is none.
double stockBalance(const Json& workspace, const QString& storeId, const QString& productVariantId,
                    const QString& stockLocationId);

} // namespace kiv::standin
