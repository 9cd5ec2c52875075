/*
 * Finds answer headers by name and recognises JSON content types.
 */
#include "core/api/ApiResponse.h"

namespace kiv {

QByteArray ApiResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool isJsonContentType(const QByteArray& contentType) {
    // "Application/JSON; charset=utf-8" becomes "application/json"; an empty value still splits
    // into one empty part, so first() holds.
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || type.endsWith("+json");
}

} // namespace kiv
