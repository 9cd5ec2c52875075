/*
 * Decides for which company and store a request may act, and hands back either a filled scope or a
 * ready refusal. companyScopeOf settles the session first, then checks the two scope headers
 * against the workspace JSON, where tenants, companies, stores and user grants are linked by id. A
 * grant belongs to one store, so the right to a company is derived from the grants in its stores.
 * The workspace is read here and not changed.
 */
#include "standin/CompanyScope.h"

#include "standin/RequestScope.h"
#include "standin/SessionRoutes.h"
#include "standin/StandInServer.h"

namespace kiv::standin {

namespace {

const Json* userRecord(const Json& workspace, const std::string& userId) {
    const auto users = workspace.find("users");
    if (users == workspace.end() || !users->is_array())
        return nullptr;
    for (const Json& user : *users) {
        if (textOf(user, "id") == userId)
            return &user;
    }
    return nullptr;
}

// The permissions the user holds in the store; empty for none.
Json permissionsIn(const Json& workspace, const QString& userId, const QString& storeId) {
    const Json* user = userRecord(workspace, userId.toStdString());
    if (!user)
        return Json::array();
    // The first grant for the store decides; a second one for the same store would be ignored. The
    // permissions come back as a copy, so callers hold nothing that points into the workspace.
    for (const Json& grant : user->value("store_permissions", Json::array())) {
        if (textOf(grant, "store_id") == storeId.toStdString())
            return grant.value("permissions", Json::array());
    }
    return Json::array();
}

} // namespace

bool userHoldsStorePermission(const Json& workspace, const QString& userId, const QString& storeId,
                              const QString& permission) {
    for (const Json& held : permissionsIn(workspace, userId, storeId)) {
        if (held.is_string() && held.get<std::string>() == permission.toStdString())
            return true;
    }
    return false;
}

std::variant<CompanyScope, StandInReply> companyScopeOf(StandInServer& server,
                                                        const StandInRequest& request) {
    const StandInSessions::Session* session = nullptr;
    // sessionRefusal sets session on the way through, so session must not be read before this
    // check has passed.
    if (auto refused = sessionRefusal(server, request, &session))
        return *refused;
    const QString companyId = QString::fromUtf8(request.header("X-Company-Id"));
    if (companyId.isEmpty())
        return StandInReply::error(400, QStringLiteral("COMPANY_SCOPE_REQUIRED"),
                                   QStringLiteral("Choose a store first."));

    const Json& workspace = server.state().workspace();
    bool companyOfTenant = false;
    for (const Json& company : workspace.value("companies", Json::array())) {
        if (textOf(company, "id") == companyId.toStdString() &&
            textOf(company, "tenant_id") == session->tenantId.toStdString())
            companyOfTenant = true;
    }
    bool mayUseCompany = false;
    QString storeCompany;
    const QString storeId = QString::fromUtf8(request.header("X-Store-Id"));
    for (const Json& store : workspace.value("stores", Json::array())) {
        const QString id = QString::fromStdString(textOf(store, "id"));
        const QString ownerCompany = QString::fromStdString(textOf(store, "company_id"));
        // An unknown store id leaves storeCompany empty, which cannot equal the non-empty
        // companyId, so the store check below refuses it.
        if (id == storeId)
            storeCompany = ownerCompany;
        // One store with at least one permission opens the company; a grant with an empty
        // permission list counts as none.
        if (ownerCompany == companyId && !permissionsIn(workspace, session->userId, id).empty())
            mayUseCompany = true;
    }
    if (!companyOfTenant || !mayUseCompany)
        return forbidden("COMPANY_FORBIDDEN", "You may not work in this company.");
    if (!storeId.isEmpty() &&
        (storeCompany != companyId || permissionsIn(workspace, session->userId, storeId).empty()))
        return forbidden("STORE_FORBIDDEN", "You may not work in this store.");

    // A session whose user is not in the workspace still gets a name, its email.
    const Json* user = userRecord(workspace, session->userId.toStdString());
    return CompanyScope{.userId = session->userId,
                        .userName = user ? QString::fromStdString(textOf(*user, "display_name"))
                                         : session->email,
                        .tenantId = session->tenantId,
                        .companyId = companyId,
                        .storeId = storeId};
}

} // namespace kiv::standin
