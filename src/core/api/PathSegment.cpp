#include "core/api/PathSegment.h"

#include <QUrl>

namespace kiv {

QString pathSegment(const QString& id) {
    // Dots too: a segment of "." or ".." would otherwise be folded away with its neighbour.
    return QString::fromLatin1(QUrl::toPercentEncoding(id, QByteArray(), "."));
}

std::optional<QString> idSegment(const std::optional<QString>& id) {
    if (!id || id->isEmpty() || *id == QLatin1String("null"))
        return std::nullopt;
    return pathSegment(*id);
}

} // namespace kiv
