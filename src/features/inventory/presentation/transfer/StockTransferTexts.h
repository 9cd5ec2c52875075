/*
 * Holds the wording and widget object names of the stock transfer page as inline constants, so
 * that every source including them shares one object for each. The screen uses the titles and
 * names, while the row code uses the column labels and cell fragments.
 */
#pragma once

#include <QString>

namespace kiv::stocktransfer {

// What the stock transfer page shows, in one place for the page and its tests.
namespace text {
inline const QString title = QStringLiteral("Stock Transfers");
inline const QString subtitle = QStringLiteral("Move stock between warehouse locations.");
inline const QString newTransfer = QStringLiteral("New Transfer");
inline const QString empty = QStringLiteral("No stock transfers executed.");
inline const QString dateColumn = QStringLiteral("Date");
inline const QString productColumn = QStringLiteral("Product");
inline const QString routeColumn = QStringLiteral("From → To");
inline const QString referenceColumn = QStringLiteral("Reference");
inline const QString quantityColumn = QStringLiteral("Quantity");
inline const QString notesColumn = QStringLiteral("Notes");
inline const QString unknownProduct = QStringLiteral("Unknown product");
inline const QString noWarehouse = QStringLiteral("-");
// Carries its own spaces, as the two warehouse codes are joined to it directly.
inline const QString routeArrow = QStringLiteral(" → ");
// The leading space separates it from the number: 12 becomes "12 units".
inline const QString units = QStringLiteral(" units");
} // namespace text

namespace name {
inline const QString screen = QStringLiteral("StockTransferScreen");
// The table, empty and pager names below repeat this prefix in full, so they must change with it.
inline const QString prefix = QStringLiteral("transfers");
inline const QString newTransfer = QStringLiteral("newTransferButton");
inline const QString table = QStringLiteral("transfersTable");
inline const QString empty = QStringLiteral("transfersEmpty");
inline const QString pager = QStringLiteral("transfersPager");
} // namespace name

} // namespace kiv::stocktransfer
