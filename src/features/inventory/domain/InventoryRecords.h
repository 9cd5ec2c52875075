#pragma once

#include "core/utils/Json.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The on-hand balance of one product variant at one stock location (a bin).
struct StockLevel {
    QString productVariantId = {};
    QString stockLocationId = {};
    QString productId = {};
    QString warehouseId = {};
    QString binLocation = {}; // the stock location's display name
    double quantity = 0;
    double reserved = 0; // never read from a balance

    static StockLevel fromJson(const Json& object);

    bool operator==(const StockLevel&) const = default;
};

// One posted movement of stock; "Count correction (ST-104)" arrives as one note and is kept
// as the note "Count correction" and the reference "ST-104".
struct StockMovement {
    QString id;
    QString productId;
    std::optional<QString> fromWarehouseId;
    std::optional<QString> toWarehouseId;
    double quantity = 0;
    QString type; // display label of the movement type
    QDateTime occurredAt;
    QString note;
    QString reference;

    // A movement without a readable "occurred_at" takes readAt.
    static StockMovement fromJson(const Json& object,
                                  const QDateTime& readAt = QDateTime::currentDateTime());
    // The display label of a movement type ("adjustment" gives "Manual Adjustment").
    static QString movementLabel(const QString& type);

    bool operator==(const StockMovement&) const = default;
};

// One low-stock alert of the service (no page reads them; the low-stock page works from
// stock levels and product thresholds).
struct LowStockAlert {
    QString productId;
    std::optional<QString> warehouseId;
    double lowThreshold = 0;
    double criticalThreshold = 0;

    static LowStockAlert fromJson(const Json& object);

    bool operator==(const LowStockAlert&) const = default;
};

// How a stock adjustment ended.
enum class AdjustmentOutcome {
    pendingApproval, // an approval request was filed; the stock has not changed
    draftQueued,     // the service was unreachable; an offline adjustment draft was queued
    // No answer although the filing may have arrived: the draft carries its key, so the
    // replay files nothing a second time.
    draftQueuedUnconfirmed,
};

// "AdjustmentOutcome.pendingApproval", "AdjustmentOutcome.draftQueued" or
// "AdjustmentOutcome.draftQueuedUnconfirmed".
QString toString(AdjustmentOutcome outcome);

// The stock picture of the selected store.
struct InventoryState {
    QList<WarehouseLocation> warehouses = {}; // a copy of the warehouse notifier's list
    QList<StockLevel> stockLevels = {};
    QList<StockMovement> movements = {};
    QList<LowStockAlert> lowStockAlerts = {};
    bool isLoading = false;
    std::optional<QString> errorMessage = {}; // of the last failed load

    // A value left empty is kept; clearError removes the message, else a given one replaces it.
    struct Changes {
        std::optional<QList<WarehouseLocation>> warehouses = {};
        std::optional<QList<StockLevel>> stockLevels = {};
        std::optional<QList<StockMovement>> movements = {};
        std::optional<QList<LowStockAlert>> lowStockAlerts = {};
        std::optional<bool> isLoading = {};
        std::optional<QString> errorMessage = {};
        bool clearError = false;
    };
    InventoryState copyWith(const Changes& changes) const;

    bool operator==(const InventoryState&) const = default;
};

} // namespace kiv
