/*
 * Holds the wording of the approval center and the object names of its widgets as inline
 * constants, so that including the header in several sources still gives one object for each. The
 * text namespace is what the user reads; the name namespace identifies widgets to code and is not
 * shown. The list of cards takes its button captions from the first and names its widgets from the
 * second.
 */
#pragma once

#include <QString>

namespace kiv::approvalcenter {

// What the approval center shows and says, in one place for the page and its tests.
namespace text {
inline const QString title = QStringLiteral("Approval Center");
inline const QString subtitle = QStringLiteral(
    "Review sensitive inventory proposals and execute only approved, unchanged commands.");
inline const QString refresh = QStringLiteral("Refresh");
inline const QString inboxTab = QStringLiteral("Needs my decision");
inline const QString mineTab = QStringLiteral("My requests");
inline const QString inboxEmpty = QStringLiteral("No eligible requests need your decision.");
inline const QString mineEmpty = QStringLiteral("You have not submitted approval requests.");
// The painted buttons are measured from these three captions, so a longer one widens its button
// and leaves less room for the text of the card.
inline const QString reject = QStringLiteral("Reject");
inline const QString approve = QStringLiteral("Approve");
inline const QString execute = QStringLiteral("Execute");
// The place marker is for QString::arg: filled with "14:30" it reads "Expires 14:30".
inline const QString expires = QStringLiteral("Expires %1");

inline const QString approveTitle = QStringLiteral("Approve request");
inline const QString rejectTitle = QStringLiteral("Reject request");
inline const QString reasonField = QStringLiteral("Decision reason");
inline const QString reasonHelp = QStringLiteral("Required and retained as governance evidence.");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString confirm = QStringLiteral("Confirm");

inline const QString executed =
    QStringLiteral("Approved operation executed and evidence recorded.");

inline const QString adjustmentLabel = QStringLiteral("Manual inventory adjustment");
inline const QString stocktakeApproveLabel = QStringLiteral("Stocktake variance approval");
inline const QString stocktakePostLabel = QStringLiteral("Stocktake variance posting");
inline const QString writeOffLabel = QStringLiteral("Quarantine write-off");
inline const QString dispositionLabel = QStringLiteral("Quarantine disposition");
} // namespace text

namespace name {
inline const QString screen = QStringLiteral("ApprovalCenterScreen");
// Some identifiers, such as this one, also exist in the text namespace with another value, so keep
// the qualifier when using them.
inline const QString refresh = QStringLiteral("approvalsRefresh");
inline const QString tabs = QStringLiteral("approvalTabs");
inline const QString spinner = QStringLiteral("approvalsLoading");
inline const QString error = QStringLiteral("approvalsError");
inline const QString inboxList = QStringLiteral("approvalInbox");
// Each ApprovalRequestList gives this name to its view and the name for the empty label to its
// label. Both tabs therefore repeat them, and a search by name has to start at the list of the
// wanted tab.
inline const QString cards = QStringLiteral("approvalCards");
inline const QString mineList = QStringLiteral("approvalMine");
inline const QString empty = QStringLiteral("approvalsEmpty");
inline const QString reasonDialog = QStringLiteral("decisionReasonDialog");
inline const QString reason = QStringLiteral("decisionReason");
inline const QString confirm = QStringLiteral("decisionConfirm");
inline const QString cancel = QStringLiteral("decisionCancel");
} // namespace name

} // namespace kiv::approvalcenter
