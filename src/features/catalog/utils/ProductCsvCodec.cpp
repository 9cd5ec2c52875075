#include "features/catalog/utils/ProductCsvCodec.h"

#include "core/utils/DecimalText.h"
#include "core/utils/TextBlocks.h"
#include "core/utils/VectorState.h"
#include "features/catalog/domain/ProductIdentifierRules.h"
#include "features/catalog/utils/CsvRecordReader.h"

#include <QHash>
#include <QStringTokenizer>
#include <QStringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace kiv {

namespace {

const QChar quote = QLatin1Char('"');
const QString noName; // the brand or supplier of a row whose cell is empty
constexpr size_t largePageBytes = size_t(2) << 20;

// Fixed-point text with the given decimals, halves rounded away from zero ("NaN" for a value
// that is not a number). The C library rounds an exact half to even, so halves are found and
// rounded here: a value is an exact half at `decimals` places when it is an odd multiple of
// 2^-(decimals + 1), and then it has exactly decimals + 1 places, the last a 5.
QString fixedText(double value, int decimals) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[400]; // the largest double has 309 integer digits
    const double scaled = std::ldexp(value, decimals + 1);
    const bool half = std::isfinite(scaled) && std::trunc(scaled) == scaled &&
                      std::fmod(std::fabs(scaled), 2.0) == 1.0;
    if (!half) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::fixed, decimals);
        return QString::fromLatin1(buffer, end.ptr - buffer);
    }
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                   decimals + 1);
    QByteArray digits(buffer, end.ptr - buffer - 1); // without the final 5
    if (digits.endsWith('.'))
        digits.chop(1);
    // Add one unit in the last place to the magnitude, carrying leftwards.
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
        char& d = digits[i];
        if (d == '.')
            continue;
        if (d < '0' || d > '9')
            break; // the sign
        if (d != '9') {
            ++d;
            break;
        }
        d = '0';
    }
    if (i < 0 || digits[i] == '-')
        digits.insert(i + 1, '1');
    return QString::fromLatin1(digits);
}

bool isBlank(QStringView cell) {
    return std::all_of(cell.begin(), cell.end(), [](QChar c) { return c.isSpace(); });
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Hashes of texts as they read in lower case: ASCII text is lowered on the fly, any other
// text through QString::toLower, so that both ways give the same hash for the same key.
class LowerCaseHash {
public:
    void add(QStringView text) {
        if (isAscii(text)) {
            for (const QChar c : text) {
                const char16_t unit = c.unicode();
                addUnit(unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit);
            }
        } else {
            for (const QChar c : text.toString().toLower())
                addUnit(c.unicode());
        }
    }
    void addUnit(char16_t unit) {
        m_hash ^= unit;
        m_hash *= 0x100000001b3ull; // FNV-1a
    }
    // The hash, its bits mixed so that both halves can be used.
    quint64 value() const {
        quint64 h = m_hash;
        h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
        h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
        return h ^ (h >> 31);
    }

private:
    quint64 m_hash = 0xcbf29ce484222325ull;
};

// A slot of the table of taken SKUs.
struct Slot {
    quint32 tag = 0; // the high half of the entry's hash
    quint32 ref = 0; // the entry's reference plus one; 0 for a free slot
};

struct FreeSlots {
    size_t mappedBytes = 0; // 0 for a table from the heap
    void operator()(Slot* table) const {
#ifdef Q_OS_LINUX
        if (mappedBytes > 0) {
            munmap(table, mappedBytes);
            return;
        }
#endif
        std::free(table);
    }
};
using SlotArray = std::unique_ptr<Slot[], FreeSlots>;

// Slots zeroed by the system, without a pass that writes them. A table of large pages'
// size and more is mapped on its own, with large pages asked for: a lookup lands anywhere
// in it, and in pages of 4 KiB nearly every one also missed the address cache.
SlotArray zeroedSlots(size_t count) {
    const size_t bytes = count * sizeof(Slot);
#ifdef Q_OS_LINUX
    if (bytes >= largePageBytes) {
        void* data =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data != MAP_FAILED) {
            madvise(data, bytes, MADV_HUGEPAGE);
            return SlotArray(static_cast<Slot*>(data), FreeSlots{bytes});
        }
    }
#endif
    Slot* data = static_cast<Slot*>(std::calloc(count, sizeof(Slot)));
    if (!data)
        qBadAlloc();
    return SlotArray(data, FreeSlots{});
}

