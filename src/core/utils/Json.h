#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kiv {

// The JSON value used for every body, file and manifest: keeps key order and tells an
// integer from a decimal (2048 and 2048.0 stay apart).
using Json = nlohmann::ordered_json;
// Elements of a value read in place: copying a value copies all it holds, recursively.
using JsonRefs = std::vector<std::reference_wrapper<const Json>>;

// The deepest nesting of arrays and objects read from outside: far above any real answer or
// file, far below what would exhaust the stack.
inline constexpr int maxJsonDepth = 256;

// Parses UTF-8 JSON text; no value when it is not JSON or nests deeper than maxJsonDepth. A
// number beyond a double reads as an infinity of its sign, which no reader takes as a value.
std::optional<Json> parseJson(QByteArrayView text);
QByteArray toJsonBytes(const Json& value);

// The text of a JSON string, every character kept: a leading U+FEFF stays part of the text
// (QString::fromStdString and QString::fromUtf8 drop it).
QString toQString(const std::string& s);
QString toQString(std::string_view s);
inline std::string toStd(const QString& s) {
    return s.toStdString();
}

// The integer part of a JSON number (a decimal cut toward zero) when it lies within the range
// of a 64-bit integer; none for anything else, a number beyond that range included.
std::optional<qint64> wholeNumberOf(const Json& number);
// The integer part of a decimal when it lies within that range, -2^63 excluded (a decimal
// there may stand for a number below the range); none otherwise.
std::optional<qint64> wholePartOf(double value);

// The text form of a value: a text as it is, a number as written ("12", "2.5", "2048.0"),
// true/false/null as words, an object as "{key: value, key: value}", an array as "[a, b]".
QString textForm(const Json& value);

} // namespace kiv
