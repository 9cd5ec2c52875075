#pragma once

#include "features/procurement/domain/Supplier.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The suppliers whose name, contact name, e-mail and phone, joined by blanks, contain the
// trimmed query without regard to case; a blank query keeps every supplier. The service's
// order stays; address, term and status are not searched.
QList<Supplier> matchingSuppliers(const QList<Supplier>& suppliers, const QString& query);

// The suppliers page's view state: its search.
struct SupplierListQuery {
    QString search;
    bool operator==(const SupplierListQuery&) const = default;
    QList<Supplier> apply(const QList<Supplier>& suppliers) const {
        return matchingSuppliers(suppliers, search);
    }
};

// What a supplier row's menu offers.
enum class SupplierAction { Edit, Block, Archive };

// The status a menu action asks for: "block" reactivates a blocked supplier and blocks any
// other (an archived one too); none for editing.
std::optional<QString> requestedSupplierStatus(const Supplier& supplier, SupplierAction action);

} // namespace kiv
