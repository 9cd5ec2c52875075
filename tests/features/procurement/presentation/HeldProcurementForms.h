/*
 * Lets tests and benchmarks feed the procurement forms fixed lists. The overrides replace the real
 * notifiers with held ones, and the hold functions then push a state into them. The overrides must
 * be in place in a container before anything is held in it.
 */
#pragma once

#include "../../catalog/HeldCatalogStates.h"
#include "../HeldProcurementStates.h"

#include "features/procurement/data/PurchaseRequestNotifier.h"
#include "features/settings/data/PaymentTermsNotifier.h"

#include <memory>

namespace kiv::testing {

// Notifiers of the forms' other lists that hold what they are given (tests and benchmarks).
class HeldPaymentTerms : public PaymentTermsNotifier {
public:
    using PaymentTermsNotifier::PaymentTermsNotifier;
    // Left empty so that attaching does not start the base class's own work; the state comes from
    // hold.
    void onAttached() override {}
    void hold(QList<PaymentTerm> terms) { setState(std::move(terms)); }
};

class HeldPurchaseRequests : public PurchaseRequestNotifier {
public:
    using PurchaseRequestNotifier::PurchaseRequestNotifier;
    void onAttached() override {}
    void hold(PurchaseRequestState state) { setState(std::move(state)); }
};

// Every list the procurement forms read, held; nothing loads.
inline void holdProcurementFormStates(state::ProviderContainer& container) {
    holdCatalogStates(container);
    holdProcurementStates(container);
    container.overrideWith(paymentTermsProvider, [](state::Ref& ref) {
        return std::unique_ptr<PaymentTermsNotifier>(new HeldPaymentTerms(ref));
    });
    container.overrideWith(purchaseRequestProvider, [](state::Ref& ref) {
        return std::unique_ptr<PurchaseRequestNotifier>(new HeldPurchaseRequests(ref));
    });
}

inline void holdPaymentTerms(state::ProviderContainer& container, QList<PaymentTerm> terms) {
    // The cast is valid only after holdProcurementFormStates has run on this container; with the
    // ordinary notifier behind the provider it would be undefined behaviour.
    static_cast<HeldPaymentTerms&>(paymentTermsProvider.notifier(container)).hold(std::move(terms));
}

inline void holdPurchaseRequests(state::ProviderContainer& container, PurchaseRequestState state) {
    static_cast<HeldPurchaseRequests&>(purchaseRequestProvider.notifier(container))
        .hold(std::move(state));
}

} // namespace kiv::testing
