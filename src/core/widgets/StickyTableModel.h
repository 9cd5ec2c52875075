#pragma once

#include "core/widgets/StickyTableLayout.h"
#include "core/widgets/TableCell.h"

#include <QAbstractTableModel>

namespace kiv {

// The non-generic description of one column: header text, sizing and alignments.
struct StickyColumnSpec {
    QString label;
    ColumnSizing sizing;
    Qt::Alignment cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool pinnedAtEnd = false;
};

// The table's rows as an item model. Cells come from the row type's columns on demand, for
// the rows being drawn; the selection belongs to the caller and is read through
// isRowSelected. The vertical header's check state is a row's selection box.
class StickyTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The cell of an index as a TableCell.
    static constexpr int CellRole = Qt::UserRole + 1;
    // Named in dataChanged when only the selection of rows changed.
    static constexpr int SelectionRole = Qt::UserRole + 2;

    explicit StickyTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A row's check state set through the vertical header asks the caller to select it.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<StickyColumnSpec>& columnSpecs() const { return m_columns; }

    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable);

    // Repaints every row's selection after the caller changed it.
    void refreshSelection();

    virtual TableCell cell(int row, int column) const = 0;
    // False whenever the table is not selectable.
    bool rowSelected(int row) const;

protected:
    void setColumnSpecs(QList<StickyColumnSpec> columns);

    // Replaces the rows: apply swaps the caller's data in between the model's notifications.
    template <typename Apply> void replaceRows(int newCount, Apply&& apply) {
        if (newCount != m_rowCount) {
            beginResetModel();
            apply();
            m_rowCount = newCount;
            endResetModel();
        } else {
            apply();
            if (m_rowCount > 0 && !m_columns.isEmpty())
                Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
            if (m_rowCount > 0)
                Q_EMIT headerDataChanged(Qt::Vertical, 0, m_rowCount - 1);
        }
    }

    virtual bool isRowSelected(int row) const = 0;
    virtual void selectRow(int row, bool selected) = 0;

private:
    QList<StickyColumnSpec> m_columns;
    int m_rowCount = 0;
    bool m_selectable = true;
};

} // namespace kiv
