#pragma once

#include "core/state/Providers.h"
#include "features/inventory/domain/InventoryRecords.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace kiv {

class TransportFailure;

// Holds the stock picture of the selected store: stock levels, movements, the service's
// low-stock alerts and a copy of the store's warehouses. Loads when created and whenever the
// session's store changes; dispatch shipping and cancelling reload it through
// stockReloadProvider, which it sets to its own refresh. It never posts an adjustment itself:
// an adjustment becomes an approval request, or an offline draft when the service gives no
// answer. Transfers are posted directly.
class InventoryNotifier : public state::Notifier<InventoryState> {
public:
    static inline const QString balancesPath = QStringLiteral("/api/v1/kiv/inventory/balances");
    static inline const QString movementsPath = QStringLiteral("/api/v1/kiv/inventory/movements");
    static inline const QString lowStockPath = QStringLiteral("/api/v1/kiv/inventory/low-stock");
    static inline const QString transfersPath = QStringLiteral("/api/v1/kiv/inventory/transfers");

    static inline const QString noStockLocationMessage = QStringLiteral(
        "This product and warehouse need an active stock location before adjustment.");
    static inline const QString negativeStockMessage =
        QStringLiteral("Adjustment would make available stock negative.");
    static inline const QString sameWarehouseMessage =
        QStringLiteral("Source and destination warehouses must be different.");
    static inline const QString noSourceStockMessage =
        QStringLiteral("No source stock is available for this product.");
    static inline const QString transferQuantityMessage =
        QStringLiteral("Transfer quantity exceeds available source stock.");
    static inline const QString noDestinationMessage =
        QStringLiteral("The destination warehouse needs an active stock location.");
    static inline const QString requestFailedMessage = QStringLiteral("Inventory request failed.");
    static inline const QString unreachableMessage =
        QStringLiteral("Unable to reach the inventory service.");

    explicit InventoryNotifier(state::Ref& ref);

    void onAttached() override;

    // Loads the three lists of the session's store at once. Never throws: a failure, also an
    // answer that cannot be read, ends the load with errorMessage set and the lists kept.
    QCoro::Task<> refresh();
    // Files the adjustment for approval; without any answer captures an "adjustment_draft".
    // Refusals are StateErrors whose message is the sentence to show.
    QCoro::Task<AdjustmentOutcome> adjustStock(QString productId, QString warehouseId,
                                               QString reason, QString reference,
                                               double quantityDelta);
    // Posts the transfer and reloads; refusals and failures are StateErrors.
    QCoro::Task<> transferStock(QString productId, QString fromWarehouseId, QString toWarehouseId,
                                QString notes, QString reference, double quantity);

    // The message of a transport failure: the service's error message, else "Inventory
    // request failed." for an error object without one, else "Unable to reach the inventory
    // service.".
    static QString apiError(const TransportFailure& failure);

private:
    std::optional<QString> currentStoreId() const;
    void sessionChanged();
    std::optional<StockLevel> firstLevel(const QString& productId, const QString& warehouseId,
                                         const std::optional<QString>& variantId = {}) const;
    std::optional<QString> firstActiveBin(const QString& warehouseId) const;

    std::optional<QString> m_storeId;
};

inline const state::NotifierProvider<InventoryNotifier> inventoryProvider{"inventory",
                                                                          state::Lifetime::session};

} // namespace kiv
