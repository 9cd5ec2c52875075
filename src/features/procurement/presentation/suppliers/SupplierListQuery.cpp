#include "features/procurement/presentation/suppliers/SupplierListQuery.h"

namespace kiv {

QList<Supplier> matchingSuppliers(const QList<Supplier>& suppliers, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return suppliers;
    QList<Supplier> kept;
    QString text;
    for (const Supplier& supplier : suppliers) {
        text.clear();
        text.append(supplier.name)
            .append(QLatin1Char(' '))
            .append(supplier.contactName)
            .append(QLatin1Char(' '))
            .append(supplier.email)
            .append(QLatin1Char(' '))
            .append(supplier.phone);
        if (text.contains(q, Qt::CaseInsensitive))
            kept.append(supplier);
    }
    return kept;
}

std::optional<QString> requestedSupplierStatus(const Supplier& supplier, SupplierAction action) {
    switch (action) {
    case SupplierAction::Edit:
        return std::nullopt;
    case SupplierAction::Block:
        return supplier.status == QStringLiteral("blocked") ? QStringLiteral("active")
                                                            : QStringLiteral("blocked");
    case SupplierAction::Archive:
        return QStringLiteral("archived");
    }
    return std::nullopt;
}

} // namespace kiv
