#include "standin/RequestScope.h"

#include "standin/SessionRoutes.h"
#include "standin/StandInServer.h"

#include <QDateTime>
#include <QUuid>

namespace kiv::standin {

namespace {

const Json* byId(const Json& workspace, const char* list, const QString& id) {
    const auto items = workspace.find(list);
    if (items == workspace.end() || !items->is_array())
        return nullptr;
    for (const Json& item : *items) {
        if (stringOr(item, "id") == id)
            return &item;
    }
    return nullptr;
}

} // namespace

void routeTo(StandInServer& server, const char* method, const char* path,
             StandInReply (*handler)(StandInServer&, const StandInRequest&)) {
    StandInServer* srv = &server;
    server.route(QString::fromLatin1(method), QString::fromLatin1(path),
                 [srv, handler](const StandInRequest& request) { return handler(*srv, request); });
}

std::optional<QString> stringAt(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

QString stringOr(const Json& object, const char* key, const QString& fallback) {
    return stringAt(object, key).value_or(fallback);
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

StandInReply validationError(const QString& message) {
    return StandInReply::error(400, QStringLiteral("VALIDATION_ERROR"), message);
}

StandInReply notFound(const QString& message) {
    return StandInReply::error(404, QStringLiteral("NOT_FOUND"), message);
}

std::variant<Json, StandInReply> objectBody(const StandInRequest& request) {
    std::optional<Json> body = request.json();
    if (!body || !body->is_object())
        return validationError(QStringLiteral("The body must be a JSON object."));
    return std::move(*body);
}

QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString nowIso() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

bool holdsStorePermission(const Json& workspace, const QString& userId, const QString& storeId,
                          const QString& permission) {
    const Json* user = byId(workspace, "users", userId);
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

std::variant<RequestScope, StandInReply> scopeOf(StandInServer& server,
                                                 const StandInRequest& request) {
    StandInSessions* sessions = StandInSessions::of(server);
    const StandInSessions::Session* session = sessions ? sessions->sessionFor(request) : nullptr;
    if (!session)
        return StandInReply::error(401, QStringLiteral("UNAUTHORIZED"),
                                   QStringLiteral("Sign in to continue."));
    if (QString::fromUtf8(request.header("X-Tenant-Id")) != session->tenantId)
        return StandInReply::error(
            403, QStringLiteral("TENANT_MISMATCH"),
            QStringLiteral("The workspace header does not match the session."));
    RequestScope scope{session->userId, session->tenantId,
                       QString::fromUtf8(request.header("X-Company-Id")),
                       QString::fromUtf8(request.header("X-Store-Id"))};
    if (scope.companyId.isEmpty() || scope.storeId.isEmpty())
        return StandInReply::error(400, QStringLiteral("STORE_SCOPE_REQUIRED"),
                                   QStringLiteral("Choose a store first."));
    const Json& workspace = server.state().workspace();
    const Json* store = byId(workspace, "stores", scope.storeId);
    const Json* company = byId(workspace, "companies", scope.companyId);
    if (!store || !company || stringOr(*store, "company_id") != scope.companyId ||
        stringOr(*company, "tenant_id") != scope.tenantId ||
        !holdsStorePermission(workspace, scope.userId, scope.storeId,
                              QStringLiteral("inventory.read")))
        return StandInReply::error(403, QStringLiteral("STORE_FORBIDDEN"),
                                   QStringLiteral("You may not work in this store."));
    return scope;
}

std::variant<ScopedWrite, StandInReply>
writeScopeOf(StandInServer& server, const StandInRequest& request, const QString& permission) {
    auto scope = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&scope))
        return *refusal;
    ScopedWrite out{std::get<RequestScope>(scope), Json()};
    if (!holdsStorePermission(server.state().workspace(), out.scope.userId, out.scope.storeId,
                              permission))
        return StandInReply::error(403, QStringLiteral("FORBIDDEN"),
                                   QStringLiteral("You may not make this change in this store."));
    auto body = objectBody(request);
    if (auto* refusal = std::get_if<StandInReply>(&body))
        return *refusal;
    out.body = std::get<Json>(std::move(body));
    return out;
}

} // namespace kiv::standin
