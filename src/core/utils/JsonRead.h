#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kiv::jsonread {

// Forgiving readers of service answers: a missing or null key gives the stated fallback,
// a number may arrive as a number or as text, and an unreadable number becomes 0.
// `object` may be anything; a non-object reads as if every key were missing.

const Json* find(const Json& object, const char* key);

// The value's text form, or the fallback when missing or null.
QString text(const Json& object, const char* key, const QString& fallback = QString());
// The value's text form parsed as a decimal; fallback when missing, null or unreadable.
double decimal(const Json& object, const char* key, double fallback = 0);
// As decimal(), truncated towards zero; fallback also when beyond a 64-bit integer.
qint64 whole(const Json& object, const char* key, qint64 fallback = 0);
// True only for JSON true.
bool isTrue(const Json& object, const char* key);
// The value's text form parsed as an ISO-8601 date-time; fallback when missing or unreadable.
QDateTime dateTime(const Json& object, const char* key, const QDateTime& fallback = QDateTime());
// Each element's text form; missing or null gives an empty list.
QStringList textList(const Json& object, const char* key);
// The elements of an array that are objects (others skipped); empty when not an array.
// They refer into object, which must outlive them.
JsonRefs objects(const Json& object, const char* key);
JsonRefs objects(Json&&, const char*) = delete;

} // namespace kiv::jsonread
