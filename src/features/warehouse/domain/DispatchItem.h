#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// One line of a dispatch. Immutable.
struct DispatchItem {
    QString id = {};
    QString productId = {}; // the product VARIANT id of the line ("product_variant_id")
    QString productName = {};
    QString productSku = {};
    double quantity = 0;
    QString stockLocationId = {}; // the bin to pick from
    bool isPicked = false;
    qint64 resourceVersion = 1; // the line's optimistic-concurrency version

    // Forgiving, but a version that is not a JSON number throws strictjson::ReadError.
    static DispatchItem fromJson(const Json& object);

    struct Changes {
        std::optional<bool> isPicked = {};
    };
    DispatchItem copyWith(const Changes& changes) const;

    bool operator==(const DispatchItem&) const = default;
};

} // namespace kiv

// No member points into the line itself, so a snapshot's list of thousands grows by moving
// its memory, not by moving each one into fresh memory.
Q_DECLARE_TYPEINFO(kiv::DispatchItem, Q_RELOCATABLE_TYPE);
