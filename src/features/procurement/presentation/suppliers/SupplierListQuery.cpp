/*
 * Filters suppliers in memory and maps menu actions to statuses. Search texts are made apart from
 * the matching, so a caller can keep them and run only the matching when the query changes;
 * matchingSuppliers does both in one go.
 */
#include "features/procurement/presentation/suppliers/SupplierListQuery.h"

namespace kiv {

QString supplierSearchText(const Supplier& supplier) {
    QString text;
    // The 3 is for the three blanks between the four parts.
    text.reserve(supplier.name.size() + supplier.contactName.size() + supplier.email.size() +
                 supplier.phone.size() + 3);
    text.append(supplier.name)
        .append(QLatin1Char(' '))
        .append(supplier.contactName)
        .append(QLatin1Char(' '))
        .append(supplier.email)
        .append(QLatin1Char(' '))
        .append(supplier.phone);
    return text.toLower();
}

QStringList supplierSearchTexts(const QList<Supplier>& suppliers) {
    QStringList texts;
    texts.reserve(suppliers.size());
    for (const Supplier& supplier : suppliers)
        texts.append(supplierSearchText(supplier));
    return texts;
}

QList<int> matchingSupplierIndexes(const QStringList& searchTexts, const QString& query) {
    // " ACME " becomes "acme", which suits the lower-cased texts. A query with an inner blank can
    // match across two parts, such as the end of a contact name and the start of the e-mail.
    const QString q = query.trimmed().toLower();
    QList<int> kept;
    kept.reserve(q.isEmpty() ? searchTexts.size() : 0);
    for (int i = 0; i < int(searchTexts.size()); ++i) {
        if (q.isEmpty() || searchTexts[i].contains(q))
            kept.append(i);
    }
    return kept;
}

QList<Supplier> matchingSuppliers(const QList<Supplier>& suppliers, const QString& query) {
    QList<Supplier> kept;
    for (int i : matchingSupplierIndexes(supplierSearchTexts(suppliers), query))
        kept.append(suppliers[i]);
    return kept;
}

std::optional<QString> requestedSupplierStatus(const Supplier& supplier, SupplierAction action) {
    switch (action) {
    case SupplierAction::Edit:
        return std::nullopt;
    case SupplierAction::Block:
        // Asking twice toggles: "active" gives "blocked", and "blocked" gives "active".
        return supplier.status == QStringLiteral("blocked") ? QStringLiteral("active")
                                                            : QStringLiteral("blocked");
    case SupplierAction::Archive:
        return QStringLiteral("archived");
    }
    return std::nullopt;
}

} // namespace kiv
