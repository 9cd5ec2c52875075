/*
 * Turns bin, stock and product records into what a warehouse map shows: tile positions, colours,
 * texts, search matches, grid lines and totals. Nothing is remembered between calls. For a search,
 * the lists from productsOfBins feed searchTextOf, and matchingBins compares those texts with a
 * key from searchKey. Results are tied to bins by index, so bins, product lists and search texts
 * must keep one order. The product lists hold pointers into the caller's catalog, which must
 * outlive them unchanged.
 */
#include "features/warehouse/presentation/layout/LayoutMapRules.h"

#include "core/theme/StatusPalette.h"
#include "features/warehouse/presentation/layout/LayoutMapTexts.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace kiv::layoutmap {

namespace {

// std::clamp hands NaN back as it is, because every comparison with NaN is false; callers pass
// values through here first.
double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// The two overloads let one template read a list of bins or a list of pointers without copying a
// bin. A pointer must not be null, as it is dereferenced unchecked.
const BinLocation& binOf(const BinLocation& bin) {
    return bin;
}

const BinLocation& binOf(const BinLocation* bin) {
    return *bin;
}

// Lower case as QString::toLower gives it; a text of ASCII letters only is changed in place.
QString lowered(QString text) {
    // The whole text is scanned before any letter changes, so toLower still gets the untouched
    // original when a character beyond ASCII turns up.
    QChar* at = text.data();
    QChar* const end = at + text.size();
    for (QChar* c = at; c != end; ++c)
        if (c->unicode() >= 0x80)
            return text.toLower();
    for (; at != end; ++at)
        if (at->unicode() >= u'A' && at->unicode() <= u'Z')
            *at = QChar(at->unicode() + (u'a' - u'A'));
    return text;
}

template <typename Bins>
QList<QList<const Product*>> productsOf(const Bins& bins, const QList<StockLevel>& stockLevels,
                                        const QList<Product>& products) {
    // Sized before the early return, so even with no stock or products the caller can index the
    // result by bin.
    QList<QList<const Product*>> out(bins.size());
    if (bins.isEmpty() || stockLevels.isEmpty() || products.isEmpty())
        return out;
    // Keyed by views into the lists, which outlive the tables: no id is copied.
    QHash<QStringView, qsizetype> binIndex;
    binIndex.reserve(bins.size());
    // Bins without an id stay out of the table, so a stock level with an empty location matches
    // none.
    for (qsizetype i = 0; i < bins.size(); ++i)
        if (const QString& id = binOf(bins[i]).id; !id.isEmpty())
            binIndex.insert(id, i);
    QHash<QStringView, qsizetype> productIndex;
    productIndex.reserve(products.size());
    for (qsizetype i = products.size() - 1; i >= 0; --i)
        productIndex.insert(products[i].id, i); // the first of a repeated id wins
    // (bin, product) pairs in one list, sorted: each bin's products together, in the catalog's
    // order.
    std::vector<std::pair<qsizetype, qsizetype>> found;
    // A stock level adds at most one pair, so this room is enough.
    found.reserve(size_t(stockLevels.size()));
    for (const StockLevel& level : stockLevels) {
        const auto bin = binIndex.constFind(level.stockLocationId);
        if (bin == binIndex.cend())
            continue;
        const auto product = productIndex.constFind(level.productId);
        if (product != productIndex.cend())
            found.emplace_back(*bin, *product);
    }
    // Several stock levels may name the same product in the same bin. Sorting puts equal pairs
    // side by side, which std::unique needs. Pairs (1,4), (0,2), (1,4), (1,0) become (0,2), (1,0),
    // (1,4), so bin 1 lists products 0 and 4.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // Each round takes the run of pairs that share a bin. The inner loop passes at least the pair
    // at first, so the walk moves on every time.
    for (size_t first = 0; first < found.size();) {
        size_t last = first;
        while (last < found.size() && found[last].first == found[first].first)
            ++last;
        QList<const Product*>& list = out[found[first].first];
        list.reserve(qsizetype(last - first));
        for (size_t k = first; k < last; ++k)
            list.append(&products[found[k].second]);
        first = last;
    }
    return out;
}

template <typename Bins> LayoutFigures figuresOfBins(const Bins& bins) {
    LayoutFigures figures;
    for (const auto& each : bins) {
        const BinLocation& bin = binOf(each);
        // A capacity of 0 or below, or one that is no number, holds nothing.
        if (std::isfinite(bin.maxCapacity) && bin.maxCapacity > 0)
            figures.capacity += bin.maxCapacity;
        // Counted whatever the capacity is, so a bin without capacity still adds to the used
        // total.
        if (std::isfinite(bin.itemCount))
            figures.used += bin.itemCount;
        figures.pressureBins += isPressureBin(bin) ? 1 : 0;
        figures.lowFillBins += isLowFillBin(bin) ? 1 : 0;
    }
    return figures;
}

// Keeps a scale free of the drift of repeated steps (1.0 + 0.2 five times is 2.0, not
// 2.0000000000000004).
double tidyScale(double scale) {
    return std::round(std::clamp(scale, minScale, maxScale) * 1e6) / 1e6;
}

} // namespace

