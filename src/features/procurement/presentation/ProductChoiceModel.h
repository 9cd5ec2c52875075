#pragma once

#include <QStandardItemModel>
#include <QStringList>

namespace kiv {

// The product choices every line of a draft form shares: one label per product, its id as
// user data, refilled only when the products changed.
class ProductChoiceModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;

    // True when the choices changed (the lines then select their products again).
    bool show(const QStringList& ids, const QStringList& labels);
    const QStringList& ids() const { return m_ids; }

private:
    QStringList m_ids;
    QStringList m_labels;
};

} // namespace kiv
