#pragma once

#include "standin/StandInJson.h"

#include <QString>

namespace kiv::standin {

class StandInServer;

// Payment terms per company, in camelCase:
//
//   GET    "/api/v1/kiv/settings/payment-terms"       the company's terms by sort order
//   POST   "/api/v1/kiv/settings/payment-terms"       201 with the new term
//   PATCH  "/api/v1/kiv/settings/payment-terms/:id"   the changed term
//   DELETE "/api/v1/kiv/settings/payment-terms/:id"   204; 409 "PAYMENT_TERM_IN_USE" while a
//                                                     supplier or an open order uses it
//
// A term is {"id", "code", "displayName", "dueDays", "discountPercent" (decimal text or
// null), "discountDays", "isActive", "isSystemDefault", "sortOrder"}; display names are
// unique within a company, ignoring case (409 "PAYMENT_TERM_EXISTS").
void registerPaymentTermRoutes(StandInServer& server);

// The company's term with that id, or null.
const Json* findPaymentTerm(const Json& workspace, const QString& companyId, const QString& termId);

} // namespace kiv::standin
