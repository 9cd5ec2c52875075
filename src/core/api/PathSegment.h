#pragma once

#include <QString>

namespace kiv {

// Whether an id can stand as one path segment: not empty, "." or "..". Callers whose failure is
// not a thrown error ask first, so that such an id sends nothing.
bool isPathSegmentId(const QString& id);

// One id as one segment of a request path, percent-encoded so that "/", "?" and "#" stay
// inside it and cannot reach another endpoint or add a query. An empty id, "." and ".." throw a
// StateError with `invalidMessage`: no encoding keeps them one segment, as URLs decode "%2E".
QString pathSegment(const QString& id,
                    const QString& invalidMessage = QStringLiteral("Invalid record id."));

} // namespace kiv
