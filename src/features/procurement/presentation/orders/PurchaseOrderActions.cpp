/*
 * Maps a purchase order's status word to the actions it offers, and each action to its texts. The
 * row menu follows the status and the mode, while the bulk menu is a fixed list whose entries do
 * not look at what is selected. Nothing here holds state, and status words are compared exactly,
 * so "sent" counts as an unknown word.
 */
#include "features/procurement/presentation/orders/PurchaseOrderActions.h"

namespace kiv {

QList<PurchaseOrderAction> purchaseOrderRowActions(const QString& status, bool receivingMode) {
    using A = PurchaseOrderAction;
    // Worked out first because both modes need it: receiving mode answers from this alone and
    // returns before the other status words are looked at.
    const bool receivable = status == u"Sent" || status == u"Partially Received";
    if (receivingMode)
        return receivable ? QList<A>{A::Receive} : QList<A>{};
    if (receivable)
        return {A::Receive, A::Cancel};
    if (status == u"Draft")
        return {A::Submit, A::Cancel};
    if (status == u"Pending Approval")
        return {A::Approve, A::Cancel};
    if (status == u"Approved")
        return {A::Send, A::Cancel};
    if (status == u"Received" || status == u"Cancelled")
        return {};
    // Reached only by a word that none of the tests above knows, since the seven workflow words
    // have returned by now.
    return {A::Cancel};
}

QList<PurchaseOrderAction> purchaseOrderBulkActions() {
    using A = PurchaseOrderAction;
    return {A::Submit, A::Approve, A::Send, A::Cancel};
}

QString purchaseOrderActionLabel(PurchaseOrderAction action) {
    switch (action) {
    case PurchaseOrderAction::Submit:
        return QStringLiteral("Submit");
    case PurchaseOrderAction::Approve:
        return QStringLiteral("Approve");
    case PurchaseOrderAction::Send:
        return QStringLiteral("Send to supplier");
    case PurchaseOrderAction::Receive:
        return QStringLiteral("Receive goods");
    case PurchaseOrderAction::Cancel:
        return QStringLiteral("Cancel");
    }
    // The switch has no default, so a compiler can warn when a new enumerator lacks a label; only
    // a value outside the enum gets here.
    return {};
}

QString purchaseOrderBulkActionLabel(PurchaseOrderAction action) {
    switch (action) {
    case PurchaseOrderAction::Submit:
        return QStringLiteral("Submit selected drafts");
    case PurchaseOrderAction::Approve:
        return QStringLiteral("Approve selected orders");
    case PurchaseOrderAction::Send:
        return QStringLiteral("Send selected orders");
    case PurchaseOrderAction::Cancel:
        return QStringLiteral("Cancel selected orders");
    case PurchaseOrderAction::Receive:
        return {};
    }
    return {};
}

// An empty result marks an action that is no plain status change. Callers rely on it:
// runTransition stops without a word, and actionKey puts its own key in its place.
std::optional<QString> purchaseOrderActionWord(PurchaseOrderAction action) {
    switch (action) {
    case PurchaseOrderAction::Submit:
        return QStringLiteral("submit");
    case PurchaseOrderAction::Approve:
        return QStringLiteral("approve");
    case PurchaseOrderAction::Send:
        return QStringLiteral("send");
    case PurchaseOrderAction::Cancel:
        return QStringLiteral("cancel");
    case PurchaseOrderAction::Receive:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> purchaseOrderActionReason(PurchaseOrderAction action) {
    if (action == PurchaseOrderAction::Cancel)
        return QStringLiteral("Cancelled by user");
    return std::nullopt;
}

} // namespace kiv
