/*
 * Holds the wording and object names of the receiving drafts page, together with two identifiers
 * that become part of a queued command. Texts with numbered markers are filled through
 * QString::arg by the page.
 */
#pragma once

#include <QString>

// The texts and object names of the offline receiving drafts page, read by the page and its
// tests alike.
namespace kiv::receiving_drafts {

inline const QString title = QStringLiteral("Receiving Drafts");
inline const QString subtitle =
    QStringLiteral("Capture outstanding receipt evidence from the encrypted snapshot. Final GRN "
                   "posting remains online-only.");
inline const QString empty = QStringLiteral("No outstanding receipt lines in the latest snapshot.");
// Order PO-7, SKU A1 and a remainder of 3 give "PO-7 · A1", then "Outstanding 3" on a second line.
inline const QString lineDetail = QStringLiteral("%1 · %2\nOutstanding %3");
inline const QString draft = QStringLiteral("Draft receipt");
inline const QString dialogTitle = QStringLiteral("Draft receipt %1");
inline const QString location = QStringLiteral("Stock location");
inline const QString chooseLocation = QStringLiteral("Choose a stock location.");
inline const QString quantity = QStringLiteral("Accepted quantity");
inline const QString outstanding = QStringLiteral("Outstanding %1");
inline const QString queue = QStringLiteral("Queue receiving draft");
inline const QString queued = QStringLiteral("Receiving draft queued. Inventory was not posted.");

// Unlike the texts, this and resourceType are stored in the queued command. Rewording them changes
// what new drafts carry, while those already queued keep the old value.
inline const QString commandType = QStringLiteral("receiving_draft");
inline const QString resourceType = QStringLiteral("purchase_order");

inline const QString page = QStringLiteral("OfflineReceivingScreen");
inline const QString emptyLabel = QStringLiteral("receivingDraftsEmpty");
inline const QString list = QStringLiteral("receivingDraftLines");
// Shared by the cards of the list, so a lookup by this name can find several widgets.
inline const QString lineCard = QStringLiteral("receivingDraftLine");
inline const QString draftButton = QStringLiteral("draftReceiptButton");
inline const QString locationField = QStringLiteral("draftLocationField");
inline const QString quantityField = QStringLiteral("draftAcceptedQuantityField");

} // namespace kiv::receiving_drafts
