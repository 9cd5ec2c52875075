#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>
#include <vector>

namespace kiv {

// One stocktake (cycle count) as listed. The stocktake answers are camelCase.
struct StocktakeSummary {
    QString id;
    QString reference;
    QString mode; // "blind" or "guided"
    QString status;
    QString warehouseId;
    int lineCount = 0;
    int countedCount = 0;
    int varianceCount = 0;

    // The counts must be JSON numbers (absent or null gives 0); anything else fails.
    static StocktakeSummary fromJson(const Json& object);

    bool operator==(const StocktakeSummary&) const = default;
};

// One line to count: a product variant at a stock location.
struct StocktakeLine {
    QString stockLocationId;
    QString locationCode;
    QString productVariantId;
    QString variantSku;
    QString productName;
    double expectedQuantity = 0;
    std::optional<double> countedQuantity; // absent until counted
    std::optional<QString> note;

    static StocktakeLine fromJson(const Json& object);

    bool operator==(const StocktakeLine&) const = default;
};

// The lines of one stocktake, in the service's order.
struct StocktakeDetail {
    std::vector<StocktakeLine> lines;

    // From the detail answer: an object whose "lines" is a list, absent or null.
    static StocktakeDetail fromJson(const Json& object);

    bool operator==(const StocktakeDetail&) const = default;
};

} // namespace kiv
