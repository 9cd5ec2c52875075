/*
 * Holds the wording and widget names of the map as QString constants, so code that shows a text
 * and code that checks it read the same object. Texts with %1, %2 or %3 are patterns to be filled
 * through QString::arg; LayoutMapRules.cpp fills the tile patterns. Being inline, each constant is
 * one object for the whole program, however many sources include the header.
 */
#pragma once

#include <QString>

// Texts and object names of the warehouse layout map, shared with its tests.
namespace kiv::layoutmap {

inline const QString title = QStringLiteral("Warehouse Layout");
inline const QString subtitle =
    QStringLiteral("Find stock, balance space, and guide picking from one operational map.");
inline const QString warehouseLabel = QStringLiteral("Warehouse");
inline const QString searchLabel = QStringLiteral("Scan or find bin QR");
// A sample code in capitals; searchKey lower-cases what is typed, so capitals do not matter to the
// search.
inline const QString searchHint = QStringLiteral("e.g. BIN-PNH-HUB-B1");
inline const QString spaceLabel = QStringLiteral("Space");
inline const QString pickingLabel = QStringLiteral("Picking");
inline const QString findLabel = QStringLiteral("Find");
// The shown word has a z where the constant and its object name have an s, so a text search for
// one misses the other.
inline const QString utilisedLabel = QStringLiteral("Utilized");
inline const QString openCapacityLabel = QStringLiteral("Open capacity");
inline const QString pressureLabel = QStringLiteral("Pressure bins");
inline const QString receivingCaption = QStringLiteral("RECEIVING / PUT-AWAY");
inline const QString dispatchCaption = QStringLiteral("DISPATCH / STAGING");
// The sentence itself; noMatchLabel further down is an object name.
inline const QString noMatch = QStringLiteral("No bin or product matches this search.");
inline const QString editTooltip = QStringLiteral("Edit layout positions");
inline const QString finishTooltip = QStringLiteral("Finish layout editing");
inline const QString zoomInTooltip = QStringLiteral("Zoom In");
inline const QString zoomOutTooltip = QStringLiteral("Zoom Out");
// A fixed text with no place to fill, so it does not follow the current scale.
inline const QString resetZoomLabel = QStringLiteral("100%");
// The wording says the tile is already back, so it holds true once the old position is restored.
inline const QString positionNotSaved =
    QStringLiteral("The bin's position could not be saved; it is back where it was.");

// Tiles.
inline const QString percent = QStringLiteral("%1%");
// tileFootnote fills in the pick sequence, then the bin's kind.
inline const QString pickLine = QStringLiteral("Pick %1 | %2");
inline const QString availableForPlacement = QStringLiteral("Available for placement");
// The first product's name, then how many more there are: three products give "+2".
inline const QString moreProducts = QStringLiteral("%1 +%2");

// Side panel.
inline const QString spaceOpportunities = QStringLiteral("Space opportunities");
inline const QString operationalInsights = QStringLiteral("Operational insights");
inline const QString nearCapacity = QStringLiteral("%1 bins near capacity");
inline const QString moveReserve = QStringLiteral("Move reserve stock before receiving.");
inline const QString noPressure = QStringLiteral("No immediate pressure.");
inline const QString lowFill = QStringLiteral("%1 low-fill bins");
inline const QString lowFillText =
    QStringLiteral("Useful candidates for put-away or consolidation.");
inline const QString scanTitle = QStringLiteral("Scan to confirm location");
inline const QString scanText =
    QStringLiteral("Select any bin to inspect its QR identity and product records.");
// Names the fields that searchTextOf joins; a field added or dropped there changes what this
// sentence should list.
inline const QString searchNote =
    QStringLiteral("Search narrows the map to a product, SKU, bin, or QR label.");
inline const QString unitsLine = QStringLiteral("%1 / %2 units");
// Three places, one more than the tile's pickLine, so the two patterns are not interchangeable.
inline const QString pickDetail = QStringLiteral("Pick %1 | %2 | %3");
inline const QString qrLine = QStringLiteral("QR: %1");
inline const QString unassigned = QStringLiteral("Unassigned");
inline const QString productsHeading = QStringLiteral("Products in this bin");
inline const QString noStock = QStringLiteral("No linked stock records.");
// Give both values to one arg call, so a "%2" inside the first is not filled by the second.
inline const QString productRow = QStringLiteral("• %1 (%2)");
inline const QString panelNote = QStringLiteral(
    "Use this panel to verify a scan, assess capacity, or decide where replenishment should go.");

// Object names.
inline const QString page = QStringLiteral("WarehouseLayoutScreen");
// Object names are matched exactly, capitals included, by findChild and style sheets, so a changed
// one must change wherever it is spelled out.
inline const QString warehouseChoice = QStringLiteral("layoutWarehouse");
inline const QString searchField = QStringLiteral("layoutSearch");
inline const QString modeChoice = QStringLiteral("layoutMode");
inline const QString utilisedTile = QStringLiteral("layoutUtilised");
inline const QString openCapacityTile = QStringLiteral("layoutOpenCapacity");
inline const QString pressureTile = QStringLiteral("layoutPressure");
inline const QString map = QStringLiteral("layoutMap");
inline const QString noMatchLabel = QStringLiteral("layoutNoMatch");
inline const QString sidePanel = QStringLiteral("layoutSidePanel");
inline const QString editButton = QStringLiteral("layoutEdit");
inline const QString zoomInButton = QStringLiteral("layoutZoomIn");
inline const QString resetZoomButton = QStringLiteral("layoutResetZoom");
inline const QString zoomOutButton = QStringLiteral("layoutZoomOut");
// One name for each LayoutMode value, in the enum's order. The third reads "finding" while its
// label is "Find", so a name cannot be made by lower-casing the label.
inline const QString modeSpace = QStringLiteral("space");
inline const QString modePicking = QStringLiteral("picking");
inline const QString modeFinding = QStringLiteral("finding");

} // namespace kiv::layoutmap