// The SKUs that isSkuTaken would find in the existing products and in the rows accepted so
// far, as a table of hashes: a whole import costs one lookup per row, not a scan of every
// product, and no SKU is copied. A hash that matches is confirmed on the texts themselves.
// A slot's place follows from the hash bits it keeps, so the table grows without reading any
// SKU again.
class TakenSkus {
public:
    // The hash of a trimmed SKU, as prefetch, contains and addAccepted take it.
    static quint64 hashOf(QStringView sku) {
        LowerCaseHash hash;
        hash.add(sku);
        return hash.value();
    }

    TakenSkus(const QList<Product>& existing, const QList<Product>& accepted,
              qsizetype expectedRows)
        : m_existing(existing)
        , m_accepted(accepted) {
        reserve(existing.size() + expectedRows);
        // One pass over the products, each read once; the SKUs only through views, so that
        // no reference count is written in memory that is only read. Each entry goes in a few
        // entries after its slot was asked for, so that the slots' reads overlap.
        Pending pending;
        for (qsizetype p = 0; p < existing.size(); ++p) {
            const Product& product = existing.at(p);
            const QStringView sku = QStringView(product.sku).trimmed();
            if (!sku.isEmpty())
                pending.add(*this, hashOf(sku), quint32(p));
            for (qsizetype v = 0; v < product.variations.size(); ++v) {
                m_variations.push_back({quint32(p), quint32(v)});
                const quint32 ref = quint32(existing.size()) + quint32(m_variations.size() - 1);
                pending.add(*this, variationHash(ref), ref);
            }
        }
        pending.flush(*this);
    }

    // Asks for the slot where a lookup of the hash starts, ahead of the lookup.
    void prefetch(quint64 hash) const { __builtin_prefetch(&m_slots[homeOf(quint32(hash >> 32))]); }

    // sku: trimmed, not empty; hash: its hashOf.
    bool contains(QStringView sku, quint64 hash) const {
        const quint32 tag = quint32(hash >> 32);
        QString key; // the lower-case SKU, made only when a hash matches
        for (size_t i = homeOf(tag);; i = (i + 1) & m_mask) {
            const Slot slot = m_slots[i];
            if (slot.ref == 0)
                return false;
            if (slot.tag != tag)
                continue;
            if (key.isNull())
                key = sku.toString().toLower();
            if (keyOf(slot.ref - 1) == key)
                return true;
        }
    }

    // The product just accepted as the index-th of the accepted list; hash: its SKU's hashOf.
    void addAccepted(qsizetype index, quint64 hash) {
        insert(hash, acceptedBase() + quint32(index));
    }

private:
    struct VariationRef {
        quint32 product;
        quint32 variation;
    };

    // The last few entries, their slots asked for and not yet written.
    class Pending {
    public:
        void add(TakenSkus& skus, quint64 hash, quint32 ref) {
            skus.prefetch(hash);
            Entry& entry = m_entries[m_count++ % m_entries.size()];
            if (m_count > m_entries.size())
                skus.insert(entry.hash, entry.ref);
            entry = {hash, ref};
        }
        void flush(TakenSkus& skus) {
            for (size_t i = m_count > m_entries.size() ? m_count - m_entries.size() : 0;
                 i < m_count; ++i) {
                const Entry& entry = m_entries[i % m_entries.size()];
                skus.insert(entry.hash, entry.ref);
            }
        }

    private:
        struct Entry {
            quint64 hash;
            quint32 ref;
        };
        std::array<Entry, 16> m_entries{};
        size_t m_count = 0;
    };

    // A reference counts the existing products, then their variations, then the accepted rows.
    quint64 variationHash(quint32 ref) const {
        const VariationRef v = m_variations[ref - quint32(m_existing.size())];
        const Product& product = m_existing.at(v.product);
        const QStringView sku = QStringView(product.sku).trimmed();
        const QStringView suffix =
            QStringView(product.variations.at(v.variation).skuSuffix).trimmed();
        LowerCaseHash hash;
        if (isAscii(sku) && isAscii(suffix)) {
            hash.add(sku);
            hash.addUnit(u'-');
            hash.add(suffix);
        } else {
            for (const QChar c : keyOf(ref)) // lowered as a whole, as the rules do
                hash.addUnit(c.unicode());
        }
        return hash.value();
    }

