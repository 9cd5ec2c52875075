#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// One warehouse of the store. Immutable; the warehouse editor builds one with every field,
// the readers take the service's snake_case objects.
struct WarehouseLocation {
    static inline const QString temporaryIdPrefix = QStringLiteral("wh-");

    QString id = {}; // "wh-" and the epoch milliseconds until the service's row replaces it
    QString name = {};
    QString code = {};
    QString address = {};
    QString warehouseType = QStringLiteral("Distribution Center");
    QString status = QStringLiteral("active");
    QString contactName = {};
    QString email = {};
    QString phone = {};
    QString managerName = {};
    QString timezone = QStringLiteral("UTC");
    QString operatingHours = {};
    int receivingDockCount = 0;
    int dispatchDockCount = 0;
    double capacityUnits = 0;
    QString notes = {};
    std::optional<double> latitude = {};
    std::optional<double> longitude = {};
    QString placeId = {};
    bool transferEnabled = true;

    // Forgiving, but a dock count that is not a JSON number throws strictjson::ReadError.
    static WarehouseLocation fromJson(const Json& object);

    // The body of a create or update: "store_id" (only when given) and every field but the
    // id, the status lower-cased, decimals as decimal text, absent coordinates as null.
    Json toApiJson(const std::optional<QString>& storeId = std::nullopt) const;

    bool operator==(const WarehouseLocation&) const = default;
};

} // namespace kiv
