#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/procurement/domain/Supplier.h"
#include "features/procurement/presentation/suppliers/SupplierListQuery.h"

#include <QList>

#include <functional>

namespace kiv {

// One row of the suppliers table.
struct SupplierRow {
    Supplier supplier = {};
    bool busy = false; // a status change of this supplier is on its way, or writes wait
    bool operator==(const SupplierRow&) const = default;
};

using SupplierActionHandler = std::function<void(const Supplier&, SupplierAction)>;

// Supplier, Primary contact, Phone, Terms / Status and Actions (the row menu).
QList<StickyTableColumn<SupplierRow>> supplierColumns(SupplierActionHandler onAction);

} // namespace kiv
