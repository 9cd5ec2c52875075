#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>

namespace kiv {

// A product's display attributes, text to text, in the order they were first set (the order
// the service sent them and the order they go back in). Holds the status word under
// "Status".
class ProductAttributes {
public:
    using Entry = QPair<QString, QString>;

    ProductAttributes() = default;
    ProductAttributes(std::initializer_list<Entry> entries);

    // The value under key, or fallback when there is none.
    QString value(const QString& key, const QString& fallback = QString()) const;
    bool contains(const QString& key) const;
    // Replaces the value of an existing key in its place, else appends the entry.
    void insert(const QString& key, const QString& value);
    void remove(const QString& key);

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QList<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<Entry>::const_iterator end() const { return m_entries.cend(); }

    bool operator==(const ProductAttributes&) const = default;

private:
    QList<Entry> m_entries;
};

} // namespace kiv
