#pragma once

#include "core/state/Providers.h"
#include "core/utils/Json.h"

#include <QList>
#include <QString>

namespace kiv {

// One store the signed-in user may work in.
struct StoreScope {
    QString id;
    QString companyId;
    QString name; // "Unnamed store" when the service gives none
    QString code; // empty when the service gives none

    // Each field is the text form of whatever value stands under its key.
    static StoreScope fromJson(const Json& object);

    bool operator==(const StoreScope&) const = default;
};

// The permitted stores of the current session, in the service's order; empty while signed
// out. Filled by the sign-in, emptied by sign-out; the header's store switcher watches it.
inline const state::StateProvider<QList<StoreScope>> availableStoreScopesProvider{
    "availableStoreScopes", [](state::Ref&) { return QList<StoreScope>(); }};

// The stores whose entry in allowed is true, in their order. Both lists have the same length.
QList<StoreScope> filterAllowedStoreScopes(const QList<StoreScope>& stores,
                                           const QList<bool>& allowed);

} // namespace kiv
