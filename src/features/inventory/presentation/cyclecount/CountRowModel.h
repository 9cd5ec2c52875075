#pragma once

#include "features/inventory/presentation/cyclecount/CycleCountRules.h"

#include <QAbstractListModel>

#include <vector>

namespace kiv::cyclecount {

// The rows of a count list. New rows with the same keys in the same order change only the rows
// that differ, so a recount of one line of thousands repaints one row.
class CountRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { HintRole = Qt::UserRole + 1, DetailRole, ButtonRole, CountableRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<CountRow> rows);
    // Replaces one row; repaints it only when it differs.
    void setRow(int index, CountRow row);
    const std::vector<CountRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<CountRow> m_rows;
};

} // namespace kiv::cyclecount
