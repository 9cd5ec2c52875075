#pragma once

#include <QString>

namespace kiv {

// The path of one record under its collection ("/api/v1/kiv/catalog/brands" and an id), with
// an optional action after it. The id is percent-encoded, so it always stays one path segment;
// an empty id, "." and ".." throw a StateError, as no encoding keeps them one.
QString resourcePath(const QString& collection, const QString& id, const QString& action = {});

} // namespace kiv
