/*
 * Holds the terms as given and, apart from them, the ids of those being deleted, which the list
 * paints with a faded button. A new list resets the model, while a change of a deletion mark
 * repaints just the term's row. As marks go by id and not by row, they survive a new or reordered
 * list until setDeleting clears them.
 */
#include "features/settings/presentation/settings/PaymentTermModel.h"

#include "features/settings/presentation/settings/PaymentTermForm.h"

namespace kiv {

PaymentTermModel::PaymentTermModel(QObject* parent)
    : QAbstractListModel(parent) {}

void PaymentTermModel::setTerms(const QList<PaymentTerm>& terms) {
    // Skips the reset, which would cost the view its selection and current row, when the very same
    // list comes again.
    if (terms.isSharedWith(m_terms))
        return;
    beginResetModel();
    m_terms = terms;
    endResetModel();
}

void PaymentTermModel::setDeleting(const QString& id, bool deleting) {
    if (deleting)
        m_deleting.insert(id);
    else
        m_deleting.remove(id);
    // The row is looked up now because it may have moved since the delete began; when the term is
    // gone, nothing is signalled.
    for (int row = 0; row < m_terms.size(); ++row) {
        if (m_terms.at(row).id == id)
            Q_EMIT dataChanged(index(row), index(row), {DeletingRole});
    }
}

int PaymentTermModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_terms.size());
}

QVariant PaymentTermModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PaymentTerm& term = m_terms.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return term.displayName;
    case SubtitleRole:
        return paymentTermSubtitle(term);
    case IdRole:
        return term.id;
    case DeletingRole:
        return m_deleting.contains(term.id);
    default:
        return {};
    }
}

} // namespace kiv
