/*
 * Turns three service reads into one stock state and checks stock writes against that state before
 * they are sent. A load runs its reads side by side and applies their lists together, or keeps the
 * old lists and sets a message. The generation ticket and the remembered store id decide whether a
 * finished load may still write. Adjustments and transfers look up variants and locations in the
 * loaded levels first, then in the catalog or the warehouse bins, so their checks are as fresh as
 * the last load. Coroutines here can outlive the notifier, which is why they copy what they need
 * before waiting.
 */
#include "features/inventory/data/InventoryNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiSession.h"
#include "core/api/FailureText.h"
#include "core/config/AppConfig.h"
#include "core/offline/ContinuityNotifier.h"
#include "core/utils/Ids.h"
#include "core/utils/StrictJson.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/governance/data/ApprovalRepository.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/governance/utils/ServiceAnswer.h"
#include "features/warehouse/data/StockReload.h"
#include "features/warehouse/data/WarehouseNotifier.h"

#include <QPointer>

#include <exception>

namespace kiv {

namespace {

// One of the three reads of a load: its answer, or what it failed with.
struct Fetched {
    // Stays default-constructed when the read failed, so failure has to be tested before this is
    // used.
    ApiResponse answer;
    std::exception_ptr failure;
};

// Turns a thrown failure into a value, so that awaiting one read cannot throw past the others that
// are still running. The parameters are taken by value because the coroutine frame must own them
// across the wait.
QCoro::Task<Fetched> fetch(std::shared_ptr<ApiClient> client, QString path) {
    Fetched out;
    try {
        out.answer = co_await client->get(path);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

// The message a failed read ends the load with; an unreadable answer is no reason to leave
// the pages loading.
QString loadFailureMessage(const std::exception_ptr& failure) {
    // Rethrowing is the way to sort a stored exception by its type. The pointer must not be null
    // here; refresh calls this only once it holds a failure. A parse error from a list lands in
    // the second handler.
    try {
        std::rethrow_exception(failure);
    } catch (const TransportFailure& transport) {
        return InventoryNotifier::apiError(transport);
    } catch (...) {
        return InventoryNotifier::unreachableMessage;
    }
}

// The comparison ignores case, so "ACTIVE" and "Active" count as well; an empty status does not.
bool isActive(const QString& status) {
    return status.toLower() == QStringLiteral("active");
}

// The guard is passed by value, so the coroutine frame holds its own copy. When the notifier is
// gone the task simply completes, and whoever awaits the reload carries on.
QCoro::Task<> refreshIfAlive(QPointer<InventoryNotifier> notifier) {
    if (notifier)
        co_await notifier->refresh();
}

} // namespace

InventoryNotifier::InventoryNotifier(state::Ref& ref)
    : Notifier(ref, InventoryState{}) {
    // Set before the session listener is registered, so the first session change is compared with
    // the store this notifier started with.
    m_storeId = currentStoreId();
    // Inside the lambda the member function is reached as this->ref(), because the plain name
    // would mean the constructor's parameter, which is not captured. Just the warehouses are
    // copied into the state; bins are read from the provider when needed.
    ref.listen(warehouseProvider, [this] {
        setState(state().copyWith({.warehouses = this->ref().read(warehouseProvider).warehouses}));
    });
    // The warehouse pages may have loaded the list before any inventory page: no change of it
    // comes then.
    if (const QList<WarehouseLocation>& known = ref.read(warehouseProvider).warehouses;
        !known.isEmpty())
        setState(state().copyWith({.warehouses = known}));
    ref.listen(apiSessionProvider, [this] { sessionChanged(); });
    // Shipping and cancelling a dispatch reload the stock; a notifier that has gone away is
    // never called.
    stockReloadProvider.set(ref.container(), [self = QPointer<InventoryNotifier>(this)] {
        return refreshIfAlive(self);
    });
}

// The returned task is dropped and the load runs on by itself. That works because refresh puts its
// failures into the state, where the pages see them, instead of throwing to a caller.
void InventoryNotifier::onAttached() {
    refresh();
}

// No session and a session without a selected store give the same empty result, and refresh treats
// both as nothing to load.
std::optional<QString> InventoryNotifier::currentStoreId() const {
    const auto& session = ref().read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

// Compares store ids, so a session change that keeps the store starts no load. Going from store A
// to B supersedes the running loads and starts a new one; going from A to no store just supersedes
// them, so that A's late answers are not applied.
void InventoryNotifier::sessionChanged() {
    const std::optional<QString> storeId = currentStoreId();
    const bool changed = storeId != m_storeId;
    m_storeId = storeId;
    if (changed)
        supersedeLoads();
    if (changed && storeId)
        refresh();
}

// The object checks come before the lookup result is used, since a body can also be a list or
// plain text. For example {"error":{"message":"Locked"}} gives "Locked", {"error":{}} gives the
// request-failed sentence, and {"error":"busy"} falls through to the last return.
QString InventoryNotifier::apiError(const TransportFailure& failure) {
    if (failure.response()) {
        const Json& body = failure.response()->body;
        const auto error = body.is_object() ? body.find("error") : body.end();
        if (body.is_object() && error != body.end() && error->is_object()) {
            const auto message = error->find("message");
            if (message == error->end() || message->is_null())
                return requestFailedMessage;
            return textForm(*message);
        }
    }
    return unreachableMessage;
}

QCoro::Task<> InventoryNotifier::refresh() {
    QPointer<InventoryNotifier> self(this);
    // Remembered for the comparison after the reads: the answers belong to the store that was
    // selected when they were requested.
    const std::optional<QString> storeId = currentStoreId();
    if (!storeId)
        co_return;
    // Taking a ticket makes this the latest load, so an earlier one still waiting will find itself
    // outdated and leave the state alone.
    const state::LoadGenerations::Ticket ticket = beginLoad();
    setState(state().copyWith({.isLoading = true, .clearError = true}));

    const std::shared_ptr<ApiClient> client = ref().read(apiClientProvider);
    // A QCoro task starts running when it is called, so the three requests are under way before
    // the first co_await. Awaiting them in turn therefore takes about as long as the slowest, not
    // the sum.
    QCoro::Task<Fetched> balancesRead = fetch(client, balancesPath);
    QCoro::Task<Fetched> movementsRead = fetch(client, movementsPath);
    QCoro::Task<Fetched> lowStockRead = fetch(client, lowStockPath);
    const Fetched balances = co_await balancesRead;
    const Fetched movements = co_await movementsRead;
    const Fetched lowStock = co_await lowStockRead;
    // The guard must be tested first, because the other two conditions use members of the
    // notifier, which may have been destroyed during the waits.
    if (!self || !isLatestLoad(ticket) || self->currentStoreId() != storeId)
        co_return; // the newest load, for the store now selected, ends the loading state

    // One message is shown even when several reads fail, and the order here picks it: if movements
    // and low stock both fail, the message is that of movements.
    std::exception_ptr failure = balances.failure    ? balances.failure
                                 : movements.failure ? movements.failure
                                                     : lowStock.failure;
    // The parsed lists are gathered here and reach the state in one step. If the third list cannot
    // be read, the first two are dropped too, so the pages never mix new levels with old alerts.
    InventoryState::Changes loaded;
    if (!failure) {
        try {
            QList<StockLevel> levels;
            for (const Json& object :
                 listAnswerObjects(balances.answer.body, QStringLiteral("stock balance")))
                levels.append(StockLevel::fromJson(object));
            QList<StockMovement> moved;
            // Taken once before the loop, so that the movements of one answer are all read against
            // the same moment.
            const QDateTime readAt = QDateTime::currentDateTime();
            for (const Json& object :
                 listAnswerObjects(movements.answer.body, QStringLiteral("stock movement")))
                moved.append(StockMovement::fromJson(object, readAt));
            QList<LowStockAlert> alerts;
            for (const Json& object :
                 listAnswerObjects(lowStock.answer.body, QStringLiteral("low-stock alert")))
                alerts.append(LowStockAlert::fromJson(object));
            loaded = {.stockLevels = levels, .movements = moved, .lowStockAlerts = alerts};
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        setState(
            state().copyWith({.isLoading = false, .errorMessage = loadFailureMessage(failure)}));
        co_return;
    }
    loaded.isLoading = false;
    loaded.clearError = true;
    setState(state().copyWith(loaded));
}

// Returns a copy of the first match in the order of the loaded list. Without a variantId any
// variant of the product matches, so for a product with several variants the list order decides
// which one an adjustment applies to.
std::optional<StockLevel>
InventoryNotifier::firstLevel(const QString& productId, const QString& warehouseId,
                              const std::optional<QString>& variantId) const {
    for (const StockLevel& level : state().stockLevels) {
        if (level.productId == productId && level.warehouseId == warehouseId &&
            (!variantId || level.productVariantId == *variantId))
            return level;
    }
    return std::nullopt;
}

// Reads the bins from the warehouse provider at the time of the call, not from this notifier's
// state. If the bins are not loaded there, the result is empty and the caller refuses the
// operation.
std::optional<QString> InventoryNotifier::firstActiveBin(const QString& warehouseId) const {
    for (const BinLocation& bin : ref().read(warehouseProvider).bins) {
        if (bin.warehouseId == warehouseId && isActive(bin.status))
            return bin.id;
    }
    return std::nullopt;
}

QCoro::Task<AdjustmentOutcome> InventoryNotifier::adjustStock(QString productId,
                                                              QString warehouseId, QString reason,
                                                              QString reference,
                                                              double quantityDelta) {
    // Formatted before any check or request, so a delta that quantityText refuses ends the call
    // with nothing filed or queued.
    const QString deltaText = approvalops::quantityText(quantityDelta);
    const std::optional<StockLevel> level = firstLevel(productId, warehouseId);
    std::optional<QString> variantId;
    if (level && !level->productVariantId.isEmpty()) {
        variantId = level->productVariantId;
    } else {
        // Without a usable variant in the stock level, the catalog supplies one: the first
        // variation with a non-empty id. Variations with the ids "" and "v2" give "v2".
        for (const Product& product : ref().read(catalogProvider).products) {
            if (product.id != productId)
                continue;
            for (const ProductVariation& variation : product.variations) {
                if (!variation.id.isEmpty()) {
                    variantId = variation.id;
                    break;
                }
            }
            // Product ids are taken as unique: the search ends at the first match, also when that
            // product has no usable variation.
            break;
        }
    }
    const std::optional<QString> locationId = level && !level->stockLocationId.isEmpty()
                                                  ? std::optional(level->stockLocationId)
                                                  : firstActiveBin(warehouseId);
    if (!variantId || !locationId)
        throw StateError(noStockLocationMessage);
    // With 5 in stock a delta of -5 passes and leaves 0, while -7 would leave -2 and is refused.
    // With no stock level, any negative delta is refused and a positive one goes on.
    if (quantityDelta < 0 && (!level || level->quantity + quantityDelta < 0))
        throw StateError(negativeStockMessage);

    // Made once and used twice, in the proposal and in the draft's sentWithKey. That ties a queued
    // draft to the request that may already have arrived; a fresh key for the draft would lose the
    // link.
    const QString key = idempotencyKey(QStringLiteral("adjust"));
    const Json proposal = approvalops::adjustmentProposal(key, *variantId, *locationId,
                                                          quantityDelta, reason, reference);
    const std::shared_ptr<ApprovalRepository> approvals = ref().read(approvalRepositoryProvider);
    // The container outlives this notifier; the capture below may run after it has gone.
    state::ProviderContainer* container = &ref().container();
    bool mayBeFiled = false;
    try {
        co_await approvals->request(approvalops::adjustmentPost, proposal, reason,
                                    QStringLiteral("inventory_adjustment"));
        co_return AdjustmentOutcome::pendingApproval;
    } catch (const TransportFailure& failure) {
        // Filed, as far as anyone can tell: never queued to be filed a second time.
        if (isUnreadableAnswer(failure))
            throw StateError(unreadableWriteAnswerMessage);
        // A response means that the service has decided, so its refusal goes to the caller and no
        // draft is queued.
        if (failure.response())
            throw StateError(apiError(failure));
        // Only a failure without a response gets this far. The handler just records the outcome,
        // because C++ does not allow co_await inside a catch block; the capture follows after it.
        mayBeFiled = outcomeUnknown(failure);
    }

    Json payload = Json::object();
    payload["productVariantId"] = toStd(*variantId);
    payload["stockLocationId"] = toStd(*locationId);
    payload["quantityDelta"] = toStd(deltaText);
    payload["reason"] = toStd(reason);
    payload["reference"] = toStd(reference);
    OfflineCapture draft;
    draft.commandType = QStringLiteral("adjustment_draft");
    draft.resourceType = QStringLiteral("inventory_balance");
    draft.resourceId = *variantId;
    draft.lastKnownVersion = 1;
    draft.payload = payload;
    draft.sentWithKey = key;
    QCoro::Task<OfflineCommand> capturing = continuityProvider.notifier(*container).capture(draft);
    co_await capturing;
    // Tells the caller whether the first request may have been filed besides the draft, so the two
    // cases can be reported differently.
    co_return mayBeFiled ? AdjustmentOutcome::draftQueuedUnconfirmed
                         : AdjustmentOutcome::draftQueued;
}

QCoro::Task<> InventoryNotifier::transferStock(QString productId, QString fromWarehouseId,
                                               QString toWarehouseId, QString notes,
                                               QString reference, double quantity) {
    QPointer<InventoryNotifier> self(this);
    if (fromWarehouseId == toWarehouseId)
        throw StateError(sameWarehouseMessage);
    const std::optional<StockLevel> source = firstLevel(productId, fromWarehouseId);
    if (!source || source->productVariantId.isEmpty() || source->stockLocationId.isEmpty())
        throw StateError(noSourceStockMessage);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // With 10 at the source, 10 passes and 10.5 does not.
    if (!(quantity > 0) || quantity > source->quantity)
        throw StateError(transferQuantityMessage);
    // The variant is passed on so that the goods go where the same variant is already held;
    // without it the level of another variant could be picked.
    const std::optional<StockLevel> held =
        firstLevel(productId, toWarehouseId, source->productVariantId);
    const std::optional<QString> destination =
        held ? std::optional(held->stockLocationId) : firstActiveBin(toWarehouseId);
    if (!destination)
        throw StateError(noDestinationMessage);

    // One key per transfer, so the service can tell a second delivery of this request.
    Json body = Json::object();
    body["idempotency_key"] = toStd(idempotencyKey(QStringLiteral("transfer")));
    body["product_variant_id"] = toStd(source->productVariantId);
    body["from_stock_location_id"] = toStd(source->stockLocationId);
    body["to_stock_location_id"] = toStd(*destination);
    body["quantity"] = toStd(approvalops::quantityText(quantity));
    body["notes"] = toStd(notes);
    body["reference"] = toStd(reference);

    const std::shared_ptr<ApiClient> client = ref().read(apiClientProvider);
    std::optional<TransportFailure> failed;
    try {
        // The answer is not read: a success status means moved, also with a broken body.
        co_await client->post(transfersPath, body,
                              RequestOptions().withResponseType(ResponseType::Bytes));
    } catch (const TransportFailure& failure) {
        failed = failure;
    }
    // Reported at once: a reload against a service that cannot be reached only delays it.
    // Without an answer the transfer may still have been made: that reload runs on its own.
    if (failed) {
        if (gotNoAnswer(*failed))
            refresh();
        throw StateError(apiError(*failed));
    }
    if (self)
        co_await self->refresh();
}

} // namespace kiv
