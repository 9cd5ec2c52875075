#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/reports/domain/InventoryValuationLine.h"

#include <QList>
#include <QString>

namespace kiv {

// The texts and object names of the valuation page, for the page and its tests.
namespace inventoryreport {
inline const QString title = QStringLiteral("Inventory Valuation");
inline const QString subtitle =
    QStringLiteral("Ledger-derived quantities and weighted functional-currency cost.");
inline const QString exportLabel = QStringLiteral("Export CSV");
inline const QString failureTitle = QStringLiteral("Inventory valuation could not be loaded");
inline const QString emptyText = QStringLiteral("No valued inventory is available.");
inline const QString objectPrefix = QStringLiteral("inventoryReport");
inline const QString exportButton = QStringLiteral("inventoryReportExportButton");
inline const QString table = QStringLiteral("inventoryReportTable");
inline constexpr int headerHeight = 56;
inline constexpr int rowHeight = 48;
} // namespace inventoryreport

// Product, SKU, Variant, Quantity, Weighted cost and Value, each resizable from 72 to 280.
QList<StickyTableColumn<InventoryValuationLine>> inventoryValuationColumns();

} // namespace kiv
