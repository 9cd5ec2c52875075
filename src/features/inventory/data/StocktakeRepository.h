#pragma once

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiException.h"
#include "core/config/AppConfig.h"
#include "core/state/Providers.h"
#include "features/governance/data/ApprovalRepository.h"
#include "features/inventory/domain/Stocktake.h"

#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace kiv {

// The client of the stocktake endpoints: list, detail, create, count, submit, and the two
// approval steps (variance approval, then posting). Readers take camelCase, writes send
// snake_case. Catches nothing: every failure reaches the caller.
class StocktakeRepository {
public:
    static inline const QString stocktakesPath = QStringLiteral("/api/v1/kiv/inventory/stocktakes");

    StocktakeRepository(std::shared_ptr<ApiClient> client,
                        std::shared_ptr<ApprovalRepository> approvals);

    QCoro::Task<std::vector<StocktakeSummary>> list();
    QCoro::Task<StocktakeDetail> get(QString id);
    QCoro::Task<> create(QString warehouseId, QString reference, QString mode);
    // A count that is not a finite number is refused before anything is sent.
    QCoro::Task<> observe(QString stocktakeId, StocktakeLine line, double countedQuantity,
                          std::optional<QString> note = std::nullopt);
    QCoro::Task<> submit(QString stocktakeId);
    // Files the posting request for an approved stocktake, else the variance approval.
    QCoro::Task<> requestApproval(StocktakeSummary stocktake);
    // The operation requestApproval files for the stocktake.
    static QString approvalOperation(const StocktakeSummary& stocktake);
    // The keys (pendingRequestKey) of the user's approval requests for stocktakes still
    // waiting for a decision.
    QCoro::Task<QSet<QString>> pendingRequests();
    static QString pendingRequestKey(const QString& operation, const QString& stocktakeId);

    static Json observationBody(const StocktakeLine& line, double countedQuantity,
                                const std::optional<QString>& note);

private:
    std::shared_ptr<ApiClient> m_client;
    std::shared_ptr<ApprovalRepository> m_approvals;
};

inline const state::Provider<std::shared_ptr<StocktakeRepository>> stocktakeRepositoryProvider{
    "stocktakeRepository", [](state::Ref& ref) {
        return std::make_shared<StocktakeRepository>(ref.watch(apiClientProvider),
                                                     ref.watch(approvalRepositoryProvider));
    }};

// A failed load ends with the message to show (the service's, or the client's description of
// the failure), not the failure's kind.
template <class T> QCoro::Task<T> withFailureMessage(QCoro::Task<T> load) {
    try {
        co_return co_await std::move(load);
    } catch (const TransportFailure& failure) {
        throw StateError(ApiException::fromHttpError(failure).message);
    }
}

// Discarded as soon as nothing watches them, so a page that opens again loads again.
inline const state::FutureProvider<std::vector<StocktakeSummary>> stocktakesProvider{
    "stocktakes",
    [](state::Ref& ref) {
        return withFailureMessage(ref.watch(stocktakeRepositoryProvider)->list());
    },
    state::Lifetime::whileWatched};

// The stocktake requests of the user awaiting a decision, so a filed request is not filed again.
inline const state::FutureProvider<QSet<QString>> pendingStocktakeRequestsProvider{
    "pendingStocktakeRequests",
    [](state::Ref& ref) {
        return withFailureMessage(ref.watch(stocktakeRepositoryProvider)->pendingRequests());
    },
    state::Lifetime::whileWatched};

inline const state::FutureProviderFamily<StocktakeDetail, QString> stocktakeDetailProvider{
    "stocktakeDetail",
    [](state::Ref& ref, QString id) {
        return withFailureMessage(ref.watch(stocktakeRepositoryProvider)->get(std::move(id)));
    },
    state::Lifetime::whileWatched};

} // namespace kiv
