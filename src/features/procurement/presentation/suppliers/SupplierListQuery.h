#pragma once

#include "features/procurement/domain/Supplier.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// What the search looks in: the name, contact name, e-mail and phone, joined by blanks and
// lower-cased. Address, term and status are not searched.
QString supplierSearchText(const Supplier& supplier);
QStringList supplierSearchTexts(const QList<Supplier>& suppliers);

// The indexes of the texts that contain the trimmed, lower-cased query, in order; a blank
// query keeps every one.
QList<int> matchingSupplierIndexes(const QStringList& searchTexts, const QString& query);

// The suppliers the query keeps, in the service's order.
QList<Supplier> matchingSuppliers(const QList<Supplier>& suppliers, const QString& query);

// What a supplier row's menu offers.
enum class SupplierAction { Edit, Block, Archive };

// The status a menu action asks for: "block" reactivates a blocked supplier and blocks any
// other (an archived one too); none for editing.
std::optional<QString> requestedSupplierStatus(const Supplier& supplier, SupplierAction action);

} // namespace kiv
