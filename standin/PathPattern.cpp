#include "standin/PathPattern.h"

#include <QUrl>

namespace kiv::standin {

PathPattern::PathPattern(const QString& pattern)
    : m_text(pattern)
    , m_segments(pattern.split(u'/')) {
    for (const QString& segment : std::as_const(m_segments)) {
        if (segment.startsWith(u':'))
            ++m_parameterCount;
    }
}

std::optional<QHash<QString, QString>> PathPattern::match(const QString& encodedPath) const {
    const QStringList segments = encodedPath.split(u'/');
    if (segments.size() != m_segments.size())
        return std::nullopt;
    QHash<QString, QString> parameters;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString decoded = QUrl::fromPercentEncoding(segments[i].toUtf8());
        const QString& expected = m_segments[i];
        if (expected.startsWith(u':')) {
            if (decoded.isEmpty())
                return std::nullopt;
            parameters.insert(expected.mid(1), decoded);
        } else if (decoded != expected) {
            return std::nullopt;
        }
    }
    return parameters;
}

} // namespace kiv::standin
