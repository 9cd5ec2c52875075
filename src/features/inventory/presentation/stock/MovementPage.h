#pragma once

#include "core/widgets/TablePaging.h"
#include "features/inventory/domain/InventoryRecords.h"

#include <QList>
#include <QString>

namespace kiv::stocklevels {

// The rows of one page of the movements of one type, and where that page lies.
struct MovementPage {
    QList<StockMovement> rows;
    TablePaging paging; // clamped into the pages that exist
    int total = 0;      // movements of the type in the whole list
    int pageCount = 1;

    bool operator==(const MovementPage&) const = default;
};

// The movements whose type label is type, in list order, and the page of them that paging
// asks for after clamping it.
MovementPage movementTypePage(const QList<StockMovement>& movements, const QString& type,
                              const TablePaging& paging);

} // namespace kiv::stocklevels
