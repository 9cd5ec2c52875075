/*
 * Serves a fixed list of bins as a flat list model, one row per bin, so that a drop-down asks for
 * names and ids row by row.
 */
#include "features/warehouse/presentation/exceptions/BinChoiceModel.h"

namespace kiv {

BinChoiceModel::BinChoiceModel(QList<BinLocation> bins, QObject* parent)
    : QAbstractListModel(parent)
    , m_bins(std::move(bins)) {}

int BinChoiceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_bins.size());
}

QVariant BinChoiceModel::data(const QModelIndex& index, int role) const {
    // An invalid index, one of another model or one past the end gives an empty value before
    // m_bins is touched.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BinLocation& bin = m_bins[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return bin.displayName();
    case Qt::UserRole:
        return bin.id;
    default:
        return {};
    }
}

} // namespace kiv
