#pragma once

#include "standin/StandInJson.h"

#include <QString>

namespace kiv::standin {

class StandInServer;

// The catalog area: each store keeps its own categories and products, seeded with a demo
// catalog (a few hundred products, some with variants, warehouse defaults and images, some
// archived, drafts or deleted).
//
//   GET    "/api/v1/kiv/catalog/products"             ?limit=1..500 (50), ?status=active|
//                                                     archived|draft|deleted; without status
//                                                     every product that is not deleted;
//                                                     newest first
//   POST   "/api/v1/kiv/catalog/products"             201 the stored product
//   PATCH  "/api/v1/kiv/catalog/products/:id"         the stored product
//   DELETE "/api/v1/kiv/catalog/products/:id"         204; marks it deleted (kept 30 days)
//   POST   "/api/v1/kiv/catalog/products/:id/restore" the restored product
//   GET    "/api/v1/kiv/catalog/categories"           the store's categories
//   POST   "/api/v1/kiv/catalog/categories"           {"code", "name", "parent_id"}; 201
//   GET    "/api/v1/companies/:companyId/currencies"  {"company_id",
//                                                     "functional_currency_code", "currencies"}
//   GET    "/media/products/:file"                    a product picture (SVG), no session
//
// Every catalog endpoint checks the session headers down to the store (see RequestScope.h);
// the currencies endpoint down to the company, which must be the one in its path (403
// "COMPANY_MISMATCH"). A body that is not an object, a missing name, SKU or currency, a
// number that is not a non-negative decimal or an unknown category answers 400
// "VALIDATION_ERROR"; a SKU already used in the store (by any product or variant, deleted
// ones included, compared trimmed and without case) 409 "SKU_CONFLICT"; a category code
// already used 409 "CATEGORY_CODE_CONFLICT"; an unknown product 404 "NOT_FOUND"; restoring a
// product that is not deleted 409 "NOT_DELETED".
void registerCatalogRoutes(StandInServer& server);

// The catalog a store keeps, {"categories": [...], "products": [...]}, for tests to look at
// or replace; an empty one for a store without any.
Json& storeCatalog(StandInServer& server, const QString& storeId);

} // namespace kiv::standin
