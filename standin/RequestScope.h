#pragma once

#include "standin/SessionRoutes.h"
#include "standin/StandInReply.h"
#include "standin/StandInRequest.h"

#include <QString>

#include <optional>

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

} // namespace kiv::standin
