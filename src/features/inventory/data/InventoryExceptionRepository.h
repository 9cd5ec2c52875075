#pragma once

#include "core/api/ApiClientProvider.h"
#include "core/state/Providers.h"
#include "core/utils/Ids.h"
#include "features/governance/data/ApprovalRepository.h"
#include "features/inventory/domain/InventoryExceptionRecords.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace kiv {

// Customer returns into quarantine, the quarantine list, dispositions filed for approval,
// replenishment work and transfer-task actions. No state; nothing is caught: failures reach
// the caller as they are. Quantities that are not finite numbers are refused before sending.
class InventoryExceptionRepository {
public:
    static inline const QString returnsPath = QStringLiteral("/api/v1/kiv/inventory/returns");
    static inline const QString quarantinePath = QStringLiteral("/api/v1/kiv/inventory/quarantine");
    static inline const QString replenishmentPath =
        QStringLiteral("/api/v1/kiv/inventory/replenishment-tasks");
    static inline const QString transferTasksPath =
        QStringLiteral("/api/v1/kiv/inventory/replenishment-transfer-tasks");

    explicit InventoryExceptionRepository(std::shared_ptr<ApiClient> client);

    // micros: the epoch microseconds its return number and idempotency key are made of.
    QCoro::Task<> receiveReturn(QString dispatchId, QString dispatchItemId,
                                QString quarantineLocationId, QString reason, QStringList serialIds,
                                double quantity, QString warehouseId,
                                qint64 micros = epochMicros());
    QCoro::Task<std::vector<QuarantineItem>> listQuarantine();
    QCoro::Task<> dispose(QString action, QString itemId,
                          std::optional<QString> reason = std::nullopt,
                          std::optional<QString> stockLocationId = std::nullopt,
                          qint64 micros = epochMicros());
    struct ReplenishmentPlaces {
        std::optional<QString> warehouseId;
        std::optional<QString> fromLocationId;
        std::optional<QString> toLocationId;
    };
    QCoro::Task<ReplenishmentResult> createReplenishment(QString productVariantId, QString workType,
                                                         double shortageQuantity,
                                                         ReplenishmentPlaces places = {});
    QCoro::Task<> transferAction(QString workId, QString action,
                                 std::optional<QString> reason = std::nullopt);

    // The idempotency keys of a return and of a disposition made at micros.
    static QString returnKey(qint64 micros);
    static QString dispositionKey(const QString& itemId, qint64 micros);
    // The bodies, keys in the service's order (micros: the epoch microseconds of the call).
    static Json returnBody(qint64 micros, const QString& dispatchId, const QString& dispatchItemId,
                           const QString& quarantineLocationId, const QString& reason,
                           const QStringList& serialIds, double quantity,
                           const QString& warehouseId);
    static Json replenishmentBody(qint64 micros, const QString& productVariantId,
                                  const QString& workType, double shortageQuantity,
                                  const ReplenishmentPlaces& places);

private:
    std::shared_ptr<ApiClient> m_client;
    std::shared_ptr<ApprovalRepository> m_approvals;
};

// Built anew, with a new approval repository, whenever the shared client is.
inline const state::Provider<std::shared_ptr<InventoryExceptionRepository>>
    inventoryExceptionRepositoryProvider{"inventoryExceptionRepository", [](state::Ref& ref) {
                                             return std::make_shared<InventoryExceptionRepository>(
                                                 ref.watch(apiClientProvider));
                                         }};

// The quarantine list for the page: a failure arrives as the text the page shows for it.
QCoro::Task<std::vector<QuarantineItem>>
listQuarantineShown(std::shared_ptr<InventoryExceptionRepository> exceptions);

// Discarded as soon as nothing watches it; the page reloads it by invalidating it.
inline const state::FutureProvider<std::vector<QuarantineItem>> quarantineProvider{
    "quarantine",
    [](state::Ref& ref) {
        return listQuarantineShown(ref.watch(inventoryExceptionRepositoryProvider));
    },
    state::Lifetime::whileWatched};

} // namespace kiv
