#pragma once

#include <QString>

#include <optional>

namespace kiv {

// An id made safe as one segment of a request path: "a/b?c" stays one segment and cannot
// reach another endpoint or add a query.
QString pathSegment(const QString& id);

// The id as one path segment; none when the service gave no id (absent, empty, or read as the
// text "null"), so that nothing is sent for it.
std::optional<QString> idSegment(const std::optional<QString>& id);

} // namespace kiv
