#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <optional>

namespace kiv {

// The JSON value used for every body, file and manifest: keeps key order and tells an
// integer from a decimal (2048 and 2048.0 stay apart).
using Json = nlohmann::ordered_json;

// Parses UTF-8 JSON text; no value when it is not JSON.
std::optional<Json> parseJson(const QByteArray& text);
QByteArray toJsonBytes(const Json& value);

inline QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string toStd(const QString& s) {
    return s.toStdString();
}

// The text form of a value: a text as it is, a number as written ("12", "2.5", "2048.0"),
// true/false/null as words, an object as "{key: value, key: value}", an array as "[a, b]".
QString textForm(const Json& value);

} // namespace kiv
