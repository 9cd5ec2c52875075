#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// The operations the client files for approval and the proposals they carry. A proposal is
// posted unchanged when its approved request is executed, so its keys and their order are
// fixed here, in one place.
namespace approvalops {

inline const QString adjustmentPost = QStringLiteral("kiv.inventory.adjustment.post");
inline const QString stocktakeApprove = QStringLiteral("kiv.inventory.stocktake.approve");
inline const QString stocktakePost = QStringLiteral("kiv.inventory.stocktake.post");
inline const QString quarantineWriteOff = QStringLiteral("kiv.inventory.quarantine.write_off");
inline const QString quarantineDisposition = QStringLiteral("kiv.inventory.quarantine.disposition");

inline const QString missingRequestIdMessage =
    QStringLiteral("Core QEL did not return an approval request ID.");
// Never sent: a decision needs the request's id in its path.
inline const QString missingIdMessage = QStringLiteral("This approval request has no id.");
inline const QString notExecutableMessage =
    QStringLiteral("This approval operation cannot be executed by this client.");
// Never sent: a quantity that is not a finite number has no decimal text the service reads.
inline const QString nonFiniteQuantityMessage =
    QStringLiteral("Enter a quantity that is a finite number.");

// The decimal text of a quantity (5 as "5.0"); throws StateError for NaN and infinities.
QString quantityText(double quantity);

Json adjustmentProposal(const QString& idempotencyKey, const QString& productVariantId,
                        const QString& stockLocationId, double quantityDelta, const QString& reason,
                        const QString& reference);
Json stocktakeApproveProposal();
Json stocktakePostProposal(const QString& stocktakeId);
Json dispositionProposal(const QString& action, const QString& idempotencyKey,
                         const std::optional<QString>& stockLocationId,
                         const std::optional<QString>& reason);

// "kiv.inventory.quarantine.write_off" for "write_off", else the general disposition.
QString dispositionOperation(const QString& action);
// The given reason, else "Requested quarantine " and the action with blanks for "_".
QString dispositionReason(const QString& action, const std::optional<QString>& reason);

} // namespace approvalops
} // namespace kiv
