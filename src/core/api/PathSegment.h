#pragma once

#include <QString>

namespace kiv {

// An id made safe as one segment of a request path: "a/b?c" stays one segment and cannot
// reach another endpoint or add a query.
QString pathSegment(const QString& id);

} // namespace kiv