    quint32 acceptedBase() const {
        return quint32(m_existing.size()) + quint32(m_variations.size());
    }

    QString keyOf(quint32 ref) const {
        if (ref < quint32(m_existing.size()))
            return m_existing.at(ref).sku.trimmed().toLower();
        if (ref < acceptedBase()) {
            const VariationRef v = m_variations[ref - quint32(m_existing.size())];
            const Product& product = m_existing.at(v.product);
            return ProductIdentifierRules::variationSku(
                       product.sku, product.variations.at(v.variation).skuSuffix)
                .toLower();
        }
        return m_accepted.at(ref - acceptedBase()).sku.toLower();
    }

    // The slot where a tag's probe starts: its highest bits.
    size_t homeOf(quint32 tag) const { return size_t(tag >> m_shift) & m_mask; }

    void insert(quint64 hash, quint32 ref) {
        if ((m_count + 1) * 4 > qsizetype(m_mask + 1) * 3)
            reserve(m_count + 1);
        place({quint32(hash >> 32), ref + 1});
        ++m_count;
    }

    void place(Slot slot) {
        size_t i = homeOf(slot.tag);
        while (m_slots[i].ref != 0)
            i = (i + 1) & m_mask;
        m_slots[i] = slot;
    }

    // Room for entries (and twice as many when the table has to grow anyway) at most three
    // quarters full; the entries so far are placed again by the tags they keep.
    void reserve(qsizetype entries) {
        if (m_slots && entries * 4 <= qsizetype(m_mask + 1) * 3)
            return;
        if (m_slots)
            entries = std::max(entries, m_count * 2);
        int bits = 4;
        while ((qsizetype(1) << bits) * 3 < entries * 4 + 4)
            ++bits;
        SlotArray table = zeroedSlots(size_t(1) << bits);
        const SlotArray old = std::exchange(m_slots, std::move(table));
        const size_t oldSize = m_mask + 1;
        m_mask = (size_t(1) << bits) - 1;
        m_shift = 32 - bits;
        if (old) {
            for (size_t i = 0; i < oldSize; ++i) {
                if (old[i].ref != 0)
                    place(old[i]);
            }
        }
    }

    const QList<Product>& m_existing;
    const QList<Product>& m_accepted;
    std::vector<VariationRef> m_variations;
    SlotArray m_slots;
    size_t m_mask = 0;
    int m_shift = 28;
    qsizetype m_count = 0;
};

struct TextHash {
    using is_transparent = void;
    size_t operator()(QStringView text) const noexcept { return qHash(text); }
};
struct TextEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};
// A hash by text that is searched with a view, so a cell needs no copy to be looked up.
template <typename Value> using TextMap = std::unordered_map<QString, Value, TextHash, TextEqual>;

template <typename Value> Value valueIn(const TextMap<Value>& map, QStringView key) {
    const auto found = map.find(key);
    return found != map.end() ? found->second : Value();
}

// A lookup by lower-case key that first tries the cell as written: the entries are mostly
// written as they were named, and that finds them without making a lower-case copy. An exact
// hit gives what the lower-case key gives.
template <typename Value> class CaseFreeLookup {
public:
    void insert(const QString& key, const Value& value) {
        m_byKey.insert_or_assign(key.toLower(), value);
    }
    // After the last insert: every key as written leads to its lower-case key's value.
    void seal(const QStringList& writtenKeys) {
        for (const QString& key : writtenKeys)
            m_exact.insert_or_assign(key, valueIn(m_byKey, key.toLower()));
    }
    // The value of the key, nullptr when there is none; no copy of it is made.
    const Value* find(QStringView key) const {
        if (const auto exact = m_exact.find(key); exact != m_exact.end())
            return &exact->second;
        const auto found = m_byKey.find(key.toString().toLower());
        return found != m_byKey.end() ? &found->second : nullptr;
    }

private:
    TextMap<Value> m_byKey;
    TextMap<Value> m_exact;
};

// Names (trimmed, when not empty) by their lower-case form.
CaseFreeLookup<QString> namesByKey(const QStringList& names) {
    CaseFreeLookup<QString> found;
    QStringList written;
    for (const QString& name : names) {
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty()) {
            found.insert(trimmed, trimmed);
            written.append(trimmed);
        }
    }
    found.seal(written);
    return found;
}

