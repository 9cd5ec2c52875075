/*
 * Holds one of four states in a loading flag and two optionals, and the named constructors are the
 * way to make one, so a value and an error do not occur together.
 */
#pragma once

#include <QString>

#include <optional>

namespace kiv::state {

// The state of a value produced asynchronously: loading (maybe still showing the previous
// value), data, or an error message.
template <class T> class AsyncValue {
public:
    static AsyncValue loading() { return AsyncValue(); }
    // Still counts as loading, but hasValue() is true as well, so test hasValue() first to keep
    // showing the old value during a reload.
    static AsyncValue reloading(T previous) {
        AsyncValue v;
        v.m_value = std::move(previous);
        return v;
    }
    static AsyncValue data(T value) {
        AsyncValue v;
        v.m_loading = false;
        v.m_value = std::move(value);
        return v;
    }
    static AsyncValue error(QString message) {
        AsyncValue v;
        v.m_loading = false;
        v.m_error = std::move(message);
        return v;
    }

    bool isLoading() const { return m_loading; }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return m_error.has_value(); }
    const std::optional<T>& value() const { return m_value; }
    // Empty both without an error and for an error with an empty message; hasError() tells them
    // apart.
    QString error() const { return m_error.value_or(QString()); }

private:
    AsyncValue() = default;
    bool m_loading = true;
    std::optional<T> m_value;
    std::optional<QString> m_error;
};

} // namespace kiv::state
