#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// What can be done to a purchase order from its row menu or the bulk-action menu.
enum class PurchaseOrderAction { Submit, Approve, Send, Receive, Cancel };

// The row menu of an order in that status, in menu order; empty for "Received" and
// "Cancelled". An unknown status word offers only Cancel; in receiving mode only Receive is
// offered, for "Sent" and "Partially Received".
QList<PurchaseOrderAction> purchaseOrderRowActions(const QString& status, bool receivingMode);

// The bulk-action menu, the same in both modes: Submit, Approve, Send, then Cancel.
QList<PurchaseOrderAction> purchaseOrderBulkActions();

// "Submit", "Approve", "Send to supplier", "Receive goods", "Cancel".
QString purchaseOrderActionLabel(PurchaseOrderAction action);
// "Submit selected drafts", "Approve selected orders", "Send selected orders", "Cancel selected
// orders"; empty for Receive.
QString purchaseOrderBulkActionLabel(PurchaseOrderAction action);

// The service's action word ("submit", "approve", "send", "cancel"); none for Receive, which
// opens the receiving dialog instead.
std::optional<QString> purchaseOrderActionWord(PurchaseOrderAction action);
// "Cancelled by user" for Cancel, none for the others.
std::optional<QString> purchaseOrderActionReason(PurchaseOrderAction action);

} // namespace kiv