// An infinite value shows 0 like NaN, since finiteOr replaces it before the clamp. Halves round
// away from zero: 84.5 gives "85".
QString wholeNumberText(double value) {
    // llround is undefined past the 64-bit range: such values show its edge instead.
    constexpr double edge = 9.2e18;
    return QString::number(std::llround(std::clamp(finiteOr(value, 0), -edge, edge)));
}

// One coordinate other than 0 is enough: (0, 40) counts as placed.
bool isPlaced(const BinLocation& bin) {
    if (!std::isfinite(bin.mapX) || !std::isfinite(bin.mapY))
        return false;
    return bin.mapX != 0 || bin.mapY != 0;
}

// Index 5 is column 1, row 1, so (360, 300); a negative index takes the first slot.
QPointF automaticSlot(int index) {
    const int i = std::max(0, index);
    return {double(i % 4) * 260 + 100, double(i / 4) * 180 + 120};
}

// An automatic slot is not clamped: index 40 falls in row 10 at y = 1920, below maxTileY, and
// floorRect then grows to hold it.
QPointF tilePosition(const BinLocation& bin, int index) {
    if (!isPlaced(bin))
        return automaticSlot(index);
    return clampToCanvas({bin.mapX, bin.mapY});
}

QPointF clampToCanvas(QPointF position) {
    return {std::clamp(finiteOr(position.x(), 0), 0.0, maxTileX),
            std::clamp(finiteOr(position.y(), 0), 0.0, maxTileY)};
}

QPointF snappedDrop(QPointF draft) {
    const QPointF inside = clampToCanvas(draft);
    return clampToCanvas({std::round(inside.x() / gridStep) * gridStep,
                          std::round(inside.y() / gridStep) * gridStep});
}

// Starts from the canvas, so the floor never gets smaller than it; tiles further out push the
// right and bottom edges. An index-40 tile at y = 1920 makes the height 2040.
QRectF floorRect(const QList<QPointF>& positions) {
    double right = canvasWidth;
    double bottom = canvasHeight;
    for (const QPointF& p : positions) {
        right = std::max(right, p.x() + tileWidth);
        bottom = std::max(bottom, p.y() + tileHeight);
    }
    return {0, 0, right, bottom};
}

// At or above the largest scale the value comes back unchanged, and one that is not finite resets
// to 1.0. From 2.4 a step gives 2.6, which tidyScale holds at 2.5.
double zoomedIn(double scale) {
    if (!std::isfinite(scale) || scale >= maxScale)
        return std::isfinite(scale) ? scale : 1.0;
    return tidyScale(scale + zoomStep);
}

double zoomedOut(double scale) {
    if (!std::isfinite(scale) || scale <= minScale)
        return std::isfinite(scale) ? scale : 1.0;
    return tidyScale(scale - zoomStep);
}

// Multiplying makes turns add up: two turns of 120 zoom as much as one of 240, until a limit or
// rounding steps in. A turn of 120 scales by about 1.197, and -120 undoes it.
double wheelZoomed(double scale, int angleDelta) {
    if (!std::isfinite(scale) || scale <= 0)
        return 1.0;
    return tidyScale(scale * std::pow(1.0015, double(angleDelta)));
}

double fillRatio(const BinLocation& bin) {
    if (!std::isfinite(bin.maxCapacity) || bin.maxCapacity <= 0 || !std::isfinite(bin.itemCount))
        return 0;
    return std::clamp(bin.itemCount / bin.maxCapacity, 0.0, 1.0);
}

// Space and Finding share the fill colours. The highest limit is tested first. The 0.85 here
// equals the one in isPressureBin, so outside Picking the red tiles are the pressure bins; change
// both together.
QColor tileColour(LayoutMode mode, const BinLocation& bin) {
    if (mode == LayoutMode::Picking)
        return bin.pickSequence != 0 ? QColor(0x1A73E8) : StatusPalette::slate();
    const double fill = fillRatio(bin);
    if (fill >= 0.85)
        return StatusPalette::red();
    if (fill >= 0.6)
        return StatusPalette::amber();
    return StatusPalette::green();
}

QString fillPercentText(const BinLocation& bin) {
    return percent.arg(wholeNumberText(fillRatio(bin) * 100));
}