// Values worked out from a cell's text, kept for the first texts seen: a text repeated over
// many rows (a unit, a list of categories) is worked out once and its value shared.
template <typename Value> class CellMemo {
public:
    const Value* find(QStringView cell) const {
        const auto found = m_values.find(cell);
        return found != m_values.end() ? &found->second : nullptr;
    }
    void keep(QStringView cell, const Value& value) {
        if (m_values.size() < limit)
            m_values.emplace(cell.toString(), value);
    }

private:
    static constexpr size_t limit = 512;
    TextMap<Value> m_values;
};

// The status code of a status cell (0 active, 1 draft, 2 archived), -1 for another word.
int statusCode(QStringView cell) {
    // The words as written need no lower-case copy.
    if (cell.isEmpty() || cell == QLatin1String("Active"))
        return 0;
    if (cell == QLatin1String("Draft"))
        return 1;
    if (cell == QLatin1String("Archived"))
        return 2;
    const QString key = cell.toString().toLower();
    if (key == QLatin1String("active"))
        return 0;
    if (key == QLatin1String("draft"))
        return 1;
    if (key == QLatin1String("archived"))
        return 2;
    return -1;
}

// Asks for large pages for the whole 2 MiB pieces of a large block that is about to be
// filled: where a first-touched 4 KiB page is dear (virtual machines), writing a hundred
// thousand products otherwise costs more in page faults than in work. Only a hint.
void adviseLargePages([[maybe_unused]] void* data, [[maybe_unused]] size_t bytes) {
#ifdef Q_OS_LINUX
    constexpr quintptr large = largePageBytes;
    const quintptr begin = (quintptr(data) + large - 1) & ~(large - 1);
    const quintptr end = (quintptr(data) + bytes) & ~(large - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// How many products are likely to come, without reading the whole text twice: the lines that
// hold something, counted over the text's first stretch and scaled to its length with an eighth
// more (all of a short text is counted, blank lines left out); never more than a large import
// holds, so that a file of line breaks alone cannot ask for gigabytes. The list grows past the
// guess when a file has more.
qsizetype expectedRowsOf(QStringView text) {
    constexpr qsizetype largestGuess = 1 << 17;
    constexpr qsizetype sampleChars = 1 << 15;
    qsizetype rows = 0;
    qsizetype lineStart = 0;
    qsizetype at = text.indexOf(QLatin1Char('\n'));
    for (; at >= 0 && lineStart < sampleChars; at = text.indexOf(QLatin1Char('\n'), at + 1)) {
        const QStringView line = text.sliced(lineStart, at - lineStart);
        if (std::any_of(line.begin(), line.end(), [](QChar c) { return !c.isSpace(); }))
            ++rows;
        lineStart = at + 1;
    }
    if (at < 0)
        return std::min(rows, largestGuess); // every line break counted
    const double scaled = double(rows) * double(text.size()) / double(lineStart) * 1.125;
    return qsizetype(std::min(scaled, double(largestGuess)));
}

// The column index of each header key, -1 when the header lacks it.
struct Columns {
    int name = -1;
    int sku = -1;
    int barcode = -1;
    int description = -1;
    int categories = -1;
    int price = -1;
    int cost = -1;
    int lowThreshold = -1;
    int criticalThreshold = -1;
    int status = -1;
    int brand = -1;
    int supplier = -1;
    int supplierSku = -1;
    int manufacturerPartNumber = -1;
    int unit = -1;

    explicit Columns(const QHash<QString, int>& keys) {
        const auto at = [&](const char* key) { return keys.value(QLatin1String(key), -1); };
        name = at("name");
        sku = at("sku");
        barcode = at("barcode");
        description = at("description");
        categories = at("categories");
        price = at("price");
        cost = at("cost");
        lowThreshold = at("low threshold");
        criticalThreshold = at("critical threshold");
        status = at("status");
        brand = at("brand");
        supplier = at("supplier");
        supplierSku = at("supplier sku");
        manufacturerPartNumber = at("manufacturer part number");
        unit = at("unit");
    }
};

// Header keys by column: the first byte-order mark of each cell removed, trimmed, lower case;
// of two equal keys the later column wins.
QHash<QString, int> headerKeys(const QStringList& header) {
    QHash<QString, int> keys;
    for (int i = 0; i < header.size(); ++i) {
        QString cell = header.at(i);
        if (const qsizetype mark = cell.indexOf(QChar(0xFEFF)); mark >= 0)
            cell.remove(mark, 1);
        keys.insert(cell.trimmed().toLower(), i);
    }
    return keys;
}

// The row checks of one import, with the lookups they share.
class RowReader {
public:
    RowReader(const QStringList& brandNames, const QStringList& supplierNames,
              const QList<Category>& categories, const QList<Product>& existing,
              ProductCsvImportResult& result, qsizetype expectedRows, const QDateTime& now)
        : m_brands(namesByKey(brandNames))
        , m_suppliers(namesByKey(supplierNames))
        , m_taken(existing, result.products, expectedRows)
        , m_result(result)
        , m_now(now)
        , m_idPrefix(QStringLiteral("import-%1-").arg(now.toMSecsSinceEpoch())) {
        for (const Category& category : categories) {
            if (category.isActive)
                m_active.append(&category);
        }
        // Ids go in after all names, so an id wins over an equal name.
        QStringList written;
        for (const Category* category : m_active) {
            m_categories.insert(category->name, category);
            written.append(category->name);
        }
        for (const Category* category : m_active) {
            m_categories.insert(category->id, category);
            written.append(category->id);
        }
        m_categories.seal(written);
    }

    // The product of record i, or the message that refuses it; neither for a blank record.
    void read(const CsvRecordReader& record, int i, const Columns& columns) {
        bool blank = true;
        for (qsizetype c = 0; c < record.size() && blank; ++c)
            blank = isBlank(record.cell(c));
        if (blank)
            return;
        const auto cell = [&](int column) { return record.cell(column).trimmed(); };
        const auto row = [i] { return QString::number(i + 1); };
        const auto refuse = [&](const QString& message) { m_result.errors.append(message); };

        const QStringView name = cell(columns.name);
        const QStringView sku = cell(columns.sku);
        // The slot of the SKU is asked for now, to arrive while the numbers are read.
        const quint64 skuHash = TakenSkus::hashOf(sku);
        m_taken.prefetch(skuHash);
        const std::optional<double> price = parseDecimal(cell(columns.price));
        const std::optional<double> cost = parseDecimal(cell(columns.cost));
        if (name.isEmpty() || sku.isEmpty() || !price || !cost)
            return refuse(QStringLiteral("Row %1 needs a name, SKU, price, and cost.").arg(row()));
        if (*price < 0 || *cost < 0)
            return refuse(QStringLiteral("Row %1 price and cost cannot be negative.").arg(row()));
        if (m_taken.contains(sku, skuHash))
            return refuse(QStringLiteral("Row %1 uses a SKU that already exists: %2.")
                              .arg(row(), sku.toString()));

        const QStringView categoryCell = cell(columns.categories);
        QStringList categoryIds;
        if (const QStringList* known = m_categoryLists.find(categoryCell)) {
            categoryIds = *known;
        } else {
            for (const QStringView part : categoryCell.tokenize(QLatin1Char('|'))) {
                const QStringView wanted = part.trimmed();
                if (wanted.isEmpty())
                    continue;
                const Category* const* found = m_categories.find(wanted);
                const Category* category = found ? *found : nullptr;
                if (!category)
                    return refuse(QStringLiteral("Row %1 has an unknown or inactive category: %2.")
                                      .arg(row(), wanted.toString()));
                if (!categoryIds.contains(category->id))
                    categoryIds.append(category->id);
            }
            if (categoryIds.isEmpty()) {
                if (m_active.isEmpty())
                    return refuse(
                        QStringLiteral(
                            "Row %1 cannot be imported because no active category exists.")
                            .arg(row()));
                categoryIds.append(m_active.first()->id);
            }
            m_categoryLists.keep(categoryCell, categoryIds);
        }

        const QStringView brandCell = cell(columns.brand);
        const QString* brand = brandCell.isEmpty() ? &noName : m_brands.find(brandCell);
        if (!brand)
            return refuse(QStringLiteral("Row %1 has an unknown or inactive brand: %2.")
                              .arg(row(), brandCell.toString()));
        const QStringView supplierCell = cell(columns.supplier);
        const QString* supplier = supplierCell.isEmpty() ? &noName : m_suppliers.find(supplierCell);
        if (!supplier)
            return refuse(QStringLiteral("Row %1 has an unknown or inactive supplier: %2.")
                              .arg(row(), supplierCell.toString()));

        const QStringView statusCell = cell(columns.status);
        const int status = statusCode(statusCell);
        if (status < 0)
            return refuse(QStringLiteral("Row %1 has an invalid status: %2.")
                              .arg(row(), statusCell.toString()));

        const auto threshold = [&](int column) -> std::optional<double> {
            const QStringView text = cell(column);
            return text.isEmpty() ? std::optional<double>(0) : parseDecimal(text);
        };
        const std::optional<double> low = threshold(columns.lowThreshold);
        const std::optional<double> critical = threshold(columns.criticalThreshold);
        if (!low || !critical || *low < 0 || *critical < 0)
            return refuse(
                QStringLiteral("Row %1 low and critical thresholds must be non-negative numbers.")
                    .arg(row()));
        if (*critical > *low)
            return refuse(
                QStringLiteral("Row %1 critical threshold cannot exceed the low threshold.")
                    .arg(row()));

        const QStringView unitCell = cell(columns.unit);
        QString unit;
        if (const QString* known = m_units.find(unitCell)) {
            unit = *known;
        } else {
            unit = unitCell.toString();
            m_units.keep(unitCell, unit);
        }

        // The list's memory a few rows ahead is asked for now: a product fills some ten cache
        // lines of memory not touched before, and the processor's own prefetching stops at the
        // end of each 4 KiB page.
        constexpr qsizetype rowsAhead = 12;
        if (const qsizetype ahead = m_result.products.size() + rowsAhead;
            ahead < m_result.products.capacity()) {
            const char* slot = reinterpret_cast<const char*>(m_result.products.constData() + ahead);
            for (size_t line = 0; line < sizeof(Product) + 64; line += 64)
                __builtin_prefetch(slot + line, 1);
        }
        // The product is made in its place in the list. The creation time is given, so no
        // row pays for working out the default one.
        m_result.products.append(Product{
            .id = importId(i),
            .name = m_texts.text(name),
            .sku = m_texts.text(sku),
            .barcode = m_texts.text(cell(columns.barcode)),
            .description = m_texts.text(cell(columns.description)),
            .primaryCategoryId = categoryIds.constFirst(),
            .categoryIds = std::move(categoryIds),
            .brandName = *brand,
            .unitName = std::move(unit),
            .price = *price,
            .cost = *cost,
            .lowThreshold = *low,
            .criticalThreshold = *critical,
            .supplierName = *supplier,
            .supplierSku = m_texts.text(cell(columns.supplierSku)),
            .manufacturerPartNumber = m_texts.text(cell(columns.manufacturerPartNumber)),
            .attributes = m_attributes[status],
            .createdAt = m_now,
        });
        m_taken.addAccepted(m_result.products.size() - 1, skuHash);
    }

private:
    // "import-", the import's epoch milliseconds, "-" and i.
    QString importId(int i) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
        char16_t wide[16];
        std::copy(digits, end, wide);
        return m_texts.joined({m_idPrefix, QStringView(wide, end - digits)});
    }

    // The texts of the accepted rows: a few large blocks instead of seven allocations a row,
    // which at a hundred thousand rows mostly waited in malloc's slow paths.
    StringBlocks m_texts;

    CaseFreeLookup<QString> m_brands;
    CaseFreeLookup<QString> m_suppliers;
    QList<const Category*> m_active;
    CaseFreeLookup<const Category*> m_categories;
    // The ids of a Categories cell and the text of a Unit cell, shared by the rows that
    // repeat the cell.
    CellMemo<QStringList> m_categoryLists;
    CellMemo<QString> m_units;
    // The attributes of an accepted row, by status: shared by all rows of that status.
    const ProductAttributes m_attributes[3] = {
        {{QStringLiteral("Status"), QStringLiteral("Active")},
         {QStringLiteral("Created"), QStringLiteral("CSV import")}},
        {{QStringLiteral("Status"), QStringLiteral("Draft")},
         {QStringLiteral("Created"), QStringLiteral("CSV import")}},
        {{QStringLiteral("Status"), QStringLiteral("Archived")},
         {QStringLiteral("Created"), QStringLiteral("CSV import")}},
    };
    TakenSkus m_taken;
    ProductCsvImportResult& m_result;
    QDateTime m_now;
    QString m_idPrefix;
};

} // namespace

