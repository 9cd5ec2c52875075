/*
 * Builds the inventory records from JSON and keeps the state that holds them. Each reader takes
 * one JSON object and returns a value; a movement also has its note split and its type turned into
 * a display label on the way in, so later code sees only the label. InventoryState is changed by
 * copying: copyWith returns a new state and leaves the old one as it was.
 */
#include "features/inventory/domain/InventoryRecords.h"

#include "core/utils/JsonRead.h"
#include "features/warehouse/domain/WarehouseJson.h"

#include <QRegularExpression>

namespace kiv {

namespace {

// Keeps "no value" apart from an empty text. The adjustments table depends on this: whether a
// movement has a source or a destination decides its sign and its colour.
std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = jsonread::find(object, key);
    return value ? std::optional<QString>(textForm(*value)) : std::nullopt;
}

} // namespace

StockLevel StockLevel::fromJson(const Json& object) {
    StockLevel level;
    // Empty when missing: a level without them names nothing that a write could send.
    level.productVariantId = jsonread::text(object, "product_variant_id");
    level.stockLocationId = jsonread::text(object, "stock_location_id");
    level.productId = warehousejson::idText(object, "product_id");
    level.warehouseId = jsonread::text(object, "warehouse_id");
    level.binLocation = jsonread::text(object, "location_name");
    level.quantity = jsonread::decimal(object, "quantity");
    return level;
}

StockMovement StockMovement::fromJson(const Json& object, const QDateTime& readAt) {
    StockMovement movement;
    const QString note = jsonread::text(object, "note");
    // Matches one pair of parentheses at the very end, with none nested inside. "Moved (A) (B-2)"
    // gives the reference "B-2" and the note "Moved (A)"; "Count (x) done" does not match and
    // stays whole.
    static const QRegularExpression trailingReference(QStringLiteral("\\(([^()]*)\\)$"));
    const QRegularExpressionMatch match = trailingReference.match(note);
    if (match.hasMatch()) {
        movement.reference = match.captured(1);
        // capturedStart is the index of the opening parenthesis. In "Count correction (ST-104)"
        // that is 17, so left(17) still ends in a space, which trimmed removes.
        movement.note = note.left(match.capturedStart()).trimmed();
    } else {
        movement.note = note;
    }
    movement.id = warehousejson::idText(object, "id");
    movement.productId = warehousejson::idText(object, "product_id");
    movement.fromWarehouseId = optionalText(object, "from_warehouse_id");
    movement.toWarehouseId = optionalText(object, "to_warehouse_id");
    movement.quantity = jsonread::decimal(object, "quantity");
    // The label is stored in place of the raw type, so a filter must compare with "Manual
    // Adjustment", not "adjustment".
    movement.type = movementLabel(jsonread::text(object, "movement_type"));
    movement.occurredAt = jsonread::dateTime(object, "occurred_at", readAt);
    return movement;
}

QString StockMovement::movementLabel(const QString& type) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("adjustment"), QStringLiteral("Manual Adjustment")},
        {QStringLiteral("transfer"), QStringLiteral("Transfer")},
        {QStringLiteral("receipt"), QStringLiteral("Procurement")},
        {QStringLiteral("sale"), QStringLiteral("Sales Deduction")},
        {QStringLiteral("return"), QStringLiteral("Return")},
        {QStringLiteral("stocktake"), QStringLiteral("Stocktake")},
    };
    // A type missing from the table is its own label, so a new service type shows its raw name
    // instead of a blank.
    return labels.value(type, type);
}

LowStockAlert LowStockAlert::fromJson(const Json& object) {
    // Positional, in the struct's order. Both thresholds are doubles, so a swap would go unnoticed
    // by the compiler.
    return {warehousejson::idText(object, "product_id"), optionalText(object, "warehouse_id"),
            jsonread::decimal(object, "low_threshold"),
            jsonread::decimal(object, "critical_threshold")};
}

QString toString(AdjustmentOutcome outcome) {
    switch (outcome) {
    case AdjustmentOutcome::pendingApproval:
        return QStringLiteral("AdjustmentOutcome.pendingApproval");
    case AdjustmentOutcome::draftQueued:
        return QStringLiteral("AdjustmentOutcome.draftQueued");
    case AdjustmentOutcome::draftQueuedUnconfirmed:
        // Leaves the switch for the return below it, which gives the function a result on each
        // path. There is no default label, so the compiler can warn when an outcome is added but
        // not handled here.
        break;
    }
    return QStringLiteral("AdjustmentOutcome.draftQueuedUnconfirmed");
}

// Starts from a full copy and overwrites only what is set. A list that is given but empty still
// replaces the old one, which is how a list gets cleared.
InventoryState InventoryState::copyWith(const Changes& changes) const {
    InventoryState copy = *this;
    if (changes.warehouses)
        copy.warehouses = *changes.warehouses;
    if (changes.stockLevels)
        copy.stockLevels = *changes.stockLevels;
    if (changes.movements)
        copy.movements = *changes.movements;
    if (changes.lowStockAlerts)
        copy.lowStockAlerts = *changes.lowStockAlerts;
    if (changes.isLoading)
        copy.isLoading = *changes.isLoading;
    // Clearing wins when both a message and clearError are given.
    if (changes.clearError)
        copy.errorMessage.reset();
    else if (changes.errorMessage)
        copy.errorMessage = changes.errorMessage;
    return copy;
}

} // namespace kiv
