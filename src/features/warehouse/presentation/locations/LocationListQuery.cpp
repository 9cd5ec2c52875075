#include "features/warehouse/presentation/locations/LocationListQuery.h"

#include "core/utils/VectorState.h"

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

// A word already in lower case is shared, not copied: most bins of a store spell it so.
QString lowerWord(const QString& word) {
    return word.isLower() ? word : word.toLower();
}

// Lower-cases text in place. The codes and names of a store are nearly always plain ASCII,
// whose capitals are turned by their code alone; QString::toLower looks every character up in
// the Unicode tables, which made it most of a whole list's indexing. Text with any other
// character goes through it (the ASCII part already lowered stays as it is).
void lowerInPlace(QString& text) {
    char16_t* c = reinterpret_cast<char16_t*>(text.data());
    char16_t* const end = c + text.size();
    for (; c != end; ++c) {
        if (*c >= 0x80) {
            text = std::move(text).toLower();
            return;
        }
        if (*c >= u'A' && *c <= u'Z')
            *c = char16_t(*c + (u'a' - u'A'));
    }
}

void appendEntry(LocationSearchIndex& index, const BinLocation& bin) {
    // "<qr code> <code> <display name>", built in one buffer and lower-cased in place.
    QString text;
    text.reserve(bin.qrCode.size() + 2 * bin.code.size() + bin.zone.size() + bin.aisle.size() +
                 bin.rack.size() + 14);
    text.append(bin.qrCode).append(QLatin1Char(' ')).append(bin.code).append(QLatin1Char(' '));
    bin.appendDisplayName(text);
    lowerInPlace(text);
    index.texts.append(std::move(text));
    const bool plainKind = bin.kind.isLower() && !bin.kind.contains(QLatin1Char(' '));
    index.kinds.append(plainKind ? bin.kind : BinLocation::kindWord(bin.kind));
    index.statuses.append(lowerWord(bin.status));
}

bool sameText(const QString& a, const QString& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

// Copies of one bin share every text the index reads, so comparing buffers suffices.
bool sameIndexedBin(const BinLocation& a, const BinLocation& b) {
    return sameText(a.id, b.id) && sameText(a.qrCode, b.qrCode) && sameText(a.code, b.code) &&
           sameText(a.zone, b.zone) && sameText(a.aisle, b.aisle) && sameText(a.rack, b.rack) &&
           sameText(a.kind, b.kind) && sameText(a.status, b.status);
}

// How far ahead a bin is looked for: the gap left by the bins a bulk delete removed.
constexpr qsizetype lookAhead = 64;

} // namespace

LocationSearchIndex LocationSearchIndex::of(const QList<BinLocation>& bins) {
    // The index's copies and case folding run as plain SSE code: with the vector registers'
    // upper halves left in use (a fill of Qt's, a hash inside Qt Core), a whole list took twice as
    // long.
    clearUpperVectorState();
    LocationSearchIndex index;
    index.texts.reserve(bins.size());
    index.kinds.reserve(bins.size());
    index.statuses.reserve(bins.size());
    for (const BinLocation& bin : bins)
        appendEntry(index, bin);
    return index;
}

LocationSearchIndex LocationSearchIndex::updated(const LocationSearchIndex& previous,
                                                 const QList<BinLocation>& before,
                                                 const QList<BinLocation>& after) {
    LocationIndexBuilder builder(previous, before, after);
    builder.advance(after.size());
    return builder.take();
}

LocationIndexBuilder::LocationIndexBuilder(LocationSearchIndex previous, QList<BinLocation> before,
                                           QList<BinLocation> after)
    : m_previous(std::move(previous))
    , m_before(std::move(before))
    , m_after(std::move(after)) {
    // An index that is not before's has nothing to give.
    if (m_previous.texts.size() != m_before.size()) {
        m_previous = {};
        m_before = {};
    }
    m_index.texts.reserve(m_after.size());
    m_index.kinds.reserve(m_after.size());
    m_index.statuses.reserve(m_after.size());
}

bool LocationIndexBuilder::advance(qsizetype count) {
    clearUpperVectorState(); // as of() does
    const qsizetype from = m_index.texts.size();
    const qsizetype end = from + std::clamp<qsizetype>(count, 0, m_after.size() - from);
    for (qsizetype at = m_index.texts.size(); at < end; ++at) {
        const BinLocation& bin = std::as_const(m_after)[at];
        qsizetype found = -1;
        for (qsizetype k = m_next; k < m_before.size() && k < m_next + lookAhead; ++k) {
            if (sameIndexedBin(std::as_const(m_before)[k], bin)) {
                found = k;
                break;
            }
        }
        if (found < 0) {
            appendEntry(m_index, bin);
            continue;
        }
        m_index.texts.append(m_previous.texts[found]);
        m_index.kinds.append(m_previous.kinds[found]);
        m_index.statuses.append(m_previous.statuses[found]);
        m_next = found + 1;
    }
    return done();
}

bool LocationQuery::readsIndex() const {
    return !search.trimmed().isEmpty() || !filters.types.isEmpty() || !filters.statuses.isEmpty();
}

QList<int> matchingBins(const LocationSearchIndex& index, const QList<BinLocation>& bins,
                        const LocationQuery& query) {
    const QString search = query.search.trimmed().toLower();
    const LocationFilters& filters = query.filters;
    const bool anyWarehouse = filters.warehouseId == LocationFilters::allWarehouses;
    const QSet<QString> kinds = binKindWords(filters.types);
    const QSet<QString> statuses = lowerCasedLabels(filters.statuses);
    clearUpperVectorState(); // as of() does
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
