/*
 * Feeds the list view from commands held in capture order while presenting them newest first, so a
 * row number is turned round at each access. setCommands compares the new list with the held one
 * and reports the smallest change it can: nothing, changed states, rows inserted at the top, or a
 * full reset. The narrow updates let the view keep its selection and scroll position.
 */
#include "features/settings/presentation/continuity/OfflineCommandModel.h"

#include "features/settings/presentation/continuity/OfflineCommandLook.h"

namespace kiv {

namespace {

// A new state copies the kept commands, so their texts share their data: compared by address
// first, the 10,000 rows of a replay step cost next to nothing.
bool sameText(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

OfflineCommandModel::OfflineCommandModel(QObject* parent)
    : QAbstractListModel(parent) {}

// Compares ids over the first count entries; next must have at least that many, which setCommands
// checks first.
bool OfflineCommandModel::sameCommands(const QList<OfflineCommand>& next, qsizetype count) const {
    for (qsizetype i = 0; i < count; ++i) {
        if (!sameText(m_commands.at(i).commandId, next.at(i).commandId))
            return false;
    }
    return true;
}

void OfflineCommandModel::setCommands(const QList<OfflineCommand>& commands) {
    // Lists sharing one data block are equal, so an unchanged state costs no comparison.
    if (commands.isSharedWith(m_commands))
        return;
    const qsizetype before = m_commands.size();
    // The narrow path needs the held commands to be an unchanged prefix of the new list; a shorter
    // list or another id at any position resets the model.
    if (commands.size() < before || !sameCommands(commands, before)) {
        beginResetModel();
        m_commands = commands;
        endResetModel();
        return;
    }
    // Rows of the kept commands whose state changed, as row ranges; replay changes only states.
    QList<std::pair<int, int>> changed;
    // Rows are counted in the new list, so they hold only once the insertion is done.
    const auto rowOf = [&commands](qsizetype i) { return int(commands.size() - 1 - i); };
    // Going from newest to oldest makes the rows ascend, so only the last range can grow. With 4
    // held and 5 new commands, changes at positions 3, 2 and 0 are rows 1, 2 and 4, giving the
    // ranges 1-2 and 4-4.
    for (qsizetype i = before - 1; i >= 0; --i) {
        if (sameText(m_commands.at(i).state, commands.at(i).state))
            continue;
        const int row = rowOf(i);
        if (!changed.isEmpty() && changed.last().second == row - 1)
            changed.last().second = row;
        else
            changed.append({row, row});
    }
    const int added = int(commands.size() - before);
    // New captures are appended to the list but appear from row 0 on. The list must be replaced
    // between the begin and end calls, as the model contract demands.
    if (added > 0)
        beginInsertRows(QModelIndex(), 0, added - 1);
    m_commands = commands;
    if (added > 0)
        endInsertRows();
    for (const auto& [first, last] : changed)
        Q_EMIT dataChanged(index(first), index(last));
}

const OfflineCommand& OfflineCommandModel::commandAt(int row) const {
    return m_commands.at(m_commands.size() - 1 - row);
}

int OfflineCommandModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_commands.size());
}

QVariant OfflineCommandModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const OfflineCommand& command = commandAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return offlineCommandTitle(command.commandType);
    case DetailRole:
        return offlineCommandDetail(command);
    case StateRole:
        return command.state;
    case StateColorRole:
        return offlineStateColor(command.state);
    case CommandIdRole:
        return command.commandId;
    default:
        return {};
    }
}

} // namespace kiv
