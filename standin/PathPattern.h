#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv::standin {

// A route path such as "/api/v1/notifications/:id/read": literal segments match exactly,
// ":name" segments match any non-empty segment and capture it (percent-decoded). Matching is
// strict, a trailing slash included, so a client that builds a path wrongly gets a 404.
class PathPattern {
public:
    explicit PathPattern(const QString& pattern);

    const QString& text() const { return m_text; }
    int parameterCount() const { return m_parameterCount; }

    // The captured parameters when the percent-encoded path matches; none otherwise.
    std::optional<QHash<QString, QString>> match(const QString& encodedPath) const;

private:
    QString m_text;
    QStringList m_segments;
    int m_parameterCount = 0;
};

} // namespace kiv::standin
