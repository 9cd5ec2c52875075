/*
 * Refuses the ids that percent-encoding cannot keep as one segment and encodes the others, so
 * "a/b" becomes "a%2Fb".
 */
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

} // namespace kiv
