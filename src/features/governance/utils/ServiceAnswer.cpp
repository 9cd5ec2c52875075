/*
 * Collects the objects of a JSON list answer as references, without copying; other elements are
 * skipped silently, so [1, {}, null] gives one reference.
 */
#include "features/governance/utils/ServiceAnswer.h"

#include "core/utils/StrictJson.h"

namespace kiv {

JsonRefs listAnswerObjects(const Json& body, const QString& what) {
    JsonRefs out;
    if (body.is_null())
        return out;
    if (!body.is_array())
        throw strictjson::ReadError(QStringLiteral("The %1 answer is not a list.").arg(what));
    for (const Json& element : body) {
        if (element.is_object())
            out.push_back(std::cref(element));
    }
    return out;
}

} // namespace kiv
