/*
 * Serves the table's rows and columns to Qt's views: cells are fetched through cell when data is
 * asked for, labels and alignments come from the column specs, and a row's selection appears as a
 * check state on the vertical header. Selection is read through isRowSelected and changed through
 * selectRow, so after a change made elsewhere refreshSelection has to be called for the views to
 * repaint.
 */
#include "core/widgets/StickyTableModel.h"

namespace kiv {

StickyTableModel::StickyTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

int StickyTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rowCount;
}

int StickyTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant StickyTableModel::data(const QModelIndex& index, int role) const {
    // The indexing into m_columns below relies on this range check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case CellRole:
        return QVariant::fromValue(cell(index.row(), index.column()));
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cell(index.row(), index.column()).displayText();
    case Qt::TextAlignmentRole:
        return int(m_columns[index.column()].cellAlignment);
    default:
        return {};
    }
}

QVariant StickyTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_columns[section].label;
        if (role == Qt::TextAlignmentRole)
            return int(m_columns[section].headerAlignment);
        return {};
    }
    if (section < 0 || section >= m_rowCount)
        return {};
    if (role == Qt::CheckStateRole && m_selectable)
        return rowSelected(section) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool StickyTableModel::setHeaderData(int section, Qt::Orientation orientation,
                                     const QVariant& value, int role) {
    if (orientation != Qt::Vertical || role != Qt::CheckStateRole || !m_selectable || section < 0 ||
        section >= m_rowCount)
        return false;
    // Only Checked selects; any other value deselects the row.
    selectRow(section, value.value<Qt::CheckState>() == Qt::Checked);
    // The caller decides; show whatever the selection now is.
    Q_EMIT headerDataChanged(Qt::Vertical, section, section);
    // Without columns there is no valid index to announce.
    if (!m_columns.isEmpty())
        Q_EMIT dataChanged(index(section, 0), index(section, int(m_columns.size()) - 1),
                           {SelectionRole});
    return true;
}

Qt::ItemFlags StickyTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are not selectable in Qt's own sense; selection goes by row through the check state.
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void StickyTableModel::setSelectable(bool selectable) {
    if (m_selectable == selectable)
        return;
    m_selectable = selectable;
    refreshSelection();
}

void StickyTableModel::refreshSelection() {
    if (m_rowCount == 0)
        return;
    Q_EMIT headerDataChanged(Qt::Vertical, 0, m_rowCount - 1);
    if (!m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1),
                           {SelectionRole});
}

bool StickyTableModel::rowSelected(int row) const {
    // The order matters: isRowSelected is asked only for rows in range, and only while selection
    // is on.
    return m_selectable && row >= 0 && row < m_rowCount && isRowSelected(row);
}

void StickyTableModel::setColumnSpecs(QList<StickyColumnSpec> columns) {
    // A new column count needs a full reset, because views keep state per column; with the same
    // count, announcing changed headers and data is enough.
    if (columns.size() != m_columns.size()) {
        beginResetModel();
        m_columns = std::move(columns);
        endResetModel();
        return;
    }
    m_columns = std::move(columns);
    if (!m_columns.isEmpty()) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
        if (m_rowCount > 0)
            Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
    }
}

} // namespace kiv