QString tileFootnote(LayoutMode mode, const BinLocation& bin,
                     const QList<const Product*>& products) {
    if (mode == LayoutMode::Picking)
        return pickLine.arg(bin.pickSequence).arg(bin.kind);
    if (products.isEmpty())
        return availableForPlacement;
    if (products.size() == 1)
        return products.first()->name;
    // Both values go in with one arg call, so a "%2" inside a product name is not taken for a
    // place to fill. Three products show the first name and "+2".
    return moreProducts.arg(products.first()->name, QString::number(products.size() - 1));
}

QList<QList<const Product*>> productsOfBins(const QList<BinLocation>& bins,
                                            const QList<StockLevel>& stockLevels,
                                            const QList<Product>& products) {
    return productsOf(bins, stockLevels, products);
}

QList<QList<const Product*>> productsOfBins(const QList<const BinLocation*>& bins,
                                            const QList<StockLevel>& stockLevels,
                                            const QList<Product>& products) {
    return productsOf(bins, stockLevels, products);
}

// Spaces keep the end of one field from running into the start of the next; the 2 in each length
// counts them.
QString searchTextOf(const BinLocation& bin, const QList<const Product*>& products) {
    const QString name = bin.displayName();
    qsizetype length = name.size() + bin.code.size() + bin.qrCode.size() + 2;
    for (const Product* product : products)
        length += product->name.size() + product->sku.size() + 2;
    QString text;
    text.reserve(length);
    text += name % u' ' % bin.code % u' ' % bin.qrCode;
    for (const Product* product : products)
        text += u' ' % product->name % u' ' % product->sku;
    return lowered(std::move(text));
}

QString searchKey(const QString& typed) {
    return typed.trimmed().toLower();
}

// The comparison is case-sensitive, so the key must come from searchKey and the texts from
// searchTextOf, both lower-cased. Indices come out ascending.
QList<int> matchingBins(const QList<QString>& searchTexts, const QString& key) {
    QList<int> out;
    out.reserve(searchTexts.size());
    for (qsizetype i = 0; i < searchTexts.size(); ++i)
        if (key.isEmpty() || searchTexts[i].contains(key))
            out.append(int(i));
    return out;
}

QList<int> allBins(int count) {
    QList<int> out(std::max(0, count));
    std::iota(out.begin(), out.end(), 0);
    return out;
}

// Divides without fillRatio's clamp; an overfull bin counts too, and 85 of 100 is just enough.
bool isPressureBin(const BinLocation& bin) {
    return std::isfinite(bin.maxCapacity) && bin.maxCapacity > 0 && std::isfinite(bin.itemCount) &&
           bin.itemCount / bin.maxCapacity >= 0.85;
}

// Unlike the pressure test this one asks for an active status. An empty active bin with capacity
// counts; 35 of 100 does not.
bool isLowFillBin(const BinLocation& bin) {
    return bin.status.compare(QStringLiteral("active"), Qt::CaseInsensitive) == 0 &&
           std::isfinite(bin.maxCapacity) && bin.maxCapacity > 0 && std::isfinite(bin.itemCount) &&
           bin.itemCount / bin.maxCapacity < 0.35;
}

LayoutFigures figuresOf(const QList<BinLocation>& bins) {
    return figuresOfBins(bins);
}

LayoutFigures figuresOf(const QList<const BinLocation*>& bins) {
    return figuresOfBins(bins);
}

// The sum holds positive capacities alone, so 0 means no bin had one, and the test avoids dividing
// by it. The share is not capped: 120 used of 100 shows "120%".
QString LayoutFigures::utilisedText() const {
    if (capacity == 0)
        return percent.arg(0);
    return percent.arg(wholeNumberText(used / capacity * 100));
}

QString LayoutFigures::openCapacityText() const {
    return wholeNumberText(std::max(0.0, capacity - used));
}

QString LayoutFigures::pressureText() const {
    return QString::number(pressureBins);
}

// The limit of 20000 spacings bounds the list when the spacing is tiny.
QList<double> gridLinePositions(double translation, double spacing, double extent) {
    if (!std::isfinite(spacing) || spacing <= 0 || !std::isfinite(translation) ||
        !std::isfinite(extent) || extent < 0 || extent / spacing > 20000)
        return {};
    // fmod keeps the sign of the translation, so a negative remainder is moved up by one spacing.
    // Translation -30 with spacing 20 gives -10, then 10; up to extent 50 the lines are 10, 30 and
    // 50.
    double first = std::fmod(translation, spacing);
    if (first < 0)
        first += spacing;
    QList<double> lines;
    lines.reserve(qsizetype(extent / spacing) + 2);
    for (double at = first; at <= extent; at += spacing)
        lines.append(at);
    return lines;
}

} // namespace kiv::layoutmap
