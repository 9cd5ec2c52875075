#include "core/api/PathSegment.h"

#include <QUrl>

namespace kiv {

QString pathSegment(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace kiv
