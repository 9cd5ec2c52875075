#pragma once

#include <QString>

namespace kiv::stockadjustment {

// What the stock adjustments page shows and says, in one place for the page and its tests.
namespace text {
inline const QString title = QStringLiteral("Stock Adjustments");
inline const QString subtitle = QStringLiteral("Record manual inventory adjustments.");
inline const QString newAdjustment = QStringLiteral("New Adjustment");
inline const QString empty = QStringLiteral("No manual adjustments recorded.");
inline const QString needProductAndWarehouse =
    QStringLiteral("Create a product and warehouse before recording a stock adjustment.");
inline const QString needProduct =
    QStringLiteral("Create a product before recording a stock adjustment.");
inline const QString needWarehouse =
    QStringLiteral("Create a warehouse before recording a stock adjustment.");

inline const QString dateColumn = QStringLiteral("Date");
inline const QString productColumn = QStringLiteral("Product");
inline const QString warehouseColumn = QStringLiteral("Warehouse");
inline const QString referenceColumn = QStringLiteral("Reference");
inline const QString quantityColumn = QStringLiteral("Qty Change");
inline const QString reasonColumn = QStringLiteral("Reason");
inline const QString unknownProduct = QStringLiteral("Unknown Product");
inline const QString unknownWarehouse = QStringLiteral("Unknown");
inline const QString noWarehouse = QStringLiteral("-");

inline const QString dialogTitle = QStringLiteral("Add Manual Stock Adjustment");
inline const QString productField = QStringLiteral("Select Product");
inline const QString warehouseField = QStringLiteral("Select Warehouse");
inline const QString amountField = QStringLiteral("Adjustment Amount (e.g. -5, 10)*");
inline const QString reasonField = QStringLiteral("Reason / Notes*");
inline const QString fieldRequired = QStringLiteral("Field required");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString adjust = QStringLiteral("Adjust Stock");

inline const QString nonZeroAmount = QStringLiteral("Enter a non-zero adjustment amount.");
inline const QString submitted =
    QStringLiteral("Stock adjustment submitted for approval. Stock has not changed yet.");
inline const QString draftQueued =
    QStringLiteral("Adjustment draft queued. Inventory was not posted.");
} // namespace text

namespace name {
inline const QString screen = QStringLiteral("StockAdjustmentScreen");
inline const QString newAdjustment = QStringLiteral("newAdjustmentButton");
inline const QString table = QStringLiteral("adjustmentsTable");
inline const QString pager = QStringLiteral("adjustmentsPager");
inline const QString empty = QStringLiteral("adjustmentsEmpty");
inline const QString dialog = QStringLiteral("adjustmentDialog");
inline const QString product = QStringLiteral("adjustmentProduct");
inline const QString warehouse = QStringLiteral("adjustmentWarehouse");
inline const QString amount = QStringLiteral("adjustmentAmount");
inline const QString reason = QStringLiteral("adjustmentReason");
inline const QString adjust = QStringLiteral("adjustStockButton");
inline const QString cancel = QStringLiteral("adjustmentCancelButton");
} // namespace name

} // namespace kiv::stockadjustment
