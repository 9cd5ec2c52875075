/*
 * Decides whether a request may act in the company and store its headers name, and supplies the
 * small JSON readers and error replies that handlers build on. refuseOutsideScope() does the
 * checking in a fixed order: session, company, store, then the user's grants, each step relying on
 * the one before. scopeOf() wraps it for reading handlers, and writeScopeOf() adds a named
 * permission and a parsed body for writing ones. The first failed check becomes the reply, and
 * handlers return it unchanged.
 */
#include "standin/RequestScope.h"

#include "standin/StandInServer.h"

#include <QDateTime>
#include <QUuid>

namespace kiv::standin {

namespace {

// The element of the workspace list whose "id" is id, or null.
const Json* findById(const Json& workspace, const char* list, const std::string& id) {
    // An empty id is refused up front, because textOf() also gives an empty string for an entry
    // without an id and the two would match. The pointer leads into the workspace and must not
    // outlive a change to the list.
    const auto entries = workspace.find(list);
    if (id.empty() || entries == workspace.end() || !entries->is_array())
        return nullptr;
    for (const Json& entry : *entries) {
        if (textOf(entry, "id") == id)
            return &entry;
    }
    return nullptr;
}

// Asks whether the user holds any permission at all in the store, whichever it is. The first grant
// for the store decides; an empty permission list means no access.
bool holdsStorePermission(const Json& user, const std::string& storeId) {
    const auto grants = user.find("store_permissions");
    if (grants == user.end() || !grants->is_array())
        return false;
    for (const Json& grant : *grants) {
        if (textOf(grant, "store_id") == storeId) {
            const auto permissions = grant.find("permissions");
            return permissions != grant.end() && permissions->is_array() && !permissions->empty();
        }
    }
    return false;
}

} // namespace

// An empty result means the request may go on. scope must not be null and is filled step by step,
// so after a refusal it may be only partly set.
std::optional<StandInReply> refuseOutsideScope(StandInServer& server, const StandInRequest& request,
                                               ScopeLevel level, RequestScope* scope) {
    // Comes first because the checks below read the tenant and user from the session it fills in.
    if (auto refused = sessionRefusal(server, request, &scope->session))
        return refused;

    const Json& workspace = server.state().workspace();
    scope->companyId = QString::fromUtf8(request.header("X-Company-Id"));
    if (scope->companyId.isEmpty())
        return forbidden("COMPANY_REQUIRED", "Choose a company first.");
    const Json* company = findById(workspace, "companies", scope->companyId.toStdString());
    // Tying the company to the session's tenant stops a header from reaching into another tenant.
    // An unknown company and a foreign one get the same answer, so the reply does not tell which
    // ids exist.
    if (!company || textOf(*company, "tenant_id") != scope->session->tenantId.toStdString())
        return forbidden("COMPANY_MISMATCH", "The company header names no company of this "
                                             "workspace.");
    // Company-level callers need no store header, and storeId is left as it was.
    if (level == ScopeLevel::Company)
        return std::nullopt;

    scope->storeId = QString::fromUtf8(request.header("X-Store-Id"));
    if (scope->storeId.isEmpty())
        return forbidden("STORE_REQUIRED", "Choose a store first.");
    const Json* store = findById(workspace, "stores", scope->storeId.toStdString());
    // The store must belong to the company just checked, so a store of a second company is refused
    // even if the user has grants there.
    if (!store || textOf(*store, "company_id") != scope->companyId.toStdString() ||
        textOf(*store, "status") != "active")
        return forbidden("STORE_MISMATCH", "The store header names no active store of this "
                                           "company.");
    // Grants are read from the workspace on each request and not from the session.
    const Json* user = findById(workspace, "users", scope->session->userId.toStdString());
    if (!user || !holdsStorePermission(*user, scope->storeId.toStdString()))
        return forbidden("STORE_ACCESS_DENIED", "You have no access to this store.");
    return std::nullopt;
}

// The handler is a plain function pointer, so it cannot carry state; the lambda passes it the
// server by pointer, which must stay valid as long as the route can be called.
void routeTo(StandInServer& server, const char* method, const char* path,
             StandInReply (*handler)(StandInServer&, const StandInRequest&)) {
    StandInServer* srv = &server;
    server.route(QString::fromLatin1(method), QString::fromLatin1(path),
                 [srv, handler](const StandInRequest& request) { return handler(*srv, request); });
}

// Keeps an absent or non-string value apart from an empty string, which textOf() cannot do. It
// also accepts a value that is not an object.
std::optional<QString> stringAt(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The fallback replaces only a missing or non-string value; an empty string that is present is
// returned as it is.
QString stringOr(const Json& object, const char* key, const QString& fallback) {
    return stringAt(object, key).value_or(fallback);
}

std::string textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

StandInReply unauthorized() {
    return StandInReply::error(401, QStringLiteral("UNAUTHORIZED"),
                               QStringLiteral("Sign in to continue."));
}

// The code lets a client tell refusals with the same 403 status apart, such as COMPANY_REQUIRED
// and STORE_REQUIRED.
StandInReply forbidden(const char* code, const QString& message) {
    return StandInReply::error(403, QString::fromLatin1(code), message);
}

StandInReply validationError(const QString& message) {
    return StandInReply::error(400, QStringLiteral("VALIDATION_ERROR"), message);
}

StandInReply missingRecord(const QString& message) {
    return StandInReply::error(404, QStringLiteral("NOT_FOUND"), message);
}

StandInReply conflict(const char* code, const QString& message) {
    return StandInReply::error(409, QString::fromLatin1(code), message);
}

// Valid JSON of another kind, such as [1] or null, is refused too, so callers can look up keys
// without checking the type again.
std::variant<Json, StandInReply> objectBody(const StandInRequest& request) {
    std::optional<Json> body = request.json();
    if (!body || !body->is_object())
        return validationError(QStringLiteral("The body must be a JSON object."));
    return std::move(*body);
}

// A random UUID in its 36-character form with hyphens.
QString freshRecordId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// UTC with milliseconds, so these strings sort as text in time order.
QString nowIso() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Looks for one named permission, matched exactly. Unlike the two-argument overload it goes
// through all grants for the store, so the permission may sit in any of them. An unknown user
// holds nothing.
bool holdsStorePermission(const Json& workspace, const QString& userId, const QString& storeId,
                          const QString& permission) {
    const Json* user = findById(workspace, "users", userId.toStdString());
    if (!user)
        return false;
    const auto grants = user->find("store_permissions");
    if (grants == user->end() || !grants->is_array())
        return false;
    for (const Json& grant : *grants) {
        if (stringOr(grant, "store_id") != storeId)
            continue;
        const auto held = grant.find("permissions");
        if (held == grant.end() || !held->is_array())
            continue;
        for (const Json& name : *held) {
            if (name.is_string() && QString::fromStdString(name.get<std::string>()) == permission)
                return true;
        }
    }
    return false;
}

// Turns the optional refusal and output parameter into one value, so a handler cannot get a scope
// without having passed the store-level checks.
std::variant<RequestScope, StandInReply> scopeOf(StandInServer& server,
                                                 const StandInRequest& request) {
    RequestScope scope;
    if (auto refusal = refuseOutsideScope(server, request, ScopeLevel::Store, &scope))
        return *refusal;
    return scope;
}

// Checks run from scope to permission to body, so a user without the permission gets 403 even if
// the body is malformed.
std::variant<ScopedWrite, StandInReply>
writeScopeOf(StandInServer& server, const StandInRequest& request, const QString& permission) {
    auto scope = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&scope))
        return *refusal;
    ScopedWrite out{std::get<RequestScope>(scope), Json()};
    // An empty permission skips this test, which leaves the requirement of holding at least one
    // permission in the store.
    if (!permission.isEmpty() &&
        !holdsStorePermission(server.state().workspace(), out.scope.session->userId,
                              out.scope.storeId, permission))
        return StandInReply::error(403, QStringLiteral("FORBIDDEN"),
                                   QStringLiteral("You may not make this change in this store."));
    auto body = objectBody(request);
    if (auto* refusal = std::get_if<StandInReply>(&body))
        return *refusal;
    out.body = std::get<Json>(std::move(body));
    return out;
}

} // namespace kiv::standin
