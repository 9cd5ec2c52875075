/*
 * Loads the requisitions and sends new ones and workflow actions to the service. Each state is
 * built whole, so a field that is not named falls back to its default; that is how an old error
 * disappears when a load starts. An accepted write is followed by refresh, which brings in the
 * result as the service holds it.
 */
#include "features/procurement/data/PurchaseRequestNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/FailureText.h"
#include "core/api/PathSegment.h"
#include "core/api/ServiceWrite.h"
#include "core/api/StrictListLoad.h"
#include "features/procurement/data/ProcurementBodies.h"

#include <QPointer>

namespace kiv {

namespace {

const QString requisitionsPath = QStringLiteral("/api/v1/kiv/procurement/requisitions");

} // namespace

// Starts as loading, so that the empty list before the first answer is not taken for a company
// without requisitions.
PurchaseRequestNotifier::PurchaseRequestNotifier(state::Ref& ref)
    : Notifier(ref, PurchaseRequestState{.isLoading = true}) {}

void PurchaseRequestNotifier::onAttached() {
    refresh();
}

QCoro::Task<> PurchaseRequestNotifier::refresh() {
    QPointer<PurchaseRequestNotifier> self(this);
    const state::LoadGenerations::Ticket ticket = beginLoad();
    // The requests have to be carried over by name, or the list would be empty while loading.
    setState(PurchaseRequestState{.requests = state().requests, .isLoading = true});
    const StrictListLoad<PurchaseRequest> load = co_await loadStrictList<PurchaseRequest>(
        ref().read(apiClientProvider), requisitionsPath, PurchaseRequest::fromJson);
    // A newer refresh owns the state by now, including the end of its loading flag.
    if (!self || !isLatestLoad(ticket))
        co_return;
    if (load.succeeded())
        setState(PurchaseRequestState{.requests = *load.items});
    else
        setState(
            PurchaseRequestState{.requests = state().requests, .error = load.messageOr(loadError)});
}

QCoro::Task<bool> PurchaseRequestNotifier::createRemote(PurchaseRequest request) {
    const ProcurementWrite write = co_await create(std::move(request));
    co_return write.done;
}

// An invalid body gives a result that is not done and has no refusal, which tells it apart from an
// order the service turned down with a sentence.
QCoro::Task<ProcurementWrite> PurchaseRequestNotifier::create(PurchaseRequest request) {
    QPointer<PurchaseRequestNotifier> self(this);
    const std::optional<Json> body = requisitionBody(request);
    if (!body)
        co_return ProcurementWrite{};
    const auto client = ref().read(apiClientProvider);
    try {
        // Asked for as bytes because the answer is not used: a body that is not valid JSON cannot
        // make an accepted requisition look failed.
        co_await client->post(requisitionsPath, *body,
                              RequestOptions().withResponseType(ResponseType::Bytes));
    } catch (const TransportFailure& failure) {
        co_return ProcurementWrite{.refusal = serviceRefusal(failure)};
    }
    if (self)
        co_await refresh();
    co_return ProcurementWrite{.done = true};
}

QCoro::Task<bool> PurchaseRequestNotifier::transitionRemote(QString id, QString action,
                                                            std::optional<QString> reason) {
    QPointer<PurchaseRequestNotifier> self(this);
    if (!isPathSegmentId(id))
        co_return false;
    if (!co_await sendWrite(ref().read(apiClientProvider), "POST",
                            requisitionsPath + QLatin1Char('/') + pathSegment(id) +
                                QStringLiteral("/actions"),
                            actionBody(action, reason)))
        co_return false;
    // The result is already settled; a failed reload shows as the state's error only.
    if (self)
        co_await refresh();
    co_return true;
}

} // namespace kiv
