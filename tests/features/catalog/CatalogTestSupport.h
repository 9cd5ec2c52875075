#pragma once

#include "StandInFixture.h"
#include "core/notifications/InboxTestSupport.h"

#include "core/api/ApiSession.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "standin/CatalogRoutes.h"

#include <QTest>

namespace kiv::testing {

// Company and store ids go in pairs. The helpers below put them into the session without checking
// that they match, so a test that changes one has to change the other with it.
inline const QString centralCompany = QStringLiteral("b1000000-0000-4000-8000-000000000001");
inline const QString centralStore = QStringLiteral("c1000000-0000-4000-8000-000000000001");
inline const QString northCompany = QStringLiteral("b1000000-0000-4000-8000-000000000002");
inline const QString northStore = QStringLiteral("c1000000-0000-4000-8000-000000000003");
// Products of the stand-in's demo catalog.
inline const QString lampId = QStringLiteral("a9100000-0000-4000-8000-000000000001");
inline const QString mugId = QStringLiteral("a9100000-0000-4000-8000-000000000002");
inline const QString oldId = QStringLiteral("a9100000-0000-4000-8000-000000000004");
// The bare paths, without a query. The two product lists of a load both go here and differ only in
// their query.
inline const QString productsPath = QStringLiteral("/api/v1/kiv/catalog/products");
inline const QString categoriesPath = QStringLiteral("/api/v1/kiv/catalog/categories");

// Signs the demo account in on the stand-in and sets the session with that company and store
// (none when empty).
inline ApiSession signInTo(StandInFixture& f, const QString& companyId = centralCompany,
                           const QString& storeId = centralStore) {
    // After a failed sign-in the provider stays as it was and the caller gets a default session.
    if (!signInOnStandIn(f))
        return {};
    ApiSession session = *f.container.read(apiSessionProvider);
    // An empty id skips the assignment and does not erase anything, so the session keeps what the
    // sign-in gave it.
    if (!companyId.isEmpty())
        session.companyId = companyId;
    if (!storeId.isEmpty())
        session.storeId = storeId;
    // Company and store go in with one set, so listeners see a single change to a matching pair.
    apiSessionProvider.set(f.container, session);
    return session;
}

// Needs a signed-in session, because the optional that is read gets dereferenced.
inline void switchStore(StandInFixture& f, const QString& companyId, const QString& storeId) {
    // The offline authorization is dropped together with the old ids, so the new store's session
    // does not carry it along.
    apiSessionProvider.set(f.container, f.container.read(apiSessionProvider)
                                            ->copyWith({.companyId = companyId,
                                                        .storeId = storeId,
                                                        .clearOfflineAuthorization = true}));
}

inline CatalogNotifier& catalogOf(StandInFixture& f) {
    return catalogProvider.notifier(f.container);
}
inline const CatalogState& catalogStateOf(StandInFixture& f) {
    return f.container.read(catalogProvider);
}

// Waits until no load runs; false when one still runs after the wait.
inline bool waitForLoad(StandInFixture& f, int milliseconds = 5000) {
    // qWaitFor keeps the event loop running, which the replies need to get through. With no load
    // under way it returns true at once, so start the load first.
    return QTest::qWaitFor([&f] { return !catalogStateOf(f).isLoading; }, milliseconds);
}

// A small catalog for Central Store in place of the demo one: two top categories, three
// current products (one with a variant, one archived) and one deleted product.
inline void useSmallCatalog(StandInFixture& f) {
    // This is the server's own JSON, so the edits show up in the next load and not in lists
    // already read.
    standin::Json& catalog = standin::storeCatalog(f.server, centralStore);
    catalog["categories"] = standin::Json::parse(R"json([
      {"id": "10000000-0000-4000-8000-000000000001", "code": "ELECTRONICS", "name": "Electronics",
       "description": "Devices", "parent_id": null, "status": "active"},
      {"id": "10000000-0000-4000-8000-000000000003", "code": "OFFICE", "name": "Office",
       "parent_id": null, "status": "active"}
    ])json");
    // The order matters: smallSkus in TestCatalogNotifier.cpp repeats it, with the deleted product
    // last.
    catalog["products"] = standin::Json::parse(R"json([
      {"id": "a9100000-0000-4000-8000-000000000001", "sku": "LMP-DESK", "name": "Desk Lamp",
       "barcode": "2100000000017", "price": "45.99", "cost": "20.00", "status": "active",
       "primary_category_id": "10000000-0000-4000-8000-000000000003",
       "category_ids": ["10000000-0000-4000-8000-000000000003"], "variants": [],
       "media_attachments": [], "created_at": "2025-06-01T08:00:00.000Z"},
      {"id": "a9100000-0000-4000-8000-000000000002", "sku": "MUG-1", "name": "Mug",
       "price": "9.49", "cost": "3.00", "status": "active",
       "variants": [{"id": "a4100000-0000-4000-8000-000000000021", "name": "Colour",
                     "option": "Red", "sku_suffix": "RED", "price": "9.49", "cost": "3.00",
                     "tax_rate": "0.00"}],
       "media_attachments": [], "created_at": "2025-05-01T08:00:00.000Z"},
      {"id": "a9100000-0000-4000-8000-000000000003", "sku": "PEN-1", "name": "Pen",
       "price": "1.99", "cost": "0.50", "status": "archived", "variants": [],
       "media_attachments": [], "created_at": "2025-04-01T08:00:00.000Z"},
      {"id": "a9100000-0000-4000-8000-000000000004", "sku": "OLD-1", "name": "Old Stapler",
       "price": "12.00", "cost": "6.00", "status": "deleted", "variants": [],
       "media_attachments": [], "deleted_at": "2025-12-01T10:00:00.000Z",
       "purge_after": "2025-12-31T10:00:00.000Z", "deleted_by": "Demo User",
       "created_at": "2025-03-01T08:00:00.000Z"}
    ])json");
}

// Keeps order and duplicates, so comparing the result checks the sequence as well as the content.
inline QStringList skusOf(const QList<Product>& products) {
    QStringList out;
    for (const Product& product : products)
        out.append(product.sku);
    return out;
}

// The method has to be given because reads and writes share a path: listing and creating products
// both go to productsPath.
inline int catalogRequestCount(const StandInFixture& f, const QString& method,
                               const QString& path) {
    int count = 0;
    for (const auto& request : f.requestsTo(path))
        count += request.method == method ? 1 : 0;
    return count;
}

} // namespace kiv::testing
