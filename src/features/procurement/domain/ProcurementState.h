#pragma once

#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/Supplier.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The suppliers and purchase orders of the signed-in company; each list loads on its own.
struct ProcurementState {
    QList<Supplier> suppliers = {};           // in the service's order, created ones appended
    QList<PurchaseOrder> purchaseOrders = {}; // in the service's order
    bool isLoadingSuppliers = false;
    bool isLoadingPurchaseOrders = false;
    std::optional<QString> suppliersError = {};      // of the last failed supplier load
    std::optional<QString> purchaseOrdersError = {}; // of the last failed order load

    struct Changes {
        std::optional<QList<Supplier>> suppliers = {};
        std::optional<QList<PurchaseOrder>> purchaseOrders = {};
        std::optional<bool> isLoadingSuppliers = {};
        std::optional<bool> isLoadingPurchaseOrders = {};
        std::optional<QString> suppliersError = {};
        std::optional<QString> purchaseOrdersError = {};
        bool clearSuppliersError = false;
        bool clearPurchaseOrdersError = false;
    };

    ProcurementState copyWith(const Changes& changes) const {
        ProcurementState copy = *this;
        if (changes.suppliers)
            copy.suppliers = *changes.suppliers;
        if (changes.purchaseOrders)
            copy.purchaseOrders = *changes.purchaseOrders;
        if (changes.isLoadingSuppliers)
            copy.isLoadingSuppliers = *changes.isLoadingSuppliers;
        if (changes.isLoadingPurchaseOrders)
            copy.isLoadingPurchaseOrders = *changes.isLoadingPurchaseOrders;
        if (changes.suppliersError)
            copy.suppliersError = changes.suppliersError;
        if (changes.purchaseOrdersError)
            copy.purchaseOrdersError = changes.purchaseOrdersError;
        if (changes.clearSuppliersError)
            copy.suppliersError.reset();
        if (changes.clearPurchaseOrdersError)
            copy.purchaseOrdersError.reset();
        return copy;
    }

    // Both lists empty and loading, no messages.
    static ProcurementState initial() {
        return ProcurementState{.isLoadingSuppliers = true, .isLoadingPurchaseOrders = true};
    }

    bool operator==(const ProcurementState&) const = default;
};

} // namespace kiv
