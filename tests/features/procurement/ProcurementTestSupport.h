#pragma once

#include "core/offline/ContinuityTestSupport.h"
#include "features/LoadFaults.h"
#include "features/procurement/data/GoodsReceiptNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "standin/StockLedger.h"

#include <QTest>

namespace kiv::testing {

inline const QString centralWarehouse = QStringLiteral("e1000000-0000-4000-8000-000000000001");
inline const QString aisleBin = QStringLiteral("f1000000-0000-4000-8000-000000000001");
inline const QString dockBin = QStringLiteral("f1000000-0000-4000-8000-000000000002");

// Signed in to Central Store (with an offline authorization) and the procurement notifier
// created, both of its first loads ended.
struct ProcurementFixture : ContinuityFixture {
    ProcurementFixture() {
        signIn();
        notifier = &procurementProvider.notifier(container);
        // On a busy machine these loads outlast Qt Test's default 5 s.
        loaded = QTest::qWaitFor(
            [this] {
                return !procurement().isLoadingSuppliers && !procurement().isLoadingPurchaseOrders;
            },
            20000);
    }

    const ProcurementState& procurement() { return container.read(procurementProvider); }

    std::optional<PurchaseOrder> order(const QString& number) {
        for (const PurchaseOrder& order : procurement().purchaseOrders) {
            if (order.orderNumber == number)
                return order;
        }
        return std::nullopt;
    }
    std::optional<Supplier> supplier(const QString& name) {
        for (const Supplier& supplier : procurement().suppliers) {
            if (supplier.name == name)
                return supplier;
        }
        return std::nullopt;
    }
    double stock(const QString& productId, const QString& bin) {
        return standin::onHand(server.state().workspace(), centralStore, productId, bin);
    }
    int requestCount(const QString& method, const QString& path) const {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.method == method && request.path == path;
        return count;
    }

    // The body of the last request with that method and path; null when there is none.
    standin::Json lastBody(const QString& method, const QString& path) const {
        const auto& requests = server.requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->method == method && it->path == path)
                return it->json().value_or(standin::Json());
        }
        return standin::Json();
    }

    ProcurementNotifier* notifier = nullptr;
    bool loaded = false;
};

} // namespace kiv::testing
