/*
 * Builds the JSON proposals that go with approval requests, and picks the operation name and
 * reason for quarantine dispositions. The functions keep no state: callers pass in the values, and
 * what comes back can be filed through ApprovalRepository and later posted as it stands.
 */
#include "features/governance/domain/ApprovalOperations.h"

#include "core/config/AppConfig.h"
#include "core/utils/DecimalText.h"

#include <cmath>

namespace kiv::approvalops {

QString quantityText(double quantity) {
    if (!std::isfinite(quantity))
        throw StateError(nonFiniteQuantityMessage);
    return decimalText(quantity);
}

Json adjustmentProposal(const QString& idempotencyKey, const QString& productVariantId,
                        const QString& stockLocationId, double quantityDelta, const QString& reason,
                        const QString& reference) {
    Json proposal = Json::object();
    proposal["idempotency_key"] = toStd(idempotencyKey);
    proposal["product_variant_id"] = toStd(productVariantId);
    proposal["stock_location_id"] = toStd(stockLocationId);
    // The quantity goes out as text, not as a JSON number; NaN or an infinity throws here, so no
    // proposal is returned.
    proposal["quantity_delta"] = toStd(quantityText(quantityDelta));
    proposal["reason"] = toStd(reason);
    proposal["reference"] = toStd(reference);
    return proposal;
}

Json stocktakeApproveProposal() {
    return Json{{"action", "approve"}};
}

Json stocktakePostProposal(const QString& stocktakeId) {
    Json proposal = Json::object();
    proposal["action"] = "post";
    // Derived from the stocktake alone: stocktake 7 gives "desktop-stocktake-post-7" however often
    // it is filed, so repeats carry the same key.
    proposal["idempotency_key"] = toStd(QStringLiteral("desktop-stocktake-post-") + stocktakeId);
    return proposal;
}

Json dispositionProposal(const QString& action, const QString& idempotencyKey,
                         const std::optional<QString>& stockLocationId,
                         const std::optional<QString>& reason) {
    Json proposal = Json::object();
    proposal["action"] = toStd(action);
    proposal["idempotency_key"] = toStd(idempotencyKey);
    // An absent location or reason leaves its key out of the proposal, not null.
    if (stockLocationId)
        proposal["stock_location_id"] = toStd(*stockLocationId);
    if (reason)
        proposal["reason"] = toStd(*reason);
    return proposal;
}

QString dispositionOperation(const QString& action) {
    return action == QStringLiteral("write_off") ? quarantineWriteOff : quarantineDisposition;
}

QString dispositionReason(const QString& action, const std::optional<QString>& reason) {
    // A reason that is present but empty is returned as it is; the fallback applies to an absent
    // one. For "write_off" that is "Requested quarantine write off".
    if (reason)
        return *reason;
    QString words = action;
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    return QStringLiteral("Requested quarantine ") + words;
}

} // namespace kiv::approvalops
