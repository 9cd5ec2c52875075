/*
 * Loads the store list, keeps the active entries and asks for the read permission of each at the
 * same time. A check stores its exception instead of throwing it, so all checks are awaited before
 * a failure is thrown. Stores, tasks, results and flags share positions: the flag at index i
 * decides on store i.
 */
#include "core/api/StoreDiscovery.h"

#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

#include <exception>
#include <vector>

namespace kiv {

namespace {

struct PermissionCheck {
    bool allowed = false;
    std::exception_ptr failure;
    int endedAs = 0; // the position in which the checks ended
};

Json inventoryReadCheck(const StoreScope& store) {
    Json body = Json::object();
    body["permission"] = "inventory.read";
    body["module_key"] = "kiv";
    body["company_id"] = toStd(store.companyId);
    body["store_id"] = toStd(store.id);
    return body;
}

// The arguments are taken by value, so each coroutine owns them while it waits. The shared counter
// records the order of ending, which awaiting the tasks in list order would not show.
QCoro::Task<PermissionCheck> checkInventoryRead(std::shared_ptr<ApiClient> client, StoreScope store,
                                                std::shared_ptr<int> endedSoFar) {
    PermissionCheck check;
    try {
        const ApiResponse answer = co_await client->post(
            QStringLiteral("/api/v1/authorization/check"), inventoryReadCheck(store));
        check.allowed = jsonread::isTrue(answer.body, "allowed");
    } catch (...) {
        check.failure = std::current_exception();
    }
    // Successful checks take a number too, as only the relative order matters.
    check.endedAs = (*endedSoFar)++;
    co_return check;
}

bool isActiveStore(const Json& entry) {
    if (!entry.is_object())
        return false;
    const auto status = entry.find("status");
    // The type is tested first because get would throw on a status that is not text.
    return status != entry.end() && status->is_string() && status->get<std::string>() == "active";
}

} // namespace

QCoro::Task<QList<StoreScope>> discoverStoreScopes(std::shared_ptr<ApiClient> client) {
    const ApiResponse answer = co_await client->get(QStringLiteral("/api/v1/stores"));
    // A null body passes as an empty list, as iterating over it yields no entries.
    if (!answer.body.is_null() && !answer.body.is_array())
        throw strictjson::ReadError(QStringLiteral("the store list is not a list"));

    QList<StoreScope> stores;
    for (const Json& entry : answer.body) {
        if (isActiveStore(entry))
            stores.append(StoreScope::fromJson(entry));
    }

    // Started together; each runs until its first wait before the next one starts.
    auto endedSoFar = std::make_shared<int>(0);
    std::vector<QCoro::Task<PermissionCheck>> running;
    running.reserve(std::size_t(stores.size()));
    for (const StoreScope& store : stores)
        running.push_back(checkInventoryRead(client, store, endedSoFar));

    QList<bool> allowed;
    const PermissionCheck* firstFailure = nullptr;
    std::vector<PermissionCheck> checks;
    checks.reserve(running.size());
    // Awaited in list order, whatever order they end in, which keeps the results lined up with the
    // stores.
    for (auto& task : running)
        checks.push_back(co_await task);
    for (const PermissionCheck& check : checks) {
        allowed.append(check.allowed);
        // If the first store's check fails with endedAs 2 and the third's with 0, the third's
        // failure is thrown. The pointer stays valid because checks no longer grows.
        if (check.failure && (!firstFailure || check.endedAs < firstFailure->endedAs))
            firstFailure = &check;
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure->failure);
    co_return filterAllowedStoreScopes(stores, allowed);
}

} // namespace kiv
