#pragma once

#include "features/procurement/domain/Supplier.h"
#include "features/settings/data/PaymentTerm.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The display names the editor's "Default Payment Term*" drop-down offers: the active terms
// in the list's order, then, when editing a supplier whose term name is not among them, the
// term its term id names (active or not), so a deactivated default stays selectable.
QStringList offeredSupplierTerms(const QList<PaymentTerm>& terms,
                                 const std::optional<Supplier>& edited);

// The term shown as chosen: the one chosen, while it is offered; the first offered term while
// none is chosen; none otherwise (a name no offered term carries cannot be saved).
std::optional<QString> shownSupplierTerm(const QStringList& offered,
                                         const std::optional<QString>& chosen);

// The first term of all (active or not) with that display name.
std::optional<PaymentTerm> supplierTermNamed(const QList<PaymentTerm>& terms, const QString& name);

} // namespace kiv