const QStringList& ProductCsvCodec::headers() {
    static const QStringList names{
        QStringLiteral("Name"),
        QStringLiteral("SKU"),
        QStringLiteral("Barcode"),
        QStringLiteral("Description"),
        QStringLiteral("Categories"),
        QStringLiteral("Price"),
        QStringLiteral("Cost"),
        QStringLiteral("Low Threshold"),
        QStringLiteral("Critical Threshold"),
        QStringLiteral("Status"),
        QStringLiteral("Brand"),
        QStringLiteral("Supplier"),
        QStringLiteral("Supplier SKU"),
        QStringLiteral("Manufacturer Part Number"),
        QStringLiteral("Unit"),
    };
    return names;
}

QString ProductCsvCodec::templateText() {
    return headers().join(QLatin1Char(',')) + QLatin1Char('\n');
}

QString ProductCsvCodec::encode(const QList<Product>& products, const QList<Category>& categories) {
    QHash<QString, QString> names;
    for (const Category& category : categories)
        names.insert(category.id, category.name);
    QString text = templateText();
    for (const Product& product : products) {
        const QStringList ids = product.categoryIds.isEmpty()
                                    ? QStringList{product.primaryCategoryId}
                                    : product.categoryIds;
        QStringList shown;
        for (const QString& id : ids) {
            if (const QString name = names.value(id, id); !name.isEmpty())
                shown.append(name);
        }
        const QString status = product.attributes.contains(QStringLiteral("Status"))
                                   ? product.attributes.value(QStringLiteral("Status"))
                                   : QStringLiteral("Active");
        const QStringList cells{
            product.name,
            product.sku,
            product.barcode,
            product.shortDescription.isEmpty() ? product.description : product.shortDescription,
            shown.join(QStringLiteral(" | ")),
            fixedText(product.price, 2),
            fixedText(product.cost, 2),
            fixedText(product.lowThreshold, 0),
            fixedText(product.criticalThreshold, 0),
            status,
            product.brandName,
            product.supplierName,
            product.supplierSku,
            product.manufacturerPartNumber,
            product.unitName,
        };
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                text += QLatin1Char(',');
            text += escape(cells.at(c));
        }
        text += QLatin1Char('\n');
    }
    return text;
}

