#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <string_view>

namespace kiv::jsonread {

// Forgiving readers of service answers: a missing or null key gives the stated fallback,
// a number may arrive as a number or as text, and an unreadable number becomes 0.
// `object` may be anything; a non-object reads as if every key were missing.

const Json* find(const Json& object, const char* key);

// What find() gives for each of keys, found in one walk over the object's members: a record
// read whole costs one walk instead of a search a key.
template <std::size_t N>
std::array<const Json*, N> findEach(const Json& object,
                                    const std::array<std::string_view, N>& keys) {
    std::array<const Json*, N> found{};
    if (!object.is_object())
        return found;
    std::array<bool, N> seen{};
    std::size_t left = N;
    for (const auto& [key, value] : object.template get_ref<const Json::object_t&>()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (!seen[i] && key == keys[i]) {
                seen[i] = true; // the first member of a key is the one find() gives
                found[i] = value.is_null() ? nullptr : &value;
                --left;
                break;
            }
        }
        if (left == 0)
            break; // the members after the last key's are not looked at
    }
    return found;
}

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

// The readers above given the value find() or findEach() found (none: missing or null).
QString textOf(const Json* value, const QString& fallback = QString());
double decimalOf(const Json* value, double fallback = 0);
bool isTrueValue(const Json* value);
QDateTime dateTimeOf(const Json* value, const QDateTime& fallback = QDateTime());

} // namespace kiv::jsonread
