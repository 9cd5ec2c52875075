#pragma once

#include "standin/StandInJson.h"
#include "standin/StandInReply.h"
#include "standin/StandInRequest.h"

#include <QString>

#include <optional>
#include <variant>

namespace kiv::standin {

class StandInServer;

// Who asks and for which company (and store, when the request names one): company-wide data
// such as suppliers and payment terms needs a company; stock needs a store of it.
struct CompanyScope {
    QString userId;
    QString userName;
    QString tenantId;
    QString companyId;
    QString storeId; // empty when the request names none
};

// The scope or the refusal: 401 "UNAUTHORIZED" without a live session, 403 "TENANT_MISMATCH"
// for another tenant, 400 "COMPANY_SCOPE_REQUIRED" without "X-Company-Id", 403
// "COMPANY_FORBIDDEN" for a company of another tenant or in none of whose stores the user
// holds a permission, 403 "STORE_FORBIDDEN" for a store header naming a store of another
// company or one the user may not use.
std::variant<CompanyScope, StandInReply> companyScopeOf(StandInServer& server,
                                                        const StandInRequest& request);

// Whether the user holds permission in the store.
bool userHoldsStorePermission(const Json& workspace, const QString& userId, const QString& storeId,
                              const QString& permission);

} // namespace kiv::standin
