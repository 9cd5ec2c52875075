#include "core/api/ResourcePath.h"

#include "core/config/AppConfig.h"

#include <QUrl>

namespace kiv {

QString resourcePath(const QString& collection, const QString& id, const QString& action) {
    // Dots are never encoded in a URL, so these would name another path, not a record.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw StateError(QStringLiteral("Invalid record id."));
    QString path = collection + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id));
    if (!action.isEmpty())
        path += QLatin1Char('/') + action;
    return path;
}

} // namespace kiv
