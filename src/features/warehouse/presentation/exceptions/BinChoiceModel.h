#pragma once

#include "features/warehouse/domain/BinLocation.h"

#include <QAbstractListModel>
#include <QList>

namespace kiv {

// Bins as drop-down choices: the display name shown, the id as the item's data. Made in no
// time for hundreds of bins, and shared by the drop-downs of one dialog.
class BinChoiceModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BinChoiceModel(QList<BinLocation> bins, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<BinLocation> m_bins;
};

} // namespace kiv
