/*
 * Collects the texts the adjustments page shows and the object names its widgets carry, split into
 * the namespaces text and name. Some identifiers, such as newAdjustment and empty, exist in both,
 * so code that uses them has to qualify them. What belongs to the dialog is not written again but
 * refers to the shared stock dialog's constants, so a change there also shows here. The variables
 * are inline, which gives the program one object for each, however many sources include the
 * header.
 */
#pragma once

#include "features/inventory/presentation/stock/StockDialogTexts.h"

#include <QString>

namespace kiv::stockadjustment {

// What the stock adjustments page shows and says, in one place for the page and its tests.
namespace text {
inline const QString title = QStringLiteral("Stock Adjustments");
inline const QString subtitle = QStringLiteral("Record manual inventory adjustments.");
inline const QString newAdjustment = QStringLiteral("New Adjustment");
// Meant for a list known to be empty; after a failed load the page shows the error strip instead.
inline const QString empty = QStringLiteral("No manual adjustments recorded.");
inline const QString loadFailed = QStringLiteral("Adjustments could not be loaded");
// The three reasons adjustmentBlocker chooses from. The page shows the chosen one as the button's
// tooltip and passes the same rule to the dialog.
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
// Stands in when a movement's product id is not in the catalog list, so its row still appears.
inline const QString unknownProduct = QStringLiteral("Unknown Product");
inline const QString unknownWarehouse = QStringLiteral("Unknown");
// Means the movement names no warehouse at all, while "Unknown" above means it names one that is
// not in the list.
inline const QString noWarehouse = QStringLiteral("-");

// The dialog is the stock pages' shared one.
inline const QString& dialogTitle = stockdialog::text::adjustmentTitle;
using stockdialog::text::adjust;
using stockdialog::text::amountField;
using stockdialog::text::cancel;
using stockdialog::text::draftQueued;
using stockdialog::text::draftQueuedUnconfirmed;
using stockdialog::text::fieldRequired;
using stockdialog::text::nonZeroAmount;
using stockdialog::text::productField;
using stockdialog::text::reasonField;
using stockdialog::text::submitted;
using stockdialog::text::warehouseField;
} // namespace text

namespace name {
// Set with setObjectName, by which Qt can find a widget; changing one breaks lookups and style
// rules that use the old name.
inline const QString screen = QStringLiteral("StockAdjustmentScreen");
inline const QString newAdjustment = QStringLiteral("newAdjustmentButton");
inline const QString table = QStringLiteral("adjustmentsTable");
inline const QString pager = QStringLiteral("adjustmentsPager");
inline const QString empty = QStringLiteral("adjustmentsEmpty");
inline const QString errorStrip = QStringLiteral("adjustmentsErrorStrip");
// References, not copies, because the shared constants have other names here; those that keep
// their name come in through using declarations.
inline const QString& dialog = stockdialog::name::adjustmentDialog;
inline const QString& product = stockdialog::name::adjustmentProduct;
inline const QString& warehouse = stockdialog::name::adjustmentWarehouse;
using stockdialog::name::adjust;
using stockdialog::name::amount;
using stockdialog::name::reason;
inline const QString& cancel = stockdialog::name::adjustmentCancel;
} // namespace name

} // namespace kiv::stockadjustment
