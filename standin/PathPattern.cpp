#include "standin/PathPattern.h"

#include <QStringTokenizer>
#include <QUrl>

namespace kiv::standin {

namespace {

// Only a segment with an escape is decoded; the others are their own text.
QString decodedSegment(QStringView segment) {
    if (!segment.contains(u'%'))
        return segment.toString();
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

} // namespace

PathPattern::PathPattern(const QString& pattern)
    : m_text(pattern)
    , m_segments(pattern.split(u'/')) {
    for (const QString& segment : std::as_const(m_segments)) {
        if (segment.startsWith(u':'))
            ++m_parameterCount;
    }
}

std::optional<QHash<QString, QString>> PathPattern::match(const QString& encodedPath) const {
    // Every request is matched against every route: most differ in their number of segments,
    // which is told without splitting or decoding anything.
    if (encodedPath.count(u'/') + 1 != m_segments.size())
        return std::nullopt;
    QHash<QString, QString> parameters;
    qsizetype i = 0;
    for (const QStringView segment : QStringView(encodedPath).tokenize(u'/')) {
        const QString& expected = m_segments[i++];
        if (expected.startsWith(u':')) {
            QString decoded = decodedSegment(segment);
            if (decoded.isEmpty())
                return std::nullopt;
            parameters.insert(expected.mid(1), std::move(decoded));
        } else if (segment.contains(u'%') ? decodedSegment(segment) != expected
                                          : segment != expected) {
            return std::nullopt;
        }
    }
    return parameters;
}

} // namespace kiv::standin
