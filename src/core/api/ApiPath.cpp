#include "core/api/ApiPath.h"

#include "core/config/AppConfig.h"

#include <QUrl>

namespace kiv {

QString pathSegment(const QString& id, const QString& invalidMessage) {
    // Dots are never encoded in a URL, so these would name another path, not an entry.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw StateError(invalidMessage);
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace kiv
