#pragma once

#include "features/governance/domain/ApprovalRequestRecord.h"
#include "features/governance/presentation/approvals/ApprovalRequestView.h"

#include <QAbstractListModel>
#include <QHash>

#include <functional>
#include <optional>
#include <vector>

namespace kiv::approvalcenter {

// What a card's buttons ask for.
enum class RequestAction { Reject, Approve, Execute };

// The requests of one tab, each with what its card shows, and which of them has a decision
// or execution running.
class ApprovalRequestModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ApprovalRequestModel(bool decisionMode, QObject* parent = nullptr);

    bool decisionMode() const { return m_decisionMode; }
    void setRequests(std::vector<ApprovalRequestRecord> requests,
                     std::function<QString(const PreciseTime&)> timeText);
    // The running action of the request with that id, or none; kept across setRequests.
    void setBusy(const QString& requestId, std::optional<RequestAction> running);
    bool anyBusy() const { return !m_busy.isEmpty(); }

    const ApprovalRequestRecord& record(int row) const { return m_requests[std::size_t(row)]; }
    // Made when first asked for: the expiry's local time text costs a look at the time zone.
    const RequestView& view(int row) const;
    std::optional<RequestAction> busy(int row) const;
    // The card's buttons, left to right: "Reject" and "Approve" in the inbox, "Execute" for
    // an own approved request, else none.
    QList<RequestAction> actions(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The label as its text, the reason as its tool tip.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    bool m_decisionMode;
    std::vector<ApprovalRequestRecord> m_requests;
    std::function<QString(const PreciseTime&)> m_timeText;
    mutable std::vector<std::optional<RequestView>> m_views;
    QHash<QString, RequestAction> m_busy;
};

} // namespace kiv::approvalcenter
