/*
 * Turns fields of JSON request bodies into typed values and formats values for the answers. The
 * readers give none when the body is no object, lacks the key or holds a type they do not take, so
 * malformed input raises no exception and a caller has one case to handle.
 */
#include "standin/WireFields.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace kiv::standin {

std::optional<QString> textField(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QString> filledTextField(const Json& object, const char* key) {
    auto text = textField(object, key);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

std::optional<double> decimalField(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    double value = 0;
    if (it->is_number()) {
        value = it->get<double>();
    } else if (it->is_string()) {
        static const QRegularExpression syntax(
            QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
        const QString text = QString::fromStdString(it->get<std::string>());
        if (!syntax.match(text).hasMatch())
            return std::nullopt;
        value = text.trimmed().toDouble();
    } else {
        return std::nullopt;
    }
    // "1e999" fits the pattern but converts to infinity, so it is refused here.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> integerField(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    // 5.0 is a floating-point number in JSON and gives none, even though its value is whole.
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

std::optional<QDate> dateField(const Json& object, const char* key) {
    const auto text = textField(object, key);
    if (!text || text->size() < 10)
        return std::nullopt;
    const QDate day = QDate::fromString(text->left(10), Qt::ISODate);
    if (!day.isValid())
        return std::nullopt;
    // Longer text must parse as a whole: "2026-03-01T08:00:00Z" gives 1 March, "2026-03-01xyz"
    // none. The day is taken as written, with no change of time zone.
    if (text->size() > 10 && !QDateTime::fromString(*text, Qt::ISODateWithMs).isValid())
        return std::nullopt;
    return day;
}

std::string decimalWire(double value) {
    // The general format below would write 5 as "5", without the point. From 1e15 on, whole
    // numbers use it too and come out with an exponent.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1).toStdString();
    return QString::number(value, 'g', 15).toStdString();
}

std::string dayWire(const QDate& day) {
    return day.toString(Qt::ISODate).toStdString();
}

std::string nowWire() {
    return QDateTime::currentDateTimeUtc()
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
        .toStdString();
}

} // namespace kiv::standin
