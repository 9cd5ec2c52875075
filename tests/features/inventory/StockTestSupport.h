#pragma once

#include "ApprovalTestSupport.h"

namespace kiv::testing {

inline const QString centralWarehouse = QStringLiteral("e1000000-0000-4000-8000-000000000001");
inline const QString backroomWarehouse = QStringLiteral("e1000000-0000-4000-8000-000000000003");
inline const QString aisleA = QStringLiteral("f1000000-0000-4000-8000-000000000001");
inline const QString aisleB = QStringLiteral("f1000000-0000-4000-8000-000000000003");
inline const QString backroomShelf = QStringLiteral("f1000000-0000-4000-8000-000000000301");
inline const QString quarantineCage = QStringLiteral("f1000000-0000-4000-8000-000000000107");
inline const QString cableVariant = QStringLiteral("a4000000-0000-4000-8000-000000000001");
inline const QString mouseVariant = QStringLiteral("a4000000-0000-4000-8000-000000000002");
inline const QString cableProduct = QStringLiteral("a9100000-0000-4000-8000-000000000001");
inline const QString mouseProduct = QStringLiteral("a9100000-0000-4000-8000-000000000002");

// On hand of a variant at a location, as the service's balances answer gives it now.
inline double onHandAt(StandInFixture& f, const QString& variantId, const QString& locationId) {
    const ApiResponse answer =
        runToEnd(f.client()->get(QStringLiteral("/api/v1/kiv/inventory/balances")));
    for (const Json& balance : answer.body) {
        if (toQString(balance.value("product_variant_id", "")) == variantId &&
            toQString(balance.value("stock_location_id", "")) == locationId)
            return toQString(balance.value("quantity", "0")).toDouble();
    }
    return 0;
}

// The service's movements, newest first.
inline Json movementsNow(StandInFixture& f) {
    return runToEnd(f.client()->get(QStringLiteral("/api/v1/kiv/inventory/movements"))).body;
}

// Files nothing itself: approves the request as the reviewer, then executes it as the
// requester, as the approval center does.
inline void approveAndExecute(StandInFixture& f, const QString& requestId,
                              const QString& requester = demoAccount) {
    const ApprovalRequestRecord record = approvedAsReviewer(f, requestId, requester);
    runToEnd(approvalsOf(f).execute(record));
}

// The id of the requester's newest request.
inline QString newestRequestId(StandInFixture& f) {
    const auto mine = runToEnd(approvalsOf(f).mine());
    return mine.empty() ? QString() : mine.front().id;
}

} // namespace kiv::testing
