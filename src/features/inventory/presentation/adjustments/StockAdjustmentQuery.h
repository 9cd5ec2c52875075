#pragma once

#include "core/widgets/TablePaging.h"
#include "features/inventory/domain/InventoryRecords.h"
#include "features/inventory/presentation/stock/MovementPage.h"
#include "features/inventory/presentation/stock/StockDialogs.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv::stockadjustment {

// The movement type label the page lists.
inline const QString manualAdjustmentType = QStringLiteral("Manual Adjustment");

// The rows of one page of the manual adjustments, and where that page lies.
using AdjustmentPage = stocklevels::MovementPage;

// The movements of type "Manual Adjustment", in list order, and the page of them that paging
// asks for after clamping it.
AdjustmentPage adjustmentPage(const QList<StockMovement>& movements, const TablePaging& paging);

// Why "New Adjustment" cannot be pressed; none when products and warehouses exist.
std::optional<QString> adjustmentBlocker(bool hasProducts, bool hasWarehouses);

// The dialog's readers are the stock pages' shared ones.
using stockdialog::adjustmentAmount;
using stockdialog::manualReference;

} // namespace kiv::stockadjustment
