#pragma once

#include "core/widgets/TablePaging.h"
#include "features/inventory/domain/InventoryRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv::stockadjustment {

// The movement type label the page lists.
inline const QString manualAdjustmentType = QStringLiteral("Manual Adjustment");

// The rows of one page of the manual adjustments, and where that page lies.
struct AdjustmentPage {
    QList<StockMovement> rows;
    TablePaging paging; // clamped into the pages that exist
    int total = 0;      // manual adjustments in the whole list
    int pageCount = 1;

    bool operator==(const AdjustmentPage&) const = default;
};

// The movements of type "Manual Adjustment", in list order, and the page of them that paging
// asks for after clamping it.
AdjustmentPage adjustmentPage(const QList<StockMovement>& movements, const TablePaging& paging);

// Why "New Adjustment" cannot be pressed; none when products and warehouses exist.
std::optional<QString> adjustmentBlocker(bool hasProducts, bool hasWarehouses);

// The typed amount as a signed quantity; none when it does not read as a finite number other
// than zero ("0", "-0", "abc", blanks).
std::optional<double> adjustmentAmount(const QString& typed);

// "MAN-" and the milliseconds since the Unix epoch.
QString manualReference(qint64 epochMilliseconds);

} // namespace kiv::stockadjustment
