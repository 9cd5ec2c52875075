#pragma once

#include "features/procurement/domain/PurchaseOrderItem.h"
#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// One line of the receiving dialog as the receiver has filled it in.
struct ReceivingLineEntry {
    double remaining = 0;              // ordered minus received, never below 0
    QString acceptedText = {};         // as typed
    std::optional<QString> binId = {}; // none until a bin is chosen
    QString rejectedText = {};
    QString reason = {};

    bool operator==(const ReceivingLineEntry&) const = default;
};

// The message under each field of a line; none where the field is fine.
struct ReceivingLineErrors {
    std::optional<QString> accepted = {};
    std::optional<QString> bin = {};
    std::optional<QString> rejected = {};
    std::optional<QString> reason = {};

    bool passes() const { return !accepted && !bin && !rejected && !reason; }
    bool operator==(const ReceivingLineErrors&) const = default;
};

// What is still to come on a line, never below 0 (a line received beyond its order has
// nothing outstanding), rounded so that 10 - 7.4 reads 2.6.
double remainingQuantity(const PurchaseOrderItem& item);

// A line as the dialog opens it: everything remaining accepted, no bin, nothing rejected.
ReceivingLineEntry openingEntry(const PurchaseOrderItem& item);

// "<product> • remaining <quantity>", the quantity as the quantity text (2.60, 5).
QString receivingLineLabel(const QString& productName, double remaining);

ReceivingLineErrors checkReceivingLine(const ReceivingLineEntry& entry);

// The accepted or rejected quantity of a checked line (a text without value counts as 0).
double enteredQuantity(const QString& text);

// The target warehouse of an order: its own when the store lists it, else the first listed;
// none without warehouses.
std::optional<QString> receivingWarehouseFor(const std::optional<QString>& orderWarehouseId,
                                             const QList<WarehouseLocation>& warehouses);

// The bins goods may go into: those of the warehouse whose status is "active" in any case.
QList<BinLocation> receivableBins(const QList<BinLocation>& bins, const QString& warehouseId);

} // namespace kiv
