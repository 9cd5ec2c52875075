#include "core/config/HttpsUrl.h"

#include <QUrl>

namespace kiv {

bool isAbsoluteHttpsUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace kiv
