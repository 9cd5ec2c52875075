#pragma once

#include "features/settings/data/PaymentTerm.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

namespace kiv {

// The payment terms in list order, as the settings page lists them.
class PaymentTermModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        SubtitleRole = Qt::UserRole + 1,
        IdRole,
        DeletingRole, // a delete of the term is under way
    };

    explicit PaymentTermModel(QObject* parent = nullptr);

    void setTerms(const QList<PaymentTerm>& terms);
    const QList<PaymentTerm>& terms() const { return m_terms; }
    const PaymentTerm& termAt(int row) const { return m_terms.at(row); }

    void setDeleting(const QString& id, bool deleting);
    bool isDeleting(const QString& id) const { return m_deleting.contains(id); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<PaymentTerm> m_terms;
    QSet<QString> m_deleting;
};

} // namespace kiv
