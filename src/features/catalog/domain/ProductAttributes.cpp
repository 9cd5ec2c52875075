/*
 * Stores entries in a list and finds them by linear scan, so insertion order survives and lookups
 * cost time in proportion to the size. Keys compare exactly, case included. Each new entry goes
 * through insert, which keeps every key unique.
 */
#include "features/catalog/domain/ProductAttributes.h"

namespace kiv {

// A repeated key keeps its first place and takes its last value: A=1, B=2, A=3 gives A=3, B=2.
ProductAttributes::ProductAttributes(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries)
        insert(entry.first, entry.second);
}

QString ProductAttributes::value(const QString& key, const QString& fallback) const {
    for (const Entry& entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return fallback;
}

bool ProductAttributes::contains(const QString& key) const {
    for (const Entry& entry : m_entries) {
        if (entry.first == key)
            return true;
    }
    return false;
}

void ProductAttributes::insert(const QString& key, const QString& value) {
    for (Entry& entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

void ProductAttributes::remove(const QString& key) {
    m_entries.removeIf([&key](const Entry& entry) { return entry.first == key; });
}

} // namespace kiv
