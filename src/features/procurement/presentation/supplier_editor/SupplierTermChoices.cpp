/*
 * Links payment terms to a supplier through their display names. The offered names come first, the
 * shown choice is checked against them, and a name is turned back into a term by searching the
 * whole list, inactive terms included.
 */
#include "features/procurement/presentation/supplier_editor/SupplierTermChoices.h"

namespace kiv {

QStringList offeredSupplierTerms(const QList<PaymentTerm>& terms,
                                 const std::optional<Supplier>& edited) {
    QStringList offered;
    for (const PaymentTerm& term : terms) {
        if (term.isActive)
            offered << term.displayName;
    }
    if (!edited || offered.contains(edited->defaultPaymentTerm))
        return offered;
    const std::optional<QString>& id = edited->defaultPaymentTermId;
    if (!id || id->isEmpty())
        return offered;
    for (const PaymentTerm& term : terms) {
        if (term.id == *id) {
            // The term may already be offered under a new name: a supplier storing "Net 30" whose
            // id now names the active "Net 45" adds nothing.
            if (!offered.contains(term.displayName))
                offered << term.displayName;
            break;
        }
    }
    return offered;
}

std::optional<QString> shownSupplierTerm(const QStringList& offered,
                                         const std::optional<QString>& chosen) {
    // A chosen name that is no longer offered gives none, not the first term, so the choice is
    // never silently swapped.
    if (chosen)
        return offered.contains(*chosen) ? chosen : std::nullopt;
    if (offered.isEmpty())
        return std::nullopt;
    return offered.first();
}

std::optional<PaymentTerm> supplierTermNamed(const QList<PaymentTerm>& terms, const QString& name) {
    for (const PaymentTerm& term : terms) {
        if (term.displayName == name)
            return term;
    }
    return std::nullopt;
}

} // namespace kiv
