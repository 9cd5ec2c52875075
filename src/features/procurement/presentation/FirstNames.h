#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace kiv {

// The first entry's name for each id (suppliers, products), as the pages look names up: one
// table for a list instead of a scan of it per row.
template <typename T> QHash<QString, QString> firstNamesById(const QList<T>& entries) {
    QHash<QString, QString> names;
    names.reserve(entries.size());
    for (const T& entry : entries)
        if (!names.contains(entry.id))
            names.insert(entry.id, entry.name);
    return names;
}

} // namespace kiv