ProductCsvImportResult
ProductCsvCodec::decode(const QStringList& brandNames, const QStringList& supplierNames,
                        const QList<Category>& categories, const QString& text,
                        const QList<Product>& existingProducts, const QDateTime& now) {
    ProductCsvImportResult result;
    CsvRecordReader records(text);
    if (!records.next()) {
        result.errors.append(QStringLiteral("Paste a CSV header and at least one product row."));
        return result;
    }

    const QHash<QString, int> keys = headerKeys(records.cells());
    QStringList missing;
    for (const char* required : {"name", "sku", "price", "cost"}) {
        if (!keys.contains(QLatin1String(required)))
            missing.append(QLatin1String(required));
    }
    if (!missing.isEmpty()) {
        while (records.next())
            ++result.rowCount;
        const QString list = missing.join(QStringLiteral(", "));
        result.errors.append(missing.size() == 1
                                 ? QStringLiteral("Missing required column: %1.").arg(list)
                                 : QStringLiteral("Missing required columns: %1.").arg(list));
        return result;
    }

    const Columns columns(keys);
    // What ran before on this thread may have left the upper halves of the vector registers in
    // use (a fill of Qt's, a hash inside Qt Core). Every copy and every number of the rows would
    // wait on them (a third of the decode's time), so they are cleared once, before the rows.
    clearUpperVectorState();
    const qsizetype expectedRows = expectedRowsOf(text);
    result.products.reserve(expectedRows);
    adviseLargePages(result.products.data(), size_t(expectedRows) * sizeof(Product));
    RowReader reader(brandNames, supplierNames, categories, existingProducts, result, expectedRows,
                     now);
    while (records.next())
        reader.read(records, ++result.rowCount, columns);
    return result;
}

QString ProductCsvCodec::escape(const QString& cell) {
    QString doubled = cell;
    doubled.replace(quote, QStringLiteral("\"\""));
    return quote + doubled + quote;
}

QList<QStringList> ProductCsvCodec::parseRows(const QString& text) {
    QList<QStringList> records;
    CsvRecordReader reader(text);
    while (reader.next())
        records.append(reader.cells());
    return records;
}

} // namespace kiv
