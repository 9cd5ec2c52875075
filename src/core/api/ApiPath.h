#pragma once

#include <QString>

namespace kiv {

// One id as one path segment of a service path: percent-encoded, so "/", "?" and "#" stay
// inside it. An empty id, "." and ".." throw a StateError with invalidMessage, as no encoding
// keeps them one segment.
QString pathSegment(const QString& id, const QString& invalidMessage);

} // namespace kiv
