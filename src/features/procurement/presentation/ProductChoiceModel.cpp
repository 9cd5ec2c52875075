/*
 * Rebuilds the shared product rows only when the ids or labels differ.
 */
#include "features/procurement/presentation/ProductChoiceModel.h"

namespace kiv {

bool ProductChoiceModel::show(const QStringList& ids, const QStringList& labels) {
    if (ids == m_ids && labels == m_labels)
        return false;
    m_ids = ids;
    m_labels = labels;
    clear();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // A label list shorter than the ids gives empty labels here.
        auto* item = new QStandardItem(labels.value(i));
        item->setData(ids[i], Qt::UserRole);
        appendRow(item);
    }
    return true;
}

} // namespace kiv
