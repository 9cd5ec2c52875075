#pragma once

#include "features/governance/domain/ApprovalRequestRecord.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace kiv::approvalcenter {

// What a card of the approval center shows for a request, apart from its widgets.
struct RequestView {
    QString label;     // the operation's label, or the key itself when the client does not know it
    QString iconName;  // of the operation's badge
    QString reason;    // the requester's
    QStringList chips; // status, resource type, and "Expires ..." when the expiry was readable
    bool executable = false; // offers "Execute" among the user's own requests

    bool operator==(const RequestView&) const = default;
};

// The label of an operation key, by exact comparison.
QString operationLabel(const QString& operation);
// The badge icon of an operation key: checklist for stocktakes, the shield for quarantine,
// else the tuning sliders (by substring).
QString operationIconName(const QString& operation);
// Whether the user's own request offers "Execute": its status is "approved", exactly.
bool offersExecute(const ApprovalRequestRecord& record);
// A service word as a chip shows it: every "_" as a blank.
QString chipText(const QString& word);

// The card of the request; timeText writes the expiry in local time.
RequestView requestView(const ApprovalRequestRecord& record,
                        const std::function<QString(const PreciseTime&)>& timeText);

// The text shown for a failure: the service's message for a failed call, else the failure's
// own text without its first "Bad state: ".
QString failureText(const std::exception_ptr& failure);

} // namespace kiv::approvalcenter
