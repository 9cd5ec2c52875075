/*
 * Replacements for data notifiers whose state a test sets by hand, with the helpers that install
 * and fill them. An override builds the held subclass in place of the real notifier; a hold
 * function then fetches that notifier through its provider, casts it down and hands it the new
 * state. The casts are unchecked, so the overrides must be in the container before a notifier is
 * first created. Supplier payments differ: their hold function installs its own override when
 * there is none.
 */
#pragma once

#include "../warehouse/HeldWarehouseState.h"
#include "core/state/Providers.h"
#include "features/procurement/data/GoodsReceiptNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/data/SupplierPaymentNotifier.h"
#include "features/warehouse/data/WarehouseNotifier.h"

#include <memory>

namespace kiv::testing {

// Notifiers that hold the states they are given instead of loading (tests and benchmarks).
class HeldProcurement : public ProcurementNotifier {
public:
    using ProcurementNotifier::ProcurementNotifier;
    void onAttached() override {}
    void hold(ProcurementState state) { setState(std::move(state)); }
};

class HeldGoodsReceipts : public GoodsReceiptNotifier {
public:
    using GoodsReceiptNotifier::GoodsReceiptNotifier;
    void onAttached() override {}
    void hold(GoodsReceiptState state) { setState(std::move(state)); }
};

// Puts the three in container, before their states are first read.
inline void holdProcurementStates(state::ProviderContainer& container) {
    container.overrideWith(procurementProvider, [](state::Ref& ref) {
        return std::unique_ptr<ProcurementNotifier>(new HeldProcurement(ref));
    });
    container.overrideWith(goodsReceiptProvider, [](state::Ref& ref) {
        return std::unique_ptr<GoodsReceiptNotifier>(new HeldGoodsReceipts(ref));
    });
    container.overrideWith(warehouseProvider, [](state::Ref& ref) {
        return std::unique_ptr<WarehouseNotifier>(new HeldWarehouse(ref));
    });
}

inline void holdProcurement(state::ProviderContainer& container, ProcurementState state) {
    // static_cast checks nothing at run time: without holdProcurementStates first, this would
    // treat some other ProcurementNotifier as a HeldProcurement, which is undefined behaviour.
    static_cast<HeldProcurement&>(procurementProvider.notifier(container)).hold(std::move(state));
}

inline void holdGoodsReceipts(state::ProviderContainer& container, GoodsReceiptState state) {
    static_cast<HeldGoodsReceipts&>(goodsReceiptProvider.notifier(container))
        .hold(std::move(state));
}

inline void holdWarehouse(state::ProviderContainer& container, WarehouseState state) {
    heldWarehouse(container).hold(std::move(state));
}

// Bills and payments held as given, for the bills and payments page.
class HeldSupplierPayments : public SupplierPaymentNotifier {
public:
    using SupplierPaymentNotifier::SupplierPaymentNotifier;
    void onAttached() override {}
    void hold(SupplierPaymentState state) { setState(std::move(state)); }
};

inline void holdSupplierPayments(state::ProviderContainer& container, SupplierPaymentState state) {
    // With this guard a second call only replaces the state and leaves the first override alone.
    // An override that builds another type would also be left in place, and the cast below would
    // then be wrong.
    if (!container.overrideFor(supplierPaymentProvider))
        container.overrideWith(supplierPaymentProvider, [](state::Ref& ref) {
            return std::unique_ptr<SupplierPaymentNotifier>(new HeldSupplierPayments(ref));
        });
    static_cast<HeldSupplierPayments&>(supplierPaymentProvider.notifier(container))
        .hold(std::move(state));
}

} // namespace kiv::testing
