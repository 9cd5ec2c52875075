#pragma once

#include "standin/StandInJson.h"
#include "standin/StandInReply.h"
#include "standin/StandInRequest.h"

#include <QString>

#include <optional>
#include <variant>

namespace kiv::standin {

class StandInServer;

// Who asks and for which store: the live session of the bearer token, its tenant, and the
// company and store headers naming an active store of that company.
struct RequestScope {
    QString userId;
    QString tenantId;
    QString companyId;
    QString storeId;
};

// The scope of a request or the refusal: 401 "UNAUTHORIZED" without a live session, 403
// "TENANT_MISMATCH" for another tenant, 400 "STORE_SCOPE_REQUIRED" without company and store,
// 403 "STORE_FORBIDDEN" for a store the user may not read (permission "inventory.read").
std::variant<RequestScope, StandInReply> scopeOf(StandInServer& server,
                                                 const StandInRequest& request);

// A write: its scope and its JSON object body.
struct ScopedWrite {
    RequestScope scope;
    Json body;
};

// As scopeOf(), then 403 "FORBIDDEN" without the permission in the store and 400
// "VALIDATION_ERROR" for a body that is not a JSON object.
std::variant<ScopedWrite, StandInReply>
writeScopeOf(StandInServer& server, const StandInRequest& request, const QString& permission);

// Whether the user holds permission in the store.
bool holdsStorePermission(const Json& workspace, const QString& userId, const QString& storeId,
                          const QString& permission);

// Answers method and path with handler(server, request).
void routeTo(StandInServer& server, const char* method, const char* path,
             StandInReply (*handler)(StandInServer&, const StandInRequest&));

// Small readers of the stand-in's own.
std::optional<QString> stringAt(const Json& object, const char* key);
QString stringOr(const Json& object, const char* key, const QString& fallback = QString());
std::string utf8(const QString& text);
// The body as a JSON object, or the 400 refusal.
std::variant<Json, StandInReply> objectBody(const StandInRequest& request);
StandInReply validationError(const QString& message);
StandInReply notFound(const QString& message);
QString newId();
QString nowIso();

} // namespace kiv::standin
