#include "core/utils/Json.h"

#include "core/utils/DecimalText.h"
#include "core/utils/JsonDocument.h"
#include "core/utils/JsonEvents.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kiv {

QString toQString(std::string_view s) {
    // Only a leading byte-order mark needs the decoder; it costs more than the text itself.
    if (s.size() < 3 || s.compare(0, 3, "\xEF\xBB\xBF") != 0)
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(s.data(), qsizetype(s.size())));
}

QString toQString(const std::string& s) {
    return toQString(std::string_view(s));
}

std::optional<qint64> wholePartOf(double value) {
    const double whole = std::trunc(value);
    // Every double between -2^63 and 2^63 converts exactly; -2^63 itself is also what
    // -9223372036854775809 and its neighbours round to, so it is as far out of range as 2^63.
    if (!(whole > -9223372036854775808.0 && whole < 9223372036854775808.0))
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

namespace {

// The library's own tree builder, refusing a value nested deeper than maxJsonDepth: the tree
// is copied, compared and printed recursively, so its depth has to be bounded.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    using Builder = nlohmann::detail::json_sax_dom_parser<Json>;
    explicit DepthLimitedBuilder(Json& root)
        : Builder(root, false) {}

    bool start_object(std::size_t size) { return deeper() && Builder::start_object(size); }
    bool start_array(std::size_t size) { return deeper() && Builder::start_array(size); }
    bool end_object() {
        --m_depth;
        return Builder::end_object();
    }
    bool end_array() {
        --m_depth;
        return Builder::end_array();
    }

    // nlohmann refuses the whole text for one number beyond a double (out_of_range 406).
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        m_numberOverflow = error.id == 406;
        return Builder::parse_error(position, token, error);
    }
    bool numberOverflow() const { return m_numberOverflow; }

private:
    bool deeper() { return ++m_depth <= maxJsonDepth; }
    int m_depth = 0;
    bool m_numberOverflow = false;
};

// Numbers beyond a double, found with the library's own lexer: their places in the text and
// their order among all of its numbers.
struct NumberOverflows {
    struct Overflow {
        std::size_t number; // how many numbers come before it
        std::size_t begin;
        std::size_t end;
        bool negative;
    };
    std::vector<Overflow> overflows;
};

NumberOverflows findNumberOverflows(QByteArrayView text) {
    using Lexer = nlohmann::detail::lexer<Json, decltype(nlohmann::detail::input_adapter(
                                                    text.begin(), text.end()))>;
    using Token = Lexer::token_type;
    Lexer lexer(nlohmann::detail::input_adapter(text.begin(), text.end()));
    NumberOverflows found;
    std::size_t numbers = 0;
    for (Token token = lexer.scan(); token != Token::end_of_input && token != Token::parse_error;
         token = lexer.scan()) {
        if (token != Token::value_float && token != Token::value_integer &&
            token != Token::value_unsigned)
            continue;
        if (token == Token::value_float && !std::isfinite(lexer.get_number_float())) {
            const std::size_t end = lexer.get_position().chars_read_total;
            const std::size_t length = lexer.get_token_string().size();
            found.overflows.push_back({numbers, end - length, end, lexer.get_number_float() < 0});
        }
        ++numbers;
    }
    return found;
}

// The builder for a text whose numbers beyond a double were replaced by zeros of their own
// length: those numbers become infinities of their sign, which readers take as unreadable.
class OverflowBuilder : public DepthLimitedBuilder {
public:
    OverflowBuilder(Json& root, const NumberOverflows& found)
        : DepthLimitedBuilder(root)
        , m_found(found) {}

    bool number_integer(Json::number_integer_t value) {
        return nextIsOverflow() ? infinity() : DepthLimitedBuilder::number_integer(value);
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return nextIsOverflow() ? infinity() : DepthLimitedBuilder::number_unsigned(value);
    }
    bool number_float(Json::number_float_t value, const std::string& token) {
        return nextIsOverflow() ? infinity() : DepthLimitedBuilder::number_float(value, token);
    }

private:
    bool nextIsOverflow() {
        const std::size_t number = m_numbers++;
        if (m_next == m_found.overflows.size() || m_found.overflows[m_next].number != number)
            return false;
        m_negative = m_found.overflows[m_next++].negative;
        return true;
    }
    bool infinity() {
        const double value = std::numeric_limits<double>::infinity();
        return DepthLimitedBuilder::number_float(m_negative ? -value : value, m_noToken);
    }

    const NumberOverflows& m_found;
    std::size_t m_numbers = 0;
    std::size_t m_next = 0;
    bool m_negative = false;
    const std::string m_noToken;
};

