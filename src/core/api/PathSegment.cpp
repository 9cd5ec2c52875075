#include "core/api/PathSegment.h"

#include "core/config/AppConfig.h"

#include <QUrl>

namespace kiv {

bool isPathSegmentId(const QString& id) {
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..");
}

QString pathSegment(const QString& id, const QString& invalidMessage) {
    if (!isPathSegmentId(id))
        throw StateError(invalidMessage);
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

std::optional<QString> idSegment(const std::optional<QString>& id) {
    if (!id || id->isEmpty() || *id == QLatin1String("null"))
        return std::nullopt;
    return pathSegment(*id);
}

} // namespace kiv
