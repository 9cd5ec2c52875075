#include "core/utils/Json.h"

#include "core/utils/DecimalText.h"

#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace kiv {

QString toQString(const std::string& s) {
    // Only a leading byte-order mark needs the decoder; it costs more than the text itself.
    if (s.size() < 3 || s.compare(0, 3, "\xEF\xBB\xBF") != 0)
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(s.data(), qsizetype(s.size())));
}

std::optional<qint64> wholePartOf(double value) {
    const double whole = std::trunc(value);
    // -2^63 and every double below 2^63 convert exactly; 2^63 itself is out of range.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
        return std::nullopt;
    return qint64(whole);
}

std::optional<qint64> wholeNumberOf(const Json& number) {
    if (number.is_number_unsigned()) {
        const auto n = number.get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    if (number.is_number_integer())
        return number.get<qint64>();
    if (number.is_number_float())
        return wholePartOf(number.get<double>());
    return std::nullopt;
}

std::optional<Json> parseJson(const QByteArray& text) {
    auto parsed = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

QByteArray toJsonBytes(const Json& value) {
    const auto text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString textForm(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return toQString(value.get_ref<const std::string&>());
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_float:
        return decimalText(value.get<double>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return toQString(value.dump());
    case Json::value_t::object: {
        QString out = QStringLiteral("{");
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            out += toQString(key) + QStringLiteral(": ") + textForm(item);
        }
        return out + QLatin1Char('}');
    }
    case Json::value_t::array: {
        QString out = QStringLiteral("[");
        bool first = true;
        for (const auto& item : value) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            out += textForm(item);
        }
        return out + QLatin1Char(']');
    }
    default:
        return QString();
    }
}

} // namespace kiv
