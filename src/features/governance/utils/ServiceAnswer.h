#pragma once

#include "core/api/PathSegment.h"
#include "core/utils/Json.h"

#include <QString>

#include <vector>

namespace kiv {

// The object elements of a list answer, in order (null counts as empty); an answer that is
// neither a list nor null fails the reading with a message naming what was loaded.
// They refer into body, which must outlive them.
JsonRefs listAnswerObjects(const Json& body, const QString& what);
JsonRefs listAnswerObjects(Json&&, const QString&) = delete;

} // namespace kiv
