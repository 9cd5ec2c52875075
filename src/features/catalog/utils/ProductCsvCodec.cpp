#include "features/catalog/utils/ProductCsvCodec.h"

#include "core/utils/DecimalText.h"
#include "features/catalog/domain/ProductIdentifierRules.h"

#include <QHash>
#include <QSet>
#include <QStringTokenizer>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kiv {

namespace {

const QChar quote = QLatin1Char('"');

bool hasNonEmptyCell(const QStringList& record) {
    return std::any_of(record.begin(), record.end(),
                       [](const QString& cell) { return !cell.isEmpty(); });
}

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

// Splits CSV text one record at a time, so an import never holds every cell of the text at
// once. Records whose cells are all empty are skipped.
class RecordSplitter {
public:
    explicit RecordSplitter(const QString& text)
        : m_data(text.constData())
        , m_size(text.size()) {}

    // The next record into record; false once the text is used up.
    bool next(QStringList& record) {
        // Records of one text mostly have the same width: a list handed back is refilled in
        // place, a fresh one starts at the width of the last record.
        record.clear();
        record.reserve(m_width);
        while (!m_finished) {
            const bool found = readRecord(record);
            m_width = record.size();
            if (found)
                return true;
            record.clear();
        }
        return false;
    }

private:
    // Reads up to the end of one record; true when one of its cells is not empty.
    bool readRecord(QStringList& record) {
        QString cell;
        bool inQuotes = false;
        qsizetype runStart = m_pos;
        // Plain characters are copied into the cell in runs, not one by one.
        const auto takeRun = [&](qsizetype end) {
            if (end <= runStart)
                return;
            if (cell.isEmpty())
                cell = QString(m_data + runStart, end - runStart);
            else
                cell.append(m_data + runStart, end - runStart);
        };
        const auto endCell = [&] {
            record.append(std::move(cell));
            cell = QString();
        };
        for (qsizetype i = m_pos; i < m_size; ++i) {
            const QChar c = m_data[i];
            if (inQuotes) {
                if (c != quote)
                    continue;
                takeRun(i);
                if (i + 1 < m_size && m_data[i + 1] == quote) {
                    cell.append(quote);
                    ++i;
                } else {
                    inQuotes = false;
                }
                runStart = i + 1;
            } else if (c == quote) {
                takeRun(i);
                inQuotes = true;
                runStart = i + 1;
            } else if (c == QLatin1Char(',')) {
                takeRun(i);
                endCell();
                runStart = i + 1;
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                takeRun(i);
                endCell();
                if (c == QLatin1Char('\r') && i + 1 < m_size && m_data[i + 1] == QLatin1Char('\n'))
                    ++i;
                m_pos = i + 1;
                return hasNonEmptyCell(record);
            }
        }
        takeRun(m_size);
        endCell();
        m_pos = m_size;
        m_finished = true;
        return hasNonEmptyCell(record);
    }

    const QChar* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qsizetype m_width = 0;
    bool m_finished = false;
};

bool isBlank(const QString& cell) {
    return std::all_of(cell.begin(), cell.end(), [](QChar c) { return c.isSpace(); });
}

// The SKUs that isSkuTaken would find in the products added so far, kept in a set so that a
// whole import costs one lookup per row instead of a scan of every product.
class TakenSkus {
public:
    void reserve(qsizetype count) { m_skus.reserve(count); }
    void add(const Product& product) {
        if (const QString sku = product.sku.trimmed().toLower(); !sku.isEmpty())
            m_skus.insert(sku);
        for (const ProductVariation& variation : product.variations)
            m_skus.insert(
                ProductIdentifierRules::variationSku(product.sku, variation.skuSuffix).toLower());
    }
    // key: a trimmed SKU in lower case, as lowerKey gives.
    bool containsKey(const QString& key) const { return !key.isEmpty() && m_skus.contains(key); }
    void addKey(const QString& key) {
        if (!key.isEmpty())
            m_skus.insert(key);
    }

private:
    QSet<QString> m_skus;
};

// A lookup by lower-case key that first tries the cell as written: the entries are mostly
// written as they were named, and that finds them without making a lower-case copy. An exact
// hit gives what the lower-case key gives.
template <typename Value> class CaseFreeLookup {
public:
    void insert(const QString& key, const Value& value) { m_byKey.insert(key.toLower(), value); }
    // After the last insert: every key as written leads to its lower-case key's value.
    void seal(const QStringList& writtenKeys) {
        for (const QString& key : writtenKeys)
            m_exact.insert(key, m_byKey.value(key.toLower()));
    }
    Value value(const QString& key) const {
        const auto exact = m_exact.constFind(key);
        return exact != m_exact.cend() ? *exact : m_byKey.value(key.toLower());
    }

private:
    QHash<QString, Value> m_byKey;
    QHash<QString, Value> m_exact;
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

// The status code of a status cell (0 active, 1 draft, 2 archived), -1 for another word.
int statusCode(const QString& cell) {
    // The words as written need no lower-case copy.
    if (cell.isEmpty() || cell == QLatin1String("Active"))
        return 0;
    if (cell == QLatin1String("Draft"))
        return 1;
    if (cell == QLatin1String("Archived"))
        return 2;
    const QString key = cell.toLower();
    if (key == QLatin1String("active"))
        return 0;
    if (key == QLatin1String("draft"))
        return 1;
    if (key == QLatin1String("archived"))
        return 2;
    return -1;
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
              qsizetype expectedRows, const QDateTime& now)
        : m_brands(namesByKey(brandNames))
        , m_suppliers(namesByKey(supplierNames))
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
        m_taken.reserve(existing.size() * 2 + expectedRows);
        for (const Product& product : existing)
            m_taken.add(product);
    }

