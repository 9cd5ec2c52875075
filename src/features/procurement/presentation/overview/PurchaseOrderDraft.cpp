/*
 * Turns the raw field texts of the draft dialog into a purchase order, and gives the overview
 * cards their colours, dates and contact lines. One rule for amounts serves both the message under
 * a field and the building of the order, so an amount that shows no message is not refused later.
 * The functions keep no state, and the current time is passed in by the caller.
 */
#include "features/procurement/presentation/overview/PurchaseOrderDraft.h"

#include "core/utils/DecimalText.h"
#include "features/procurement/presentation/overview/ProcurementOverviewTexts.h"

#include <QStringList>

#include <cmath>

namespace kiv {

namespace draft_texts = procurement_overview;

namespace {

std::optional<double> positiveDraftAmount(const QString& text) {
    const std::optional<double> value = parseDecimal(text);
    // NaN <= 0 is false, so without the finite test NaN would pass as a positive amount, as would
    // infinity.
    if (!value || !std::isfinite(*value) || *value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

QString draftAmountError(const QString& text) {
    if (text.trimmed().isEmpty())
        return draft_texts::required;
    return positiveDraftAmount(text) ? QString() : draft_texts::aboveZero;
}

QString draftOrderNumber(const QDateTime& now) {
    // A present-day value has 13 digits, so mid(10) leaves the last three: 1780000000123 gives
    // "PO-2026-123".
    const QString millis = QString::number(now.toMSecsSinceEpoch());
    return QStringLiteral("PO-%1-%2").arg(now.toLocalTime().date().year()).arg(millis.mid(10));
}

std::optional<PurchaseOrder> draftPurchaseOrder(const PurchaseOrderDraftInput& input,
                                                const QDateTime& now) {
    const std::optional<double> quantity = positiveDraftAmount(input.quantityText);
    const std::optional<double> unitCost = positiveDraftAmount(input.unitCostText);
    // The dialog passes an empty supplier or product id when nothing is chosen, so the ids are
    // checked along with the amounts.
    if (input.supplier.id.isEmpty() || input.productId.isEmpty() || !quantity || !unitCost)
        return std::nullopt;
    PurchaseOrder order;
    order.id = QStringLiteral("po-%1").arg(now.toMSecsSinceEpoch());
    order.orderNumber = draftOrderNumber(now);
    order.supplierId = input.supplier.id;
    order.items = {PurchaseOrderItem{.productId = input.productId,
                                     .quantity = *quantity,
                                     .unitCost = *unitCost,
                                     .receivedQuantity = 0}};
    order.status = QStringLiteral("Draft");
    // Adds 432000 elapsed seconds, so the hour on the clock can shift when a daylight-saving
    // change falls within the five days.
    order.expectedDelivery = now.toLocalTime().addSecs(5 * 24 * 3600);
    order.currencyCode = QStringLiteral("USD");
    order.paymentTermId = input.supplier.defaultPaymentTermId;
    return order;
}

QColor overviewStatusColor(const QString& status) {
    if (status == QLatin1String("Draft"))
        return QColor(0xF5, 0x9E, 0x0B);
    if (status == QLatin1String("Sent"))
        return QColor(0x3B, 0x82, 0xF6);
    if (status == QLatin1String("Received"))
        return QColor(0x10, 0xB9, 0x81);
    // Any other status, an empty or differently cased one included, ends here.
    return QColor(0xEF, 0x44, 0x44);
}

QString overviewDateText(const QDateTime& time) {
    if (!time.isValid())
        return {};
    const QDate date = time.date();
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString supplierContactText(const Supplier& supplier) {
    QStringList parts;
    for (const QString& part : {supplier.contactName, supplier.email, supplier.phone}) {
        // Trimming serves the test alone: a part that is kept is joined with its own spaces.
        if (!part.trimmed().isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" • "));
}

} // namespace kiv
