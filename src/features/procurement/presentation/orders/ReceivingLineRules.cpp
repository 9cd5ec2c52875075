/*
 * Works out what is still outstanding on an order line, opens a receiving entry from it, checks
 * what was typed and narrows the choice of warehouse and bins. These are free functions without
 * shared state. The remaining quantity computed for the opening entry is the limit that the later
 * check holds both typed quantities against. Quantities stay text in the entry and are parsed
 * again wherever a number is needed.
 */
#include "features/procurement/presentation/orders/ReceivingLineRules.h"

#include "core/utils/DecimalText.h"
#include "core/utils/QuantityText.h"

#include <cmath>

namespace kiv {

namespace {

// Sums of typed decimals carry binary noise (1.1 + 1.5); a billionth of a unit is far below
// any quantity a receiver counts.
constexpr double slack = 1e-9;

} // namespace

double remainingQuantity(const PurchaseOrderItem& item) {
    const double remaining = item.quantity - item.receivedQuantity;
    // A NaN compares false with everything, so the <= 0 test alone would let it through to the
    // dialog.
    if (!std::isfinite(remaining) || remaining <= 0)
        return 0;
    return std::round(remaining * 1e9) / 1e9;
}

ReceivingLineEntry openingEntry(const PurchaseOrderItem& item) {
    const double remaining = remainingQuantity(item);
    return ReceivingLineEntry{.remaining = remaining,
                              .acceptedText = decimalText(remaining),
                              .rejectedText = QStringLiteral("0")};
}

QString receivingLineLabel(const QString& productName, double remaining) {
    return QStringLiteral("%1 • remaining %2").arg(productName, quantityText(remaining));
}

double enteredQuantity(const QString& text) {
    // Text that doesn't parse also becomes 0, so the result means something only once
    // checkReceivingLine has passed the line.
    return parseDecimal(text).value_or(0);
}

// The four checks don't stop at the first failure, so one press can put a message under several
// fields.
ReceivingLineErrors checkReceivingLine(const ReceivingLineEntry& entry) {
    ReceivingLineErrors errors;
    const std::optional<double> accepted = parseDecimal(entry.acceptedText);
    const std::optional<double> rejected = parseDecimal(entry.rejectedText);
    if (!accepted || *accepted < 0 || *accepted > entry.remaining + slack)
        errors.accepted = QStringLiteral("Enter 0 to %1").arg(quantityText(entry.remaining));
    const double acceptedOrZero = accepted.value_or(0);
    const double rejectedOrZero = rejected.value_or(0);
    // Rejected goods need a bin too: 0 accepted and 2 rejected still asks for one.
    if (acceptedOrZero + rejectedOrZero > 0 && !entry.binId)
        errors.bin = QStringLiteral("Select a bin");
    // With 5 remaining, 4 accepted and 2 rejected fails here, though 4 alone passed above.
    // Unreadable or negative text gets the same message. The slack lets 0.1 + 0.2 pass against
    // 0.3.
    if (!rejected || *rejected < 0 || acceptedOrZero + *rejected > entry.remaining + slack)
        errors.rejected = QStringLiteral("Accepted + rejected exceeds remaining");
    if (rejectedOrZero > 0 && entry.reason.trimmed().isEmpty())
        errors.reason = QStringLiteral("Reason required");
    return errors;
}

std::optional<QString> receivingWarehouseFor(const std::optional<QString>& orderWarehouseId,
                                             const QList<WarehouseLocation>& warehouses) {
    if (warehouses.isEmpty())
        return std::nullopt;
    if (orderWarehouseId) {
        for (const WarehouseLocation& warehouse : warehouses) {
            if (warehouse.id == *orderWarehouseId)
                return warehouse.id;
        }
    }
    return warehouses.first().id;
}

QList<BinLocation> receivableBins(const QList<BinLocation>& bins, const QString& warehouseId) {
    QList<BinLocation> offered;
    for (const BinLocation& bin : bins) {
        if (bin.warehouseId == warehouseId &&
            bin.status.compare(u"active", Qt::CaseInsensitive) == 0)
            offered.append(bin);
    }
    return offered;
}

} // namespace kiv
