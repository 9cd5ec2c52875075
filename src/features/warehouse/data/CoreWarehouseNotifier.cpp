/*
 * Loads the warehouse list from the service, filters it and publishes it as state. The constructor
 * notes the session's tenant and company, attaching starts the first load, and later session
 * changes start another only when one of those two ids differs. Each load takes a ticket and
 * checks it again after the wait, so only the latest load for the current tenant may write the
 * state.
 */
#include "features/warehouse/data/CoreWarehouseNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiSession.h"
#include "core/utils/JsonRead.h"

#include <QPointer>

namespace kiv {

namespace {

// Signed out gives no value, which differs from every tenant id, even an empty one.
std::optional<QString> tenantOf(const std::optional<ApiSession>& session) {
    return session ? std::optional(session->tenantId) : std::nullopt;
}

// No value means either signed out or a session without a company, so sessionChanged has to
// compare the tenant as well.
std::optional<QString> companyOf(const std::optional<ApiSession>& session) {
    return session ? session->companyId : std::nullopt;
}

// The service's own message of a refusal, when its body is the error object with one.
std::optional<QString> errorMessageOf(const TransportFailure& failure) {
    // Without a response there is no body to read, and refresh falls back to its general message.
    if (!failure.response())
        return std::nullopt;
    const Json& body = failure.response()->body;
    const Json* error = jsonread::find(body, "error");
    if (!error || !error->is_object() || !jsonread::find(*error, "message"))
        return std::nullopt;
    return jsonread::text(*error, "message");
}

// The warehouses of the answer that the list keeps, in the service's order.
QList<WarehouseLocation> activeWarehouses(const Json& body,
                                          const std::optional<QString>& companyId) {
    // A null body counts as an empty list. Any other non-list throws, which refresh turns into a
    // failed load that keeps the old warehouses.
    if (!body.is_null() && !body.is_array())
        throw std::runtime_error("The warehouse list is not a list.");
    QList<WarehouseLocation> out;
    if (body.is_null())
        return out;
    for (const Json& row : body) {
        if (!row.is_object())
            continue;
        // With a company in the session, a row that names none is dropped too; without one, rows
        // of every company pass.
        if (companyId &&
            (!jsonread::find(row, "company_id") || jsonread::text(row, "company_id") != *companyId))
            continue;
        // A row without a status stays; only the exact text "archived" removes it.
        if (jsonread::find(row, "status") &&
            jsonread::text(row, "status") == QLatin1String("archived"))
            continue;
        out.append(WarehouseLocation::fromJson(row));
    }
    return out;
}

} // namespace

CoreWarehouseNotifier::CoreWarehouseNotifier(state::Ref& ref)
    : Notifier(ref, CoreWarehouseState{}) {
    // The ids are noted before listening starts, so the first change is compared with the session
    // seen here.
    const auto& session = ref.read(apiSessionProvider);
    m_tenantId = tenantOf(session);
    m_companyId = companyOf(session);
    ref.listen(apiSessionProvider, [this] { sessionChanged(); });
}

void CoreWarehouseNotifier::onAttached() {
    // The task is not awaited: QCoro starts it at once and it runs on after the returned object is
    // dropped.
    refresh();
}

void CoreWarehouseNotifier::sessionChanged() {
    const auto& session = ref().read(apiSessionProvider);
    const auto tenantId = tenantOf(session);
    const auto companyId = companyOf(session);
    // A session replaced with the same tenant and company causes no new request.
    const bool changed = tenantId != m_tenantId || companyId != m_companyId;
    m_tenantId = tenantId;
    m_companyId = companyId;
    if (changed)
        refresh();
}

QCoro::Task<> CoreWarehouseNotifier::refresh() {
    // The notifier may be destroyed while the request is pending; this pointer then turns null.
    QPointer<CoreWarehouseNotifier> self(this);
    // A copy, because it is still read after the wait, when the provider may hold another session.
    const std::optional<ApiSession> session = ref().read(apiSessionProvider);
    if (!session) {
        // Without this, a load still under way could fill the list again after sign-out.
        supersedeLoads();
        setState(CoreWarehouseState{});
        co_return;
    }
    const state::LoadGenerations::Ticket ticket = beginLoad();
    // The previous warehouses stay visible while loading; the other fields return to their
    // defaults.
    setState(CoreWarehouseState{.warehouses = state().warehouses});
    const auto client = ref().read(apiClientProvider);
    // The null check comes first, since the rest uses members. A company change within the tenant
    // is caught by the ticket, because sessionChanged starts a newer load.
    const auto stillTheTenant = [&] {
        return self && isLatestLoad(ticket) &&
               tenantOf(ref().read(apiSessionProvider)) == session->tenantId;
    };
    try {
        const ApiResponse answer = co_await client->get(path);
        if (!stillTheTenant())
            co_return;
        setState(
            CoreWarehouseState{.warehouses = activeWarehouses(answer.body, session->companyId)});
    } catch (const TransportFailure& failure) {
        if (!stillTheTenant())
            co_return;
        // The service's own message wins; the general one covers a missing response or an
        // unexpected body.
        setState(CoreWarehouseState{.warehouses = state().warehouses,
                                    .message = errorMessageOf(failure).value_or(loadErrorMessage)});
    } catch (const std::exception&) {
        // An answer the readers refuse is a failed load like any other: the list stays.
        if (!stillTheTenant())
            co_return;
        setState(CoreWarehouseState{.warehouses = state().warehouses, .message = loadErrorMessage});
    }
}

} // namespace kiv
