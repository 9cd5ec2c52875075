/*
 * Holds the dispatches the list view shows, together with the offline flag and the ids of busy
 * dispatches. Setting a list either resets the model or reports single changed rows; the busy set
 * is separate and survives both.
 */
#include "features/warehouse/presentation/dispatch/DispatchListModel.h"

#include "features/warehouse/presentation/dispatch/DispatchCardLook.h"

namespace kiv {

DispatchListModel::DispatchListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void DispatchListModel::setDispatches(const QList<DispatchTask>& tasks, bool usingOfflineSnapshot) {
    // Ids must match in order. The size test comes first because std::equal reads as many rows
    // from m_tasks as tasks has.
    const bool sameRows =
        tasks.size() == m_tasks.size() &&
        std::equal(tasks.cbegin(), tasks.cend(), m_tasks.cbegin(),
                   [](const DispatchTask& a, const DispatchTask& b) { return a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        m_tasks = tasks;
        m_offline = usingOfflineSnapshot;
        endResetModel();
        return;
    }
    const bool offlineChanged = usingOfflineSnapshot != m_offline;
    m_offline = usingOfflineSnapshot;
    // Rows and flag are replaced before the first signal, so listeners that read back see the new
    // state. A changed offline flag reports every row, as it can alter a card's look.
    const QList<DispatchTask> previous = std::exchange(m_tasks, tasks);
    for (int row = 0; row < m_tasks.size(); ++row) {
        if (offlineChanged || !(m_tasks.at(row) == previous.at(row)))
            Q_EMIT dataChanged(index(row), index(row));
    }
}

void DispatchListModel::setBusy(const QString& id, bool busy) {
    // Not a counter: after two calls with true, one with false ends the busy state.
    if (busy == m_busy.contains(id))
        return;
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    for (int row = 0; row < m_tasks.size(); ++row) {
        if (m_tasks.at(row).id == id)
            Q_EMIT dataChanged(index(row), index(row));
    }
}

int DispatchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant DispatchListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DispatchTask& task = m_tasks.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1, %2, %3")
            .arg(task.dispatchNumber, task.status, dispatchSubtitle(task));
    case Qt::ToolTipRole:
        return dispatchItemsLine(task);
    case DispatchIdRole:
        return task.id;
    default:
        return {};
    }
}

} // namespace kiv