// The tree of a text that nlohmann refused for numbers beyond a double, each read as an
// infinity; none when the text fails for anything else as well.
std::optional<Json> readWithOverflows(QByteArrayView text) {
    const NumberOverflows found = findNumberOverflows(text);
    if (found.overflows.empty())
        return std::nullopt;
    std::string patched(text.data(), std::size_t(text.size()));
    for (const NumberOverflows::Overflow& overflow : found.overflows) {
        // "0" or "-0" and blanks: the same tokens around it, and no number that runs on.
        const std::size_t zero = overflow.begin + (patched[overflow.begin] == '-' ? 1 : 0);
        std::fill(patched.begin() + std::ptrdiff_t(overflow.begin),
                  patched.begin() + std::ptrdiff_t(overflow.end), ' ');
        if (zero > overflow.begin)
            patched[overflow.begin] = '-';
        patched[zero] = '0';
    }
    Json parsed;
    OverflowBuilder builder(parsed, found);
    if (!Json::sax_parse(patched.begin(), patched.end(), &builder) || builder.is_errored())
        return std::nullopt;
    return parsed;
}

// The tree nlohmann's builder makes from the same text: a key given twice keeps its first place
// and its last value, and nothing nests deeper than maxJsonDepth. Built straight from
// simdjson's values, without the builder's events: a third of the time.
bool buildTree(simdjson::dom::element element, Json& out, int depth) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        if (++depth > maxJsonDepth)
            return false;
        const simdjson::dom::object object = element.get_object().value_unsafe();
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        members.reserve(object.size());
        for (const simdjson::dom::key_value_pair member : object) {
            Json* slot = nullptr;
            for (auto& [key, value] : members) {
                if (key == member.key) {
                    slot = &value;
                    break;
                }
            }
            if (!slot)
                slot = &members.emplace_back(std::string(member.key), Json()).second;
            if (!buildTree(member.value, *slot, depth))
                return false;
        }
        return true;
    }
    case Type::ARRAY: {
        if (++depth > maxJsonDepth)
            return false;
        const simdjson::dom::array array = element.get_array().value_unsafe();
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        items.reserve(array.size());
        for (const simdjson::dom::element item : array) {
            if (!buildTree(item, items.emplace_back(), depth))
                return false;
        }
        return true;
    }
    case Type::STRING:
        out = std::string(element.get_string().value_unsafe());
        return true;
    case Type::INT64: {
        // nlohmann reads every number written without a minus sign as unsigned.
        const std::int64_t number = element.get_int64().value_unsafe();
        out = number >= 0 ? Json(Json::number_unsigned_t(number)) : Json(number);
        return true;
    }
    case Type::UINT64:
        out = element.get_uint64().value_unsafe();
        return true;
    case Type::DOUBLE:
        out = element.get_double().value_unsafe();
        return true;
    case Type::BOOL:
        out = element.get_bool().value_unsafe();
        return true;
    case Type::NULL_VALUE:
        out = nullptr;
        return true;
    }
    return false;
}

// Texts up to this size share one parser per thread, whose memory is then touched only once.
constexpr std::size_t sharedParserBytes = 4 * 1024 * 1024;

// The tree of a text that simdjson reads, several times faster; none when it leaves the text
// to nlohmann's own parser (simdjson refuses every number that nlohmann reads otherwise).
std::optional<Json> readWithSimdjson(QByteArrayView text) {
    std::optional<Json> parsed;
    readJsonDocument(text, [&parsed](simdjson::dom::element root) {
        Json tree;
        if (buildTree(root, tree, 0))
            parsed = std::move(tree);
    });
    return parsed;
}

} // namespace

std::optional<simdjson::dom::element> parseJsonDocument(QByteArrayView text,
                                                        simdjson::dom::parser& parser) {
    // An empty view's data() may be null, which simdjson's copy must never be handed.
    if (text.isEmpty())
        return std::nullopt;
    const std::string_view view(text.data(), std::size_t(text.size()));
    if (jsonevents::holdsMinusZero(view))
        return std::nullopt;
    simdjson::dom::element root;
    if (parser.parse(view.data(), view.size()).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    return root;
}

bool readJsonDocument(QByteArrayView text,
                      const std::function<void(simdjson::dom::element root)>& read) {
    thread_local simdjson::dom::parser shared(sharedParserBytes);
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser& parser =
        std::size_t(text.size()) <= sharedParserBytes ? shared : own.emplace();
    const std::optional<simdjson::dom::element> root = parseJsonDocument(text, parser);
    if (!root)
        return false;
    read(*root);
    return true;
}

std::optional<Json> parseJson(QByteArrayView text) {
    if (std::optional<Json> read = readWithSimdjson(text))
        return read;
    // nlohmann's parser ends the text at a zero byte, which JSON allows nowhere.
    if (text.contains('\0'))
        return std::nullopt;
    // Whatever simdjson refuses nlohmann decides, by its own rules: a leading byte-order mark,
    // numbers beyond 64 bits or a double, and the errors.
    Json parsed;
    DepthLimitedBuilder builder(parsed);
    if (Json::sax_parse(text.begin(), text.end(), &builder) && !builder.is_errored())
        return parsed;
    if (builder.numberOverflow())
        return readWithOverflows(text);
    return std::nullopt;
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
