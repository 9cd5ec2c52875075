/*
 * Holds the dashboard's wording, widget object names, grid measures and accent colours in one
 * namespace, so that the widgets and whatever looks them up share a single spelling. The constants
 * are inline, which gives the program one instance of each however many sources include the
 * header. DashboardScreen draws its header, failure title and object names from here.
 */
#pragma once

#include "core/widgets/TileGrid.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kiv::dashboardtexts {

inline const QString title = QStringLiteral("Inventory Dashboard");
inline const QString subtitle =
    QStringLiteral("Ledger-derived inventory metrics for the selected store.");
inline const QString exportLabel = QStringLiteral("Export valuation PDF");
inline const QString failureTitle = QStringLiteral("Dashboard metrics could not be loaded");
inline const QString productsLabel = QStringLiteral("Products with stock");
inline const QString onHandLabel = QStringLiteral("On hand");
inline const QString availableLabel = QStringLiteral("Available");
// A template for QString::arg: %1 gives way to the reserved amount, so the placeholder has to
// survive a change of wording.
inline const QString reservedCaption = QStringLiteral("%1 reserved");
inline const QString lowStockLabel = QStringLiteral("Low-stock products");
inline const QString valuationTitle = QStringLiteral("Inventory valuation by functional currency");
inline const QString valuationLine =
    QStringLiteral("Derived from immutable receipt and movement cost evidence.");
inline const QString noValuation = QStringLiteral("No valued inventory is available");

// From here to valuationRow the texts are identifiers, not wording: findChild and style sheet
// selectors match object names exactly, so a changed one silently stops matching.
inline const QString objectPrefix = QStringLiteral("dashboard");
inline const QString exportButton = QStringLiteral("dashboardExportButton");
inline const QString refreshIndicator = QStringLiteral("dashboardRefreshIndicator");
inline const QString metricGrid = QStringLiteral("dashboardMetricGrid");
inline const QString valuationCard = QStringLiteral("dashboardValuationCard");
inline const QString valuationRow = QStringLiteral("dashboardValuationRow");

// Columns by the width the page leaves the grid: 1 below 650, 2 below 1100, else 4.
inline const QList<TileBreakpoint> gridBreakpoints = {{0, 1}, {650, 2}, {1100, 4}};
inline constexpr int gridSpacing = 16;
// Width to height of every metric cell.
inline constexpr double cellAspectRatio = 2.2;

// The accents give no alpha, so QColor makes them fully opaque.
inline const QColor productsAccent = QColor(0x1A, 0x73, 0xE8);
inline const QColor onHandAccent = QColor(0x3B, 0x82, 0xF6);
inline const QColor availableAccent = QColor(0x10, 0xB9, 0x81);
inline const QColor lowStockAccent = QColor(0xF5, 0x9E, 0x0B);

} // namespace kiv::dashboardtexts
