#include "features/warehouse/presentation/locations/LocationListQuery.h"

#include <QRegularExpression>

#include <algorithm>

namespace kiv {

namespace {

const QColor binFillRed(0xEF, 0x44, 0x44);
const QColor binFillAmber(0xF5, 0x9E, 0x0B);
const QColor binFillGreen(0x10, 0xB9, 0x81);

QSet<QString> binKindWords(const QSet<QString>& labels) {
    QSet<QString> words;
    for (const QString& label : labels)
        words.insert(BinLocation::kindWord(label));
    return words;
}

QSet<QString> lowerCasedLabels(const QSet<QString>& labels) {
    QSet<QString> words;
    for (const QString& label : labels)
        words.insert(label.toLower());
    return words;
}

} // namespace

LocationSearchIndex LocationSearchIndex::of(const QList<BinLocation>& bins) {
    LocationSearchIndex index;
    index.texts.reserve(bins.size());
    index.kinds.reserve(bins.size());
    index.statuses.reserve(bins.size());
    for (const BinLocation& bin : bins) {
        index.texts.append(
            (bin.qrCode + QLatin1Char(' ') + bin.code + QLatin1Char(' ') + bin.displayName())
                .toLower());
        index.kinds.append(BinLocation::kindWord(bin.kind));
        index.statuses.append(bin.status.toLower());
    }
    return index;
}

QList<int> matchingBins(const LocationSearchIndex& index, const QList<BinLocation>& bins,
                        const LocationQuery& query) {
    const QString search = query.search.trimmed().toLower();
    const LocationFilters& filters = query.filters;
    const bool anyWarehouse = filters.warehouseId == LocationFilters::allWarehouses;
    const QSet<QString> kinds = binKindWords(filters.types);
    const QSet<QString> statuses = lowerCasedLabels(filters.statuses);
    QList<int> out;
    out.reserve(bins.size());
    for (int i = 0; i < int(bins.size()); ++i) {
        if (!anyWarehouse && bins[i].warehouseId != filters.warehouseId)
            continue;
        if (!kinds.isEmpty() && !kinds.contains(index.kinds[i]))
            continue;
        if (!statuses.isEmpty() && !statuses.contains(index.statuses[i]))
            continue;
        if (!search.isEmpty() && !index.texts[i].contains(search))
            continue;
        out.append(i);
    }
    return out;
}

QList<int> matchingBins(const QList<BinLocation>& bins, const LocationQuery& query) {
    return matchingBins(LocationSearchIndex::of(bins), bins, query);
}

QString binTypeLabel(const QString& kind) {
    static const QRegularExpression separators(QStringLiteral("[_\\s]+"));
    QStringList words;
    for (const QString& piece : kind.split(separators, Qt::SkipEmptyParts))
        words.append(piece.left(1).toUpper() + piece.mid(1).toLower());
    return words.join(QLatin1Char(' '));
}

QString binStatusLabel(const QString& status) {
    return status.left(1).toUpper() + status.mid(1).toLower();
}

BinFill binFill(const BinLocation& bin) {
    const double ratio =
        bin.maxCapacity == 0 ? 0.0 : std::clamp(bin.itemCount / bin.maxCapacity, 0.0, 1.0);
    BinFill fill;
    // A negative capacity or count is no fill; a NaN from the service neither.
    fill.ratio = ratio == ratio ? ratio : 0.0;
    fill.percent = int(std::lround(fill.ratio * 100));
    fill.colour = fill.ratio > 0.9 ? binFillRed : fill.ratio > 0.6 ? binFillAmber : binFillGreen;
    return fill;
}

QString binLabelId(const BinLocation& bin) {
    if (!bin.qrCode.isEmpty())
        return bin.qrCode;
    return QStringLiteral("BIN-%1-%2").arg(bin.warehouseId, bin.code);
}

} // namespace kiv
