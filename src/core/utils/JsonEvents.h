#pragma once

#include "core/utils/Json.h"

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiv::jsonevents {

// Whether the text may hold the number -0 (a minus and a zero before a comma, a bracket, a
// blank or the end): nlohmann reads it as a signed integer and 0 as an unsigned one, while
// simdjson reads both as the same integer.
inline bool holdsMinusZero(std::string_view text) {
    for (std::size_t at = text.find('-'); at != std::string_view::npos;
         at = text.find('-', at + 1)) {
        if (at + 1 >= text.size() || text[at + 1] != '0')
            continue;
        if (at + 2 == text.size())
            return true;
        switch (text[at + 2]) {
        case ',':
        case ']':
        case '}':
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Hands a value read by simdjson to a handler of nlohmann's SAX interface, event for event as
// nlohmann's own parser would for the same text; false once the handler refuses one. The
// text must not hold -0 (holdsMinusZero) and must be one simdjson reads at all: simdjson
// refuses every number that nlohmann reads otherwise (beyond 64 bits, beyond a double).
template <class Handler> class Sender {
public:
    explicit Sender(Handler& handler)
        : m_handler(handler) {}

    bool value(simdjson::dom::element element) {
        using Type = simdjson::dom::element_type;
        switch (element.type()) {
        case Type::OBJECT:
            return object(element.get_object().value_unsafe());
        case Type::ARRAY:
            return array(element.get_array().value_unsafe());
        case Type::STRING:
            m_text.assign(element.get_string().value_unsafe());
            return m_handler.string(m_text);
        case Type::INT64: {
            // nlohmann reads every number written without a minus sign as unsigned.
            const std::int64_t number = element.get_int64().value_unsafe();
            if (number >= 0)
                return m_handler.number_unsigned(Json::number_unsigned_t(number));
            return m_handler.number_integer(number);
        }
        case Type::UINT64:
            return m_handler.number_unsigned(element.get_uint64().value_unsafe());
        case Type::DOUBLE:
            return m_handler.number_float(element.get_double().value_unsafe(), m_noToken);
        case Type::BOOL:
            return m_handler.boolean(element.get_bool().value_unsafe());
        case Type::NULL_VALUE:
            return m_handler.null();
        }
        return false;
    }

    // The members of an object, without its brackets.
    bool members(simdjson::dom::object object) {
        for (const simdjson::dom::key_value_pair member : object) {
            if (!key(member.key) || !value(member.value))
                return false;
        }
        return true;
    }

    bool key(std::string_view name) {
        m_text.assign(name);
        return m_handler.key(m_text);
    }

    bool object(simdjson::dom::object object) {
        return m_handler.start_object(std::size_t(-1)) && members(object) && m_handler.end_object();
    }

    bool array(simdjson::dom::array array) {
        if (!m_handler.start_array(std::size_t(-1)))
            return false;
        for (const simdjson::dom::element element : array) {
            if (!value(element))
                return false;
        }
        return m_handler.end_array();
    }

private:
    Handler& m_handler;
    std::string m_text;          // every key and string, its memory reused
    const std::string m_noToken; // the handlers read a decimal's value, not its token
};

} // namespace kiv::jsonevents
