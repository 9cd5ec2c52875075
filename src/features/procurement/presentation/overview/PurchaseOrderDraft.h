#pragma once

#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/Supplier.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv {

// What the draft dialog read from its fields.
struct PurchaseOrderDraftInput {
    Supplier supplier = {};
    QString productId = {};
    QString quantityText = {};
    QString unitCostText = {};
};

// The message under a quantity or cost field: "Required" when empty, and a number above zero
// otherwise; empty while the text holds.
QString draftAmountError(const QString& text);

// "PO-<year>-" and the epoch milliseconds from their eleventh digit on.
QString draftOrderNumber(const QDateTime& now);

// The draft order of one product, or none while a field does not hold. The order travels
// with the supplier's default payment term, none when the supplier has none.
std::optional<PurchaseOrder> draftPurchaseOrder(const PurchaseOrderDraftInput& input,
                                                const QDateTime& now);

// The status chip's colour of an overview card.
QColor overviewStatusColor(const QString& status);

// year-month-day without leading zeros ("2026-3-5"); empty for an invalid time.
QString overviewDateText(const QDateTime& time);

// Contact name, e-mail and phone joined by " • ", the empty ones left out.
QString supplierContactText(const Supplier& supplier);

} // namespace kiv
