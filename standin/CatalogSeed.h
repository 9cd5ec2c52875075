#pragma once

#include "standin/StandInJson.h"

#include <QDateTime>

#include <string>

namespace kiv::standin {

// What a store's demo catalog is made from.
struct CatalogSeedStore {
    int index = 1; // varies ids, brands and prices between stores
    std::string companyId;
    std::string warehouseId; // the store's main warehouse, for the products' defaults
    std::string currencyCode;
    int modelsPerLine = 5;             // products made from each product line
    bool withSnapshotProducts = false; // the three products the offline snapshot names
};

// One store's demo catalog as the service keeps it: {"categories": [...], "products": [...]}.
// Electronics, Accessories and Office carry the client's seed category ids; products come in
// several brands and tiers per product line, some with variants, warehouse defaults and
// images, some archived, drafts or deleted.
Json demoCatalog(const CatalogSeedStore& store);

// A price with two decimals ("12.50") and a time as ISO-8601 UTC with milliseconds, as the
// catalog writes them.
std::string fixed2(double value);
std::string isoTime(const QDateTime& time);

} // namespace kiv::standin
