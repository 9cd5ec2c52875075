#pragma once

#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/Supplier.h"
#include "features/settings/data/PaymentTerm.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// The order-wide choices of the new purchase order form. The term is held by display name.
struct OrderFormChoices {
    std::optional<QString> supplierId = {};
    std::optional<QString> term = {};
    std::optional<QString> warehouseId = {};

    bool operator==(const OrderFormChoices&) const = default;
};

// One line as typed.
struct OrderFormLine {
    QString productId = {};
    QString quantity = {};
    QString unitCost = {};
};

// The display names of the active terms, in the list's order.
QStringList activeTermNames(const QList<PaymentTerm>& terms);

// Fills what is missing as the lists arrive: the first supplier with its default term, an
// active term (the supplier's default when active, else the first active one), the first
// warehouse. A choice that is set and still offered is kept; one no longer offered is made
// afresh.
OrderFormChoices withOrderDefaults(OrderFormChoices choices, const QList<Supplier>& suppliers,
                                   const QList<PaymentTerm>& terms,
                                   const QList<WarehouseLocation>& warehouses);

// A supplier chosen by hand brings its default term, replacing the one chosen before.
OrderFormChoices withSupplierChosen(OrderFormChoices choices, const Supplier& supplier);

// The sum of quantity times unit cost over the lines.
Money orderFormTotal(const QList<OrderFormLine>& lines);

// The draft order the form sends; the term's id is the first term of that name, active or not,
// and none when no term has it.
PurchaseOrder draftOrderOf(const OrderFormChoices& choices, const QList<OrderFormLine>& lines,
                           const QDateTime& expectedDelivery, const QString& notes,
                           const QList<PaymentTerm>& terms, qint64 epochMs, int year);

} // namespace kiv
