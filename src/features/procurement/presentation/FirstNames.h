#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>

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

// The same table kept from one list to the next, changed in place: a list that names its ids as
// the last one did costs a lookup per entry and no new table, and the ids whose name came,
// changed or went are told.
class FirstNamesById {
public:
    QString value(const QString& id, const QString& fallback) const {
        const auto entry = m_entries.constFind(id);
        return entry == m_entries.cend() ? fallback : entry->name;
    }

    // Starts over from entries, telling nothing: for a table no shown text depends on yet.
    template <typename T> void reset(const QList<T>& entries) {
        resetPart(entries, 0, entries.size());
    }
    // reset() a part at a time, for a long list filled over several turns of the event loop:
    // takes at most most entries from the one at from on (0 starts over) and answers where the
    // next part starts, entries.size() once the table holds them all.
    template <typename T>
    qsizetype resetPart(const QList<T>& entries, qsizetype from, qsizetype most) {
        if (from <= 0) {
            from = 0;
            m_entries.clear();
            m_entries.reserve(entries.size());
            ++m_round;
        }
        const qsizetype end = std::min(entries.size(), from + std::max<qsizetype>(most, 0));
        for (qsizetype i = from; i < end; ++i) {
            const T& entry = entries.at(i);
            const qsizetype before = m_entries.size();
            Entry& at = m_entries[entry.id];
            if (m_entries.size() != before)
                at = Entry{entry.name, m_round}; // the same id again: its first name holds
        }
        return end;
    }

    template <typename T> QSet<QString> update(const QList<T>& entries) {
        QSet<QString> changed;
        ++m_round;
        qsizetype seen = 0;
        for (const T& entry : entries) {
            const auto at = m_entries.find(entry.id);
            if (at == m_entries.end()) {
                m_entries.insert(entry.id, Entry{entry.name, m_round});
                changed.insert(entry.id);
                ++seen;
                continue;
            }
            if (at->round == m_round)
                continue; // the same id again: its first name holds
            at->round = m_round;
            ++seen;
            if (at->name != entry.name) {
                at->name = entry.name;
                changed.insert(entry.id);
            }
        }
        if (seen == m_entries.size())
            return changed;
        for (auto at = m_entries.begin(); at != m_entries.end();) {
            if (at->round == m_round) {
                ++at;
                continue;
            }
            changed.insert(at.key());
            at = m_entries.erase(at);
        }
        return changed;
    }

private:
    struct Entry {
        QString name;
        quint64 round = 0;
    };
    QHash<QString, Entry> m_entries;
    quint64 m_round = 0;
};

} // namespace kiv
