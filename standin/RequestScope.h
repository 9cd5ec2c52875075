#pragma once

#include "standin/SessionRoutes.h"
#include "standin/StandInJson.h"
#include "standin/StandInReply.h"
#include "standin/StandInRequest.h"

#include <QString>

#include <optional>
#include <string>
#include <variant>

namespace kiv::standin {

class StandInServer;

// Who asks and for which company and store, as the session headers say.
struct RequestScope {
    const StandInSessions::Session* session = nullptr;
    QString companyId;
    QString storeId; // empty when the endpoint needs no store
};

// How far down the session headers an endpoint needs to be checked.
enum class ScopeLevel { Company, Store };

// The service's refusal of a request outside a scope the session may use, or none (and scope
// filled in):
//   401 "UNAUTHORIZED"         no live session for the bearer token
//   403 "TENANT_MISMATCH"      "X-Tenant-Id" is not the session's tenant
//   403 "COMPANY_REQUIRED"     no "X-Company-Id"
//   403 "COMPANY_MISMATCH"     "X-Company-Id" names no company of the tenant
//   403 "STORE_REQUIRED"       no "X-Store-Id" (store level)
//   403 "STORE_MISMATCH"       "X-Store-Id" names no active store of that company
//   403 "STORE_ACCESS_DENIED"  the user holds no permission in that store
std::optional<StandInReply> refuseOutsideScope(StandInServer& server, const StandInRequest& request,
                                               ScopeLevel level, RequestScope* scope);

// The store-level scope of a request, or refuseOutsideScope()'s refusal.
std::variant<RequestScope, StandInReply> scopeOf(StandInServer& server,
                                                 const StandInRequest& request);

// A write: its scope and its JSON object body.
struct ScopedWrite {
    RequestScope scope;
    Json body;
};

// As scopeOf(), then 403 "FORBIDDEN" without the permission in the store (no check for an empty
// permission) and 400 "VALIDATION_ERROR" for a body that is not a JSON object.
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
// A JSON string as UTF-8; empty when absent, null or of another type.
std::string textOf(const Json& object, const char* key);
std::string utf8(const QString& text);
// The body as a JSON object, or the 400 refusal.
std::variant<Json, StandInReply> objectBody(const StandInRequest& request);
// The service's refusals that many endpoints share.
StandInReply unauthorized();                                      // 401 "UNAUTHORIZED"
StandInReply forbidden(const char* code, const QString& message); // 403
StandInReply validationError(const QString& message);             // 400 "VALIDATION_ERROR"
StandInReply missingRecord(const QString& message);               // 404 "NOT_FOUND"
StandInReply conflict(const char* code, const QString& message);  // 409
QString freshRecordId();
QString nowIso();

} // namespace kiv::standin
