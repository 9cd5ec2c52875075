#include "core/api/StoreScope.h"

#include "core/utils/JsonRead.h"

namespace kiv {

namespace {

// The text form of the value under key, also of a missing one (which reads as null).
QString textFormAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return textForm(it == object.end() ? Json() : *it);
}

} // namespace

StoreScope StoreScope::fromJson(const Json& object) {
    return {textFormAt(object, "id"), textFormAt(object, "company_id"),
            jsonread::text(object, "name", QStringLiteral("Unnamed store")),
            jsonread::text(object, "code")};
}

QList<StoreScope> filterAllowedStoreScopes(const QList<StoreScope>& stores,
                                           const QList<bool>& allowed) {
    QList<StoreScope> out;
    for (qsizetype i = 0; i < stores.size() && i < allowed.size(); ++i) {
        if (allowed[i])
            out.append(stores[i]);
    }
    return out;
}

} // namespace kiv
