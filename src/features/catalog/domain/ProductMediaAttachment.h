#pragma once

#include "core/utils/Json.h"

#include <QString>

namespace kiv {

// One product image: a local file or a download address.
struct ProductMediaAttachment {
    QString id = {};
    QString fileName = {};
    QString path = {}; // a local file path or a download URL
    QString mimeType = {};
    qint64 sizeBytes = 0;
    bool isPrimary = false; // the product's main image

    static ProductMediaAttachment fromJson(const Json& object);
    Json toJson() const;
    // A copy with only the primary flag replaced.
    ProductMediaAttachment copyWith(bool primary) const;

    // The file name a path names: the last segment (decoded) of a URI with a path, else the
    // text after the last slash or backslash (the whole text when there is none).
    static QString fileNameOf(const QString& path);

    bool operator==(const ProductMediaAttachment&) const = default;
};

} // namespace kiv
