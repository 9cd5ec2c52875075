/*
 * Holds suppliers and purchase orders in one state, loads each list separately and sends the
 * writes that change them. Input is checked and a body built before a request goes out; after a
 * successful write the affected list is loaded again, except that a new supplier is appended
 * straight from a readable answer. Coroutines that touch the state after a co_await keep a
 * QPointer to the notifier and test it first, since it may be destroyed while they wait. Receiving
 * goods has a second way out: when no answer comes, the same lines and key are captured as an
 * offline draft.
 */
#include "features/procurement/data/ProcurementNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/FailureText.h"
#include "core/api/PathSegment.h"
#include "core/api/ServiceWrite.h"
#include "core/api/StrictListLoad.h"
#include "core/config/AppConfig.h"
#include "core/offline/ContinuityNotifier.h"
#include "core/utils/Ids.h"
#include "core/utils/StrictJson.h"
#include "features/procurement/data/GoodsReceiptNotifier.h"

#include <QPointer>

namespace kiv {

namespace {

// The same text stands in OfflineReceiptLine.cpp, where pending drafts are picked out by it; the
// two must change together or drafted quantities are no longer counted.
const QString receivingDraftType = QStringLiteral("receiving_draft");
const QString purchaseOrderResource = QStringLiteral("purchase_order");

// Gives loadStrictList a reader that takes just the object; Supplier::fromJson can also be called
// with a payment term, as createSupplier does.
Supplier readSupplier(const Json& object) {
    return Supplier::fromJson(object);
}

} // namespace

ProcurementNotifier::ProcurementNotifier(state::Ref& ref)
    : Notifier(ref, ProcurementState::initial()) {}

// The tasks are not awaited: a QCoro task starts running when it is called and goes on to its end
// even when its handle is dropped.
void ProcurementNotifier::onAttached() {
    refreshSuppliers();
    refreshPurchaseOrders();
}

QCoro::Task<> ProcurementNotifier::refreshSuppliers() {
    QPointer<ProcurementNotifier> self(this);
    // The ticket marks this load as the newest of its kind. If a second refresh starts while the
    // first still waits, the first finds its ticket outdated and drops its older answer.
    const auto ticket = beginLoad(suppliersLoad);
    setState(state().copyWith({.isLoadingSuppliers = true, .clearSuppliersError = true}));
    const StrictListLoad<Supplier> load = co_await loadStrictList<Supplier>(
        ref().read(apiClientProvider), suppliersPath, readSupplier);
    // self comes first because isLatestLoad is a member call. An outdated load leaves
    // isLoadingSuppliers set, as the newer load is the one that ends it.
    if (!self || !isLatestLoad(ticket))
        co_return;
    if (load.succeeded()) {
        setState(state().copyWith(
            {.suppliers = *load.items, .isLoadingSuppliers = false, .clearSuppliersError = true}));
    } else {
        // The suppliers are left out of copyWith, which is what keeps the previous list beside the
        // error.
        setState(state().copyWith(
            {.isLoadingSuppliers = false, .suppliersError = load.messageOr(suppliersLoadError)}));
    }
}

QCoro::Task<> ProcurementNotifier::refreshPurchaseOrders() {
    QPointer<ProcurementNotifier> self(this);
    // A load kind of its own, so that a supplier refresh running at the same time does not outdate
    // this ticket.
    const auto ticket = beginLoad(purchaseOrdersLoad);
    setState(state().copyWith({.isLoadingPurchaseOrders = true, .clearPurchaseOrdersError = true}));
    const StrictListLoad<PurchaseOrder> load = co_await loadStrictList<PurchaseOrder>(
        ref().read(apiClientProvider), purchaseOrdersPath, PurchaseOrder::fromJson);
    if (!self || !isLatestLoad(ticket))
        co_return;
    if (load.succeeded()) {
        setState(state().copyWith({.purchaseOrders = *load.items,
                                   .isLoadingPurchaseOrders = false,
                                   .clearPurchaseOrdersError = true}));
    } else {
        setState(
            state().copyWith({.isLoadingPurchaseOrders = false,
                              .purchaseOrdersError = load.messageOr(purchaseOrdersLoadError)}));
    }
}

// Sorts the request into three results: a failure other than an unreadable answer gives failed, an
// answer that reads as a supplier is appended and gives created, and anything else leads to a
// reload and createdAnswerUnread.
QCoro::Task<ProcurementNotifier::Creation> ProcurementNotifier::createSupplier(Supplier supplier) {
    QPointer<ProcurementNotifier> self(this);
    const auto client = ref().read(apiClientProvider);
    Json answer;
    // A flag carries this case out of the handler, because C++ does not allow co_await inside a
    // catch block and the reload has to be awaited.
    bool unreadable = false;
    try {
        const ApiResponse response = co_await client->post(suppliersPath, supplierBody(supplier));
        answer = response.body;
    } catch (const TransportFailure& failure) {
        // An unreadable answer still belongs to a request the service took. Reporting it as failed
        // would invite the user to enter the same supplier twice.
        if (!isUnreadableAnswer(failure))
            co_return Creation::failed;
        unreadable = true;
    }
    std::optional<Supplier> created;
    if (!unreadable) {
        // An exception while reading the answer is swallowed on purpose: created stays empty and
        // the reload below takes over.
        try {
            created = Supplier::fromJson(answer, supplier.defaultPaymentTerm);
        } catch (const std::exception&) {
        }
    }
    if (!created) {
        // Created, but the answer cannot tell how: show what the service now holds.
        if (self)
            co_await refreshSuppliers();
        co_return Creation::createdAnswerUnread;
    }
    // The result speaks of the write, so it is created even when the notifier is gone and nothing
    // can be appended.
    if (self)
        addSupplier(*created);
    co_return Creation::created;
}

// True means the service accepted the change. A reload that then fails shows in suppliersError and
// does not alter the result.
QCoro::Task<bool> ProcurementNotifier::updateSupplier(Supplier supplier) {
    QPointer<ProcurementNotifier> self(this);
    // The id becomes part of the request path, so one that cannot be a path segment ends here
    // without a request.
    if (!isPathSegmentId(supplier.id))
        co_return false;
    if (!co_await sendWrite(ref().read(apiClientProvider), "PATCH",
                            suppliersPath + QLatin1Char('/') + pathSegment(supplier.id),
                            supplierBody(supplier)))
        co_return false;
    if (self)
        co_await refreshSuppliers();
    co_return true;
}

// Does not look for an entry with the same id: adding a supplier that is already listed shows it
// twice until the next successful load.
void ProcurementNotifier::addSupplier(Supplier supplier) {
    QList<Supplier> suppliers = state().suppliers;
    suppliers.append(std::move(supplier));
    setState(state().copyWith({.suppliers = suppliers}));
}

// The status has its own path below the supplier and is sent as given, apart from the fields that
// updateSupplier sends.
QCoro::Task<bool> ProcurementNotifier::setSupplierStatus(QString id, QString status) {
    QPointer<ProcurementNotifier> self(this);
    if (!isPathSegmentId(id))
        co_return false;
    Json body = Json::object();
    body["status"] = toStd(status);
    if (!co_await sendWrite(
            ref().read(apiClientProvider), "PATCH",
            suppliersPath + QLatin1Char('/') + pathSegment(id) + QStringLiteral("/status"), body))
        co_return false;
    if (self)
        co_await refreshSuppliers();
    co_return true;
}

// Touches just the list held here, so the next successful supplier load replaces the new names
// with whatever the service returns.
void ProcurementNotifier::renameSupplierPaymentTerm(const QString& oldName,
                                                    const QString& newName) {
    QList<Supplier> suppliers = state().suppliers;
    for (Supplier& supplier : suppliers) {
        if (supplier.defaultPaymentTerm == oldName)
            supplier = supplier.copyWith({.defaultPaymentTerm = newName});
    }
    setState(state().copyWith({.suppliers = suppliers}));
}

QCoro::Task<bool> ProcurementNotifier::createPurchaseOrderRemote(PurchaseOrder order) {
    const ProcurementWrite write = co_await createPurchaseOrder(std::move(order));
    co_return write.done;
}

// A result that is not done and has no refusal covers both an order that was never sent and an
// answer without an id; a refusal is filled in only from a transport failure.
QCoro::Task<ProcurementWrite> ProcurementNotifier::createPurchaseOrder(PurchaseOrder order) {
    QPointer<ProcurementNotifier> self(this);
    const std::optional<Json> body = purchaseOrderBody(order);
    if (!body)
        co_return ProcurementWrite{};
    const auto client = ref().read(apiClientProvider);
    Json answer;
    try {
        const ApiResponse response = co_await client->post(purchaseOrdersPath, *body);
        answer = response.body;
    } catch (const TransportFailure& failure) {
        co_return ProcurementWrite{.refusal = serviceRefusal(failure)};
    }
    // A success status alone does not count as done: an answer such as {} or {"id": null} ends
    // here, without a reload.
    if (!answer.is_object() || !answer.contains("id") || answer.at("id").is_null())
        co_return ProcurementWrite{};
    if (self)
        co_await refreshPurchaseOrders();
    co_return ProcurementWrite{.done = true};
}

QCoro::Task<bool> ProcurementNotifier::transitionPurchaseOrderRemote(
    QString id, QString action, std::optional<QString> reason, std::optional<QString> storeId) {
    QPointer<ProcurementNotifier> self(this);
    if (!isPathSegmentId(id))
        co_return false;
    // Without a storeId the default options are used, so the request is not tied to a selected
    // store.
    if (!co_await sendWrite(
            ref().read(apiClientProvider), "POST",
            purchaseOrdersPath + QLatin1Char('/') + pathSegment(id) + QStringLiteral("/actions"),
            actionBody(action, reason), storeId ? inStore(*storeId) : RequestOptions()))
        co_return false;
    if (self)
        co_await refreshPurchaseOrders();
    co_return true;
}

// Finds the order in the loaded list, builds the lines, posts them under a fresh key, and then
// either reloads orders and receipts or queues a draft. The lists are matched to the items of the
// order as held in the state, so the order must have been loaded before.
QCoro::Task<GoodsReceiptOutcome> ProcurementNotifier::receivePurchaseOrderRemote(
    QString purchaseOrderId, QString warehouseId, QList<double> accepted, QStringList binIds,
    QList<double> rejected, QList<std::optional<QString>> reasons) {
    QPointer<ProcurementNotifier> self(this);
    std::optional<PurchaseOrder> order;
    for (const PurchaseOrder& candidate : state().purchaseOrders) {
        // An empty id never matches, and !order keeps the first match should an id occur twice.
        if (!purchaseOrderId.isEmpty() && candidate.id == purchaseOrderId && !order)
            order = candidate;
    }
    if (!order)
        co_return GoodsReceiptOutcome::failed;
    const ReceivingInput input{.accepted = std::move(accepted),
                               .binIds = std::move(binIds),
                               .rejected = std::move(rejected),
                               .reasons = std::move(reasons)};
    // With two items, accepted {5, 0} and rejected {0, 0}, only the first item becomes a line; if
    // it lacks a line id or a bin, there are no lines at all and nothing is sent.
    const std::optional<Json> lines = receivingLines(*order, input);
    if (!lines)
        co_return GoodsReceiptOutcome::failed;

    const auto client = ref().read(apiClientProvider);
    // In a header: the receipt's body has no place for it.
    const QString key = idempotencyKey(QStringLiteral("receipt"));
    // Keeps the failure beyond the handler, since queuing the draft needs a co_await, which a
    // catch block cannot contain.
    std::optional<TransportFailure> unanswered;
    try {
        // The answer is not read: a success status means posted, also with a broken body.
        const Json body = receivingBody(purchaseOrderId, warehouseId, *lines);
        co_await client->post(goodsReceiptsPath, body,
                              RequestOptions()
                                  .withResponseType(ResponseType::Bytes)
                                  .withHeader(idempotencyKeyHeader, key.toUtf8()));
    } catch (const TransportFailure& failure) {
        // When the service did answer, its refusal is final; a draft would only replay what it has
        // already turned down.
        if (!gotNoAnswer(failure))
            co_return GoodsReceiptOutcome::failed;
        unanswered = failure;
    }
    // Queuing goes through ref(), which is gone with the notifier, so an unanswered receipt ends
    // as failed here while an answered one remains posted.
    if (!self)
        co_return unanswered ? GoodsReceiptOutcome::failed : GoodsReceiptOutcome::posted;
    if (unanswered) {
        // The draft takes the key already sent, not a new one, so that the replay can be
        // recognised as the same receipt.
        const GoodsReceiptOutcome queued =
            co_await queueReceivingDraft(purchaseOrderId, warehouseId, *lines, key);
        if (queued == GoodsReceiptOutcome::draftQueued && outcomeUnknown(*unanswered))
            co_return GoodsReceiptOutcome::draftQueuedUnconfirmed;
        co_return queued;
    }
    co_await refreshPurchaseOrders();
    // Checked again because the reload suspended and ref() is needed once more. After the next
    // await the notifier is no longer used, so no further check follows.
    if (!self)
        co_return GoodsReceiptOutcome::posted;
    state::ProviderContainer& container = ref().container();
    co_await goodsReceiptProvider.notifier(container).refresh();
    co_return GoodsReceiptOutcome::posted;
}

// Takes its arguments by value, as the coroutine may suspend. The names purchaseOrderId and lines
// in the payload are those pendingDraftQuantities reads back, so renaming them here would hide the
// draft from that count.
QCoro::Task<GoodsReceiptOutcome> ProcurementNotifier::queueReceivingDraft(QString purchaseOrderId,
                                                                          QString warehouseId,
                                                                          Json lines,
                                                                          QString sentWithKey) {
    Json payload = Json::object();
    payload["purchaseOrderId"] = toStd(purchaseOrderId);
    payload["warehouseId"] = toStd(warehouseId);
    payload["lines"] = std::move(lines);
    OfflineCapture capture;
    capture.commandType = receivingDraftType;
    capture.resourceType = purchaseOrderResource;
    capture.resourceId = purchaseOrderId;
    capture.lastKnownVersion = 1;
    capture.payload = std::move(payload);
    capture.sentWithKey = std::move(sentWithKey);
    ContinuityNotifier& continuity = continuityProvider.notifier(ref().container());
    // Catches every exception, so that a refused capture reaches the caller as an outcome.
    try {
        co_await continuity.capture(std::move(capture));
    } catch (...) {
        // Refused (no valid offline authorization, no secure storage): nothing was kept.
        co_return GoodsReceiptOutcome::failed;
    }
    co_return GoodsReceiptOutcome::draftQueued;
}

} // namespace kiv
