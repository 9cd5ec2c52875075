#pragma once

namespace kiv::standin {

class StandInServer;

// The brands of each company, kept in the workspace under "brands" (each entry with the
// "company_id" it belongs to) and seeded with a few brands per demo company, one archived.
//
//   GET    "/api/v1/kiv/catalog/brands"       the company's brands, archived ones included
//   POST   "/api/v1/kiv/catalog/brands"       201 with the stored brand (new id, count 0)
//   PATCH  "/api/v1/kiv/catalog/brands/:id"   the stored brand; given keys replace fields
//   DELETE "/api/v1/kiv/catalog/brands/:id"   204; the brand stays, "status" "archived"
//
// A brand's "code" is required and unique within its company, compared without case:
// 409 "BRAND_CODE_EXISTS" otherwise; an empty name or a status other than "active" and
// "archived" answers 400 "VALIDATION_ERROR"; an id unknown to the company 404
// "BRAND_NOT_FOUND". Every endpoint needs a live session (401), "X-Tenant-Id" of its tenant
// (403 "TENANT_MISMATCH") and "X-Company-Id" of a company in which the account may work
// (403 "COMPANY_ACCESS_DENIED").
void registerBrandRoutes(StandInServer& server);

} // namespace kiv::standin
