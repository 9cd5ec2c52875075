#include "features/catalog/utils/ProductCsvCodec.h"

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
[[maybe_unused]] QString fixedText(double value, int decimals) {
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

QString ProductCsvCodec::escape(const QString& cell) {
    QString doubled = cell;
    doubled.replace(quote, QStringLiteral("\"\""));
    return quote + doubled + quote;
}

QList<QStringList> ProductCsvCodec::parseRows(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString cell;
    bool inQuotes = false;
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    // Plain characters are copied into the cell in runs, not one by one.
    qsizetype runStart = 0;
    const auto takeRun = [&](qsizetype end) {
        if (end > runStart)
            cell.append(data + runStart, end - runStart);
    };
    const auto endCell = [&] {
        record.append(std::move(cell));
        cell = QString();
    };
    const auto endRecord = [&] {
        endCell();
        if (hasNonEmptyCell(record))
            records.append(std::move(record));
        record = QStringList();
    };

    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = data[i];
        if (inQuotes) {
            if (c != quote)
                continue;
            takeRun(i);
            if (i + 1 < size && data[i + 1] == quote) {
                cell.append(quote);
                ++i;
            } else {
                inQuotes = false;
            }
            runStart = i + 1;
            continue;
        }
        if (c == quote) {
            takeRun(i);
            inQuotes = true;
            runStart = i + 1;
        } else if (c == QLatin1Char(',')) {
            takeRun(i);
            endCell();
            runStart = i + 1;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            takeRun(i);
            endRecord();
            if (c == QLatin1Char('\r') && i + 1 < size && data[i + 1] == QLatin1Char('\n'))
                ++i;
            runStart = i + 1;
        }
    }
    takeRun(size);
    endRecord();
    return records;
}

} // namespace kiv
