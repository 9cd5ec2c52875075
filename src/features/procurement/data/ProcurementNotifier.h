#pragma once

#include "core/state/Providers.h"
#include "features/procurement/data/ProcurementBodies.h"
#include "features/procurement/domain/GoodsReceiptOutcome.h"
#include "features/procurement/domain/ProcurementState.h"
#include "features/procurement/domain/ProcurementWrite.h"

#include <QCoroTask>

#include <optional>

namespace kiv {

// Owns the suppliers and purchase orders of the company: loads both, creates and edits
// suppliers, creates orders and moves them through their workflow, and receives goods,
// queuing a receiving draft for replay when the service cannot be reached.
class ProcurementNotifier : public state::Notifier<ProcurementState> {
public:
    static inline const QString suppliersLoadError = QStringLiteral("Unable to load suppliers.");
    static inline const QString purchaseOrdersLoadError =
        QStringLiteral("Unable to load purchase orders.");

    static inline const QString suppliersPath = QStringLiteral("/api/v1/kiv/procurement/suppliers");
    static inline const QString purchaseOrdersPath =
        QStringLiteral("/api/v1/kiv/procurement/purchase-orders");
    static inline const QString goodsReceiptsPath =
        QStringLiteral("/api/v1/kiv/procurement/goods-receipts");

    explicit ProcurementNotifier(state::Ref& ref);

    // Starts both loads side by side.
    void onAttached() override;

    // Never throw: a failed or unreadable answer ends the load with its message and keeps
    // the previous list.
    QCoro::Task<> refreshSuppliers();
    QCoro::Task<> refreshPurchaseOrders();

    enum class Creation { created, createdAnswerUnread, failed };
    // createdAnswerUnread: the service took it (a success status) but its answer could not be
    // read; the list has been loaded again, so the supplier shows as the service holds it.
    QCoro::Task<Creation> createSupplier(Supplier supplier);
    QCoro::Task<bool> updateSupplier(Supplier supplier);
    // Appends locally only.
    void addSupplier(Supplier supplier);
    QCoro::Task<bool> setSupplierStatus(QString id, QString status);
    // Renames the default term of every supplier whose term name is exactly oldName; local.
    void renameSupplierPaymentTerm(const QString& oldName, const QString& newName);

    // False without a request for an order without payment term or with a value that is
    // not finite; the new order arrives with the reload.
    QCoro::Task<bool> createPurchaseOrderRemote(PurchaseOrder order);
    // The same, with the service's sentence when it refused the order.
    QCoro::Task<ProcurementWrite> createPurchaseOrder(PurchaseOrder order);
    // With a store, sent only while that store is selected (one request of a bulk action).
    QCoro::Task<bool> transitionPurchaseOrderRemote(QString id, QString action,
                                                    std::optional<QString> reason = {},
                                                    std::optional<QString> storeId = {});
    // The four lists run parallel to the order's items (see ReceivingInput).
    QCoro::Task<GoodsReceiptOutcome>
    receivePurchaseOrderRemote(QString purchaseOrderId, QString warehouseId, QList<double> accepted,
                               QStringList binIds, QList<double> rejected,
                               QList<std::optional<QString>> reasons);

private:
    enum LoadKind { suppliersLoad, purchaseOrdersLoad };
    // sentWithKey: the key the unanswered receipt was sent with.
    QCoro::Task<GoodsReceiptOutcome> queueReceivingDraft(QString purchaseOrderId,
                                                         QString warehouseId, Json lines,
                                                         QString sentWithKey);
};

inline const state::NotifierProvider<ProcurementNotifier> procurementProvider{
    "procurement", state::Lifetime::session};

} // namespace kiv