    // The product of record i, or the message that refuses it; neither for a blank record.
    void read(const QStringList& record, int i, const Columns& columns,
              ProductCsvImportResult& result) {
        if (std::all_of(record.begin(), record.end(), isBlank))
            return;
        const auto cell = [&](int column) {
            return column >= 0 && column < record.size() ? record.at(column).trimmed() : QString();
        };
        const auto row = [i] { return QString::number(i + 1); };
        const auto refuse = [&](const QString& message) { result.errors.append(message); };

        const QString name = cell(columns.name);
        const QString sku = cell(columns.sku);
        const std::optional<double> price = parseDecimal(cell(columns.price));
        const std::optional<double> cost = parseDecimal(cell(columns.cost));
        if (name.isEmpty() || sku.isEmpty() || !price || !cost)
            return refuse(QStringLiteral("Row %1 needs a name, SKU, price, and cost.").arg(row()));
        if (*price < 0 || *cost < 0)
            return refuse(QStringLiteral("Row %1 price and cost cannot be negative.").arg(row()));
        const QString skuKey = sku.toLower(); // sku is trimmed
        if (m_taken.containsKey(skuKey))
            return refuse(
                QStringLiteral("Row %1 uses a SKU that already exists: %2.").arg(row(), sku));

        QStringList categoryIds;
        categoryIds.reserve(2);
        const QString categoryCell = cell(columns.categories);
        for (const QStringView part : QStringView(categoryCell).tokenize(QLatin1Char('|'))) {
            const QString wanted = part.trimmed().toString();
            if (wanted.isEmpty())
                continue;
            const Category* category = m_categories.value(wanted);
            if (!category)
                return refuse(QStringLiteral("Row %1 has an unknown or inactive category: %2.")
                                  .arg(row(), wanted));
            if (!categoryIds.contains(category->id))
                categoryIds.append(category->id);
        }
        if (categoryIds.isEmpty()) {
            if (m_active.isEmpty())
                return refuse(
                    QStringLiteral("Row %1 cannot be imported because no active category exists.")
                        .arg(row()));
            categoryIds.append(m_active.first()->id);
        }

        const QString brandCell = cell(columns.brand);
        const QString brand = m_brands.value(brandCell);
        if (!brandCell.isEmpty() && brand.isEmpty())
            return refuse(QStringLiteral("Row %1 has an unknown or inactive brand: %2.")
                              .arg(row(), brandCell));
        const QString supplierCell = cell(columns.supplier);
        const QString supplier = m_suppliers.value(supplierCell);
        if (!supplierCell.isEmpty() && supplier.isEmpty())
            return refuse(QStringLiteral("Row %1 has an unknown or inactive supplier: %2.")
                              .arg(row(), supplierCell));

        const QString statusCell = cell(columns.status);
        const int status = statusCode(statusCell);
        if (status < 0)
            return refuse(
                QStringLiteral("Row %1 has an invalid status: %2.").arg(row(), statusCell));

        const auto threshold = [&](int column) -> std::optional<double> {
            const QString text = cell(column);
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

        // The creation time is given, so no row pays for working out the default one.
        Product product{
            .id = m_idPrefix + QString::number(i),
            .name = name,
            .sku = sku,
            .barcode = cell(columns.barcode),
            .description = cell(columns.description),
            .primaryCategoryId = categoryIds.constFirst(),
            .categoryIds = categoryIds,
            .brandName = brand,
            .unitName = cell(columns.unit),
            .price = *price,
            .cost = *cost,
            .lowThreshold = *low,
            .criticalThreshold = *critical,
            .supplierName = supplier,
            .supplierSku = cell(columns.supplierSku),
            .manufacturerPartNumber = cell(columns.manufacturerPartNumber),
            .attributes = m_attributes[status],
            .createdAt = m_now,
        };
        m_taken.addKey(skuKey);
        result.products.append(std::move(product));
    }

private:
    CaseFreeLookup<QString> m_brands;
    CaseFreeLookup<QString> m_suppliers;
    QList<const Category*> m_active;
    CaseFreeLookup<const Category*> m_categories;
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
    RecordSplitter splitter(text);
    QStringList record;
    if (!splitter.next(record)) {
        result.errors.append(QStringLiteral("Paste a CSV header and at least one product row."));
        return result;
    }

    const QHash<QString, int> keys = headerKeys(record);
    QStringList missing;
    for (const char* required : {"name", "sku", "price", "cost"}) {
        if (!keys.contains(QLatin1String(required)))
            missing.append(QLatin1String(required));
    }
    if (!missing.isEmpty()) {
        while (splitter.next(record))
            ++result.rowCount;
        const QString list = missing.join(QStringLiteral(", "));
        result.errors.append(missing.size() == 1
                                 ? QStringLiteral("Missing required column: %1.").arg(list)
                                 : QStringLiteral("Missing required columns: %1.").arg(list));
        return result;
    }

    const Columns columns(keys);
    // A line per record is a fair guess of how many products come, without a second pass.
    const qsizetype expectedRows = text.count(QLatin1Char('\n'));
    result.products.reserve(expectedRows);
    RowReader reader(brandNames, supplierNames, categories, existingProducts, expectedRows, now);
    while (splitter.next(record))
        reader.read(record, ++result.rowCount, columns, result);
    return result;
}

QString ProductCsvCodec::escape(const QString& cell) {
    QString doubled = cell;
    doubled.replace(quote, QStringLiteral("\"\""));
    return quote + doubled + quote;
}

QList<QStringList> ProductCsvCodec::parseRows(const QString& text) {
    QList<QStringList> records;
    RecordSplitter splitter(text);
    QStringList record;
    while (splitter.next(record))
        records.append(std::move(record));
    return records;
}

} // namespace kiv
