#pragma once

#include "core/utils/Json.h"

#include <QString>

namespace kiv {

// Stock in quarantine awaiting inspection.
struct QuarantineItem {
    QString id;
    QString productVariantId;
    double remainingQuantity = 0;
    QString reason;

    static QuarantineItem fromJson(const Json& object);

    bool operator==(const QuarantineItem&) const = default;
};

// The answer to a replenishment request: the work item and the purchase request or
// transfer task the service made for it.
struct ReplenishmentResult {
    QString id;
    QString linkedWorkId;

    // The answer must be an object; absent values read as the text "null".
    static ReplenishmentResult fromJson(const Json& object);

    bool operator==(const ReplenishmentResult&) const = default;
};

} // namespace kiv
