#pragma once

#include "features/catalog/domain/Product.h"
#include "features/inventory/domain/InventoryRecords.h"
#include "features/warehouse/domain/BinLocation.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// The layout map's rules without a widget: where a tile goes, how a drop snaps, how the zoom
// steps, how a tile is coloured and labelled, which products a bin lists, what a search
// finds and the figures of a warehouse.
namespace kiv::layoutmap {

enum class LayoutMode { Space, Picking, Finding };

inline constexpr double canvasWidth = 3000;
inline constexpr double canvasHeight = 2000;
inline constexpr double tileWidth = 200;
inline constexpr double tileHeight = 120;
inline constexpr double gridStep = 20;
// The furthest a tile's top-left corner goes while it stays inside the canvas.
inline constexpr double maxTileX = canvasWidth - tileWidth;
inline constexpr double maxTileY = canvasHeight - tileHeight;
inline constexpr double minScale = 0.4;
inline constexpr double maxScale = 2.5;
inline constexpr double zoomStep = 0.2;
// How far the view pans beyond the floor's edges, in canvas units.
inline constexpr double panMargin = 1000;

inline QRectF canvasRect() {
    return {0, 0, canvasWidth, canvasHeight};
}

// A bin at (0, 0) is not placed; neither is one with a position that is not a finite number.
bool isPlaced(const BinLocation& bin);
// The automatic slot of the index-th visible bin: four across, 260 apart, rows 180 apart.
QPointF automaticSlot(int index);
// Where the bin's tile lies when it is the index-th visible bin: its stored position kept
// inside the canvas, or its automatic slot.
QPointF tilePosition(const BinLocation& bin, int index);
// The top-left corner kept inside the canvas (a non-finite coordinate becomes 0).
QPointF clampToCanvas(QPointF position);
// A drop: on the 20-unit grid (halves away from zero), then inside the canvas.
QPointF snappedDrop(QPointF draft);
// The area that holds the canvas and every tile placed at these positions.
QRectF floorRect(const QList<QPointF>& positions);

double zoomedIn(double scale);
double zoomedOut(double scale);
// The wheel's zoom: eighths of a degree turned, kept within the scales.
double wheelZoomed(double scale, int angleDelta);

// itemCount / maxCapacity within 0 … 1; 0 without a positive capacity.
double fillRatio(const BinLocation& bin);
// Rounded to a whole number; NaN shows 0 and values beyond 9.2e18 that bound.
QString wholeNumberText(double value);
QColor tileColour(LayoutMode mode, const BinLocation& bin);
// "85%".
QString fillPercentText(const BinLocation& bin);
// The tile's bottom line: the pick line, "Available for placement", or the products.
QString tileFootnote(LayoutMode mode, const BinLocation& bin,
                     const QList<const Product*>& products);

// Each bin's products: those whose stock levels name the bin as their stock location, in the
// catalog's order, each once.
QList<QList<const Product*>> productsOfBins(const QList<BinLocation>& bins,
                                            const QList<StockLevel>& stockLevels,
                                            const QList<Product>& products);
QList<QList<const Product*>> productsOfBins(const QList<const BinLocation*>& bins,
                                            const QList<StockLevel>& stockLevels,
                                            const QList<Product>& products);
// The lower-case text a search looks in: display name, code, QR code, products' names and SKUs.
QString searchTextOf(const BinLocation& bin, const QList<const Product*>& products);
// The search text as the map compares it: trimmed and lower-cased.
QString searchKey(const QString& typed);
// The indices of the bins whose search texts contain key; all without a key.
QList<int> matchingBins(const QList<QString>& searchTexts, const QString& key);
// 0 … count - 1: every bin, as no search narrows them.
QList<int> allBins(int count);

struct LayoutFigures {
    double capacity = 0;
    double used = 0;
    int pressureBins = 0;
    int lowFillBins = 0;

    QString utilisedText() const;
    QString openCapacityText() const;
    QString pressureText() const;
    bool operator==(const LayoutFigures&) const = default;
};
bool isPressureBin(const BinLocation& bin);
bool isLowFillBin(const BinLocation& bin);
LayoutFigures figuresOf(const QList<BinLocation>& bins);
LayoutFigures figuresOf(const QList<const BinLocation*>& bins);

// Where the background grid's lines fall on one axis of the map area: from the translation
// modulo the spacing, every spacing up to extent. None for a spacing that is not a positive
// finite number, or one that would draw more lines than pixels.
QList<double> gridLinePositions(double translation, double spacing, double extent);

} // namespace kiv::layoutmap
