#pragma once

#include "core/utils/Json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace kiv {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One answer of the service as the HTTP client hands it on.
struct ApiResponse {
    int statusCode = 0;
    // The decoded body: JSON for a JSON content type, otherwise the text of the body as a JSON
    // string (decoded as UTF-8, malformed bytes replaced). Null when the body is empty, and
    // for answers asked for as bytes.
    Json body;
    // The raw body, kept only for answers asked for as bytes.
    QByteArray bytes;
    HttpHeaders headers;
    QUrl url;

    // The first header of that name, compared without case; empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// True for "application/json", "text/json" and any type ending in "+json" (parameters such
// as a charset ignored).
bool isJsonContentType(const QByteArray& contentType);

} // namespace kiv
