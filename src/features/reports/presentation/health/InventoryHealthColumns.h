/*
 * Gathers what the health report page is made of: its wording, its row sizes, a description of
 * each tab and the column list for each kind of line. HealthReportTab takes the slug, the empty
 * text and the object names from a Tab, and its make function takes the matching columns.
 * cellTextsOf reads a line's cells back as plain texts through those same columns.
 */
#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/reports/data/InventoryHealthProviders.h"
#include "features/reports/domain/CountVarianceReportLine.h"
#include "features/reports/domain/ExpiryReportLine.h"
#include "features/reports/domain/LotTraceReportLine.h"
#include "features/reports/domain/ReplenishmentReportLine.h"
#include "features/reports/domain/SerialTraceReportLine.h"
#include "features/reports/domain/StockAgingLine.h"

#include <QList>
#include <QString>

namespace kiv {

// The texts and object names of the health report page, for the page and its tests.
namespace inventoryhealth {
inline const QString title = QStringLiteral("Inventory Health");
inline const QString subtitle =
    QStringLiteral("Ledger-derived stock activity age and lot expiry exposure.");
inline const QString exportLabel = QStringLiteral("Export CSV");
inline const QString failureTitle = QStringLiteral("Report could not be loaded");
inline const QString tabBar = QStringLiteral("inventoryHealthTabs");
inline const QString noInboundEvidence = QStringLiteral("No inbound evidence");
inline const QString allStore = QStringLiteral("All store");
inline const QString notLinked = QStringLiteral("Not linked");
inline const QString noCurrentLocation = QStringLiteral("No current location");
// Both heights are passed to makePlainReportTable by HealthReportTab::make, so a change here
// reaches each tab built that way.
inline constexpr int headerHeight = 56;
inline constexpr int rowHeight = 48;

// One tab: its report's slug, label and icon, its empty text and the prefix of its object
// names (prefix + "Tab", "ExportButton", "Table", and those of ReportStateView).
struct Tab {
    // HealthReportTab sends this with exportRequested, which tells the receiver which report to
    // export.
    QString slug;
    QString label;
    QString icon;
    QString emptyText;
    // With "stockAging" the export button is named "stockAgingExportButton" and the table
    // "stockAgingTable", so changing a prefix renames those objects.
    QString prefix;
};

// The values are positional: slug, label, icon, empty text, prefix. All five are strings, so two
// swapped by mistake would still compile.
inline const Tab stockAging{
    healthslug::stockAging, QStringLiteral("Stock aging"), QStringLiteral("schedule"),
    QStringLiteral("No on-hand stock is available."), QStringLiteral("stockAging")};
inline const Tab expiry{healthslug::expiry, QStringLiteral("Expiry"), QStringLiteral("calendar"),
                        QStringLiteral("No dated lot stock is available."),
                        QStringLiteral("expiry")};
inline const Tab countVariance{
    healthslug::countVariances, QStringLiteral("Count variance"), QStringLiteral("checklist"),
    QStringLiteral("No counted variances are available."), QStringLiteral("countVariance")};
inline const Tab replenishment{
    healthslug::replenishment, QStringLiteral("Replenishment"), QStringLiteral("swap-horiz"),
    QStringLiteral("No replenishment work is available."), QStringLiteral("replenishment")};
inline const Tab lotTrace{
    healthslug::lotTrace, QStringLiteral("Lot trace"), QStringLiteral("qr-code"),
    QStringLiteral("No store-reachable lot history is available."), QStringLiteral("lotTrace")};
inline const Tab serialTrace{healthslug::serialTrace, QStringLiteral("Serial trace"),
                             QStringLiteral("sell"),
                             QStringLiteral("No store-reachable serial history is available."),
                             QStringLiteral("serialTrace")};
} // namespace inventoryhealth

// Each call builds a new list, which the caller owns and can move into a table.
QList<StickyTableColumn<StockAgingLine>> stockAgingColumns();
QList<StickyTableColumn<ExpiryReportLine>> expiryColumns();
QList<StickyTableColumn<CountVarianceReportLine>> countVarianceColumns();
QList<StickyTableColumn<ReplenishmentReportLine>> replenishmentColumns();
QList<StickyTableColumn<LotTraceReportLine>> lotTraceColumns();
QList<StickyTableColumn<SerialTraceReportLine>> serialTraceColumns();

// The texts of a line's cells by those columns, in their order.
template <class Line>
QStringList cellTextsOf(const QList<StickyTableColumn<Line>>& columns, const Line& line) {
    // Uses the columns' own cellBuilder, so fallback wording is included. A stock aging line gives
    // six texts with the quantity at index 3; an empty column list gives an empty result.
    QStringList texts;
    for (const auto& column : columns)
        texts << column.cellBuilder(line).text();
    return texts;
}

} // namespace kiv
