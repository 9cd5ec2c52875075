/*
 * Holds the rows of a count list and tells the view as little as possible about a change.
 * setRows() compares keys position by position: a row added, removed or moved resets the model,
 * while equal keys lead to one dataChanged() for each row that differs. The delegate reads the
 * texts and the button's state back through data().
 */
#include "features/inventory/presentation/cyclecount/CountRowModel.h"

#include <algorithm>

namespace kiv::cyclecount {

namespace {

bool sameKeys(const std::vector<CountRow>& a, const std::vector<CountRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CountRow& x, const CountRow& y) { return x.key == y.key; });
}

} // namespace

void CountRowModel::setRows(std::vector<CountRow> rows) {
    if (!sameKeys(m_rows, rows)) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    // Equal keys mean equal sizes, so i is valid in both vectors. If only the second of three rows
    // differs, only row 1 is announced.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (m_rows[i] == rows[i])
            continue;
        m_rows[i] = std::move(rows[i]);
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
}

void CountRowModel::setRow(int index, CountRow row) {
    if (index < 0 || size_t(index) >= m_rows.size() || m_rows[size_t(index)] == row)
        return;
    m_rows[size_t(index)] = std::move(row);
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed);
}

int CountRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CountRowModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CountRow& row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    // Joins the row for screen readers: "Bolt", "B-1" and no detail read as "Bolt, B-1".
    case Qt::AccessibleTextRole:
        return QString(row.title + QStringLiteral(", ") + row.hint +
                       (row.detail.isEmpty() ? QString() : QStringLiteral(", ") + row.detail));
    case Qt::ToolTipRole:
        return row.blockedReason.isEmpty() ? QVariant() : QVariant(row.blockedReason);
    case HintRole:
        return row.hint;
    case DetailRole:
        return row.detail;
    case ButtonRole:
        return row.buttonLabel;
    case CountableRole:
        return row.countable;
    default:
        return {};
    }
}

} // namespace kiv::cyclecount
