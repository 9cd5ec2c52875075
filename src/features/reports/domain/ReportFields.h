#pragma once

#include "core/utils/Json.h"
#include "core/utils/StrictJson.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv::reportfields {

// The readings of report line fields (snake_case keys of one JSON object). All of them
// forgive a missing or null key except the counts, which the whole load depends on: a count
// that is anything but a JSON number or null throws strictjson::ReadError.

// The value's text form; "" when absent or null.
QString text(const Json& object, const char* key);
// As text(), but fallback when absent or null.
QString textOr(const Json& object, const char* key, const QString& fallback);
std::optional<QString> optionalText(const Json& object, const char* key);
// The value's text form parsed as a decimal; 0 when absent, null or unreadable.
double number(const Json& object, const char* key);
std::optional<double> optionalNumber(const Json& object, const char* key);
// A JSON number cut toward zero; 0 when absent or null. Throws for any other kind of value
// and for a number no 64-bit integer holds.
qint64 count(const Json& object, const char* key);
std::optional<qint64> optionalCount(const Json& object, const char* key);
// ISO-8601 date or date-time; none when absent, null or unreadable.
std::optional<QDateTime> time(const Json& object, const char* key);
// As time(), with the epoch in UTC in place of none.
QDateTime timeOrEpoch(const Json& object, const char* key);

// The failures of a count: a value that is no number, and a number beyond 64 bits.
strictjson::ReadError countNotANumber(const char* key);
strictjson::ReadError countOutOfRange(const char* key);

// The readings of one object, as a line record's read() takes them.
class JsonFields {
public:
    explicit JsonFields(const Json& object)
        : m_object(object) {}

    QString text(const char* key) const { return reportfields::text(m_object, key); }
    QString textOr(const char* key, const QString& fallback) const {
        return reportfields::textOr(m_object, key, fallback);
    }
    std::optional<QString> optionalText(const char* key) const {
        return reportfields::optionalText(m_object, key);
    }
    double number(const char* key) const { return reportfields::number(m_object, key); }
    std::optional<double> optionalNumber(const char* key) const {
        return reportfields::optionalNumber(m_object, key);
    }
    qint64 count(const char* key) const { return reportfields::count(m_object, key); }
    std::optional<qint64> optionalCount(const char* key) const {
        return reportfields::optionalCount(m_object, key);
    }
    std::optional<QDateTime> time(const char* key) const {
        return reportfields::time(m_object, key);
    }
    QDateTime timeOrEpoch(const char* key) const {
        return reportfields::timeOrEpoch(m_object, key);
    }

private:
    const Json& m_object;
};

} // namespace kiv::reportfields
