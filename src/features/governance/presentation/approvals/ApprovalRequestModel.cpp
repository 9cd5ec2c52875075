/*
 * Keeps the requests of one tab, the text prepared for each and the actions running on them, and
 * offers them to the card view by row. Replacing the requests resets the model, while a busy
 * change is signaled for the rows concerned. Running actions are stored by request id, so they
 * survive a reload that moves the request to another row.
 */
#include "features/governance/presentation/approvals/ApprovalRequestModel.h"

namespace kiv::approvalcenter {

ApprovalRequestModel::ApprovalRequestModel(bool decisionMode, QObject* parent)
    : QAbstractListModel(parent)
    , m_decisionMode(decisionMode) {}

void ApprovalRequestModel::setRequests(std::vector<ApprovalRequestRecord> requests,
                                       std::function<QString(const PreciseTime&)> timeText) {
    beginResetModel();
    m_requests = std::move(requests);
    m_timeText = std::move(timeText);
    // One empty slot per request, so the same row indexes both vectors and no text of the previous
    // list remains.
    m_views.assign(m_requests.size(), std::nullopt);
    endResetModel();
}

// Prepares the text at the first use of a row, so rows that are not shown cost nothing. The row
// must be valid, and the reference holds only until the next setRequests.
const RequestView& ApprovalRequestModel::view(int row) const {
    std::optional<RequestView>& view = m_views[std::size_t(row)];
    if (!view)
        view = requestView(m_requests[std::size_t(row)], m_timeText);
    return *view;
}

void ApprovalRequestModel::setBusy(const QString& requestId, std::optional<RequestAction> running) {
    // Updated before the signal, because the view asks for the busy state while handling it. An id
    // that is not listed is stored too, without a signal.
    if (running)
        m_busy.insert(requestId, *running);
    else
        m_busy.remove(requestId);
    for (std::size_t row = 0; row < m_requests.size(); ++row) {
        if (m_requests[row].id == requestId)
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
}

std::optional<RequestAction> ApprovalRequestModel::busy(int row) const {
    const auto found = m_busy.constFind(record(row).id);
    return found == m_busy.cend() ? std::nullopt : std::optional(*found);
}

QList<RequestAction> ApprovalRequestModel::actions(int row) const {
    // The order is the order on the card, left to right. In this mode a request's status is not
    // looked at.
    if (m_decisionMode)
        return {RequestAction::Reject, RequestAction::Approve};
    if (offersExecute(record(row)))
        return {RequestAction::Execute};
    return {};
}

int ApprovalRequestModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_requests.size());
}

QVariant ApprovalRequestModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid indexes and those of other models before the row is used unchecked.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RequestView& shown = view(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shown.label;
    case Qt::ToolTipRole:
        return shown.reason;
    default:
        return {};
    }
}

} // namespace kiv::approvalcenter
