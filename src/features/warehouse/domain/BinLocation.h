#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// One stock location (bin) of a warehouse. Immutable; the bin editor builds one with every
// field, the readers take the service's snake_case objects.
struct BinLocation {
    static inline const QString temporaryIdPrefix = QStringLiteral("bin-");

    QString id = {}; // "bin-" and the epoch milliseconds for a bin built in the client
    QString warehouseId = {};
    QString zone = {};
    QString aisle = {};
    QString rack = {};
    QString code = {}; // unique within its warehouse
    double itemCount = 0;
    double maxCapacity = 0;
    QString shelf = {};
    QString kind = QStringLiteral("storage");
    QString status = QStringLiteral("active");
    double maxWeight = 0;
    double maxVolume = 0;
    QString temperatureZone = QStringLiteral("Ambient");
    bool hazardousMaterial = false;
    QString rotationPolicy = QStringLiteral("FIFO");
    int pickSequence = 0;
    double reorderPoint = 0;
    QString cycleCountClass = QStringLiteral("B");
    QString qrCode = {};
    QString notes = {};
    double mapX = 0; // position on the layout map, 0 when not placed
    double mapY = 0;
    // Built from the offline snapshot, which lacks most fields: never written back.
    bool fromOfflineSnapshot = false;

    // Forgiving, but a pick sequence that is not a JSON number throws strictjson::ReadError.
    static BinLocation fromJson(const Json& object);

    // The body of a create or update (21 keys): kind and status as the service's words
    // ("Pick Face" as "pick_face"); neither id, warehouse id nor item count.
    Json toApiJson() const;

    // "<zone> - <aisle> - R<rack> - <code>", empty parts left empty.
    // "Zone - Aisle - R<rack> - Code", leaving out the parts that are empty.
    QString displayName() const;
    // Appends the display name to text without a copy of its own.
    void appendDisplayName(QString& text) const;

    // The service's word for a kind as the client shows or types it: lower case, blanks as "_".
    static QString kindWord(const QString& kind);

    struct Changes {
        std::optional<double> mapX = {};
        std::optional<double> mapY = {};
    };
    // A copy placed elsewhere on the layout map; every other field unchanged.
    BinLocation copyWith(const Changes& changes) const;

    bool operator==(const BinLocation&) const = default;
};

} // namespace kiv
