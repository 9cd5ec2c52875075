#pragma once

#include "standin/StandInJson.h"

#include <QString>

namespace kiv::standin {

class StandInServer;

// The offline area: the snapshot a signed-in user takes along for offline work in the store
// of the request, and the replay of the commands captured meanwhile.
//
//   GET  "/api/v1/kiv/offline/snapshot"  {"synchronizedAt", "locations", "assignedPicks",
//                                         "assignedCounts", "outstandingReceiptLines"}
//   POST "/api/v1/kiv/offline/replay"    {"offlineAuthorization", "deviceId", "commands"}
//                                         answers [{"commandId", "status"}]
//
// Both need a live session (401 "UNAUTHORIZED") of the tenant in "X-Tenant-Id" (403
// "TENANT_MISMATCH") and a store in "X-Company-Id"/"X-Store-Id" (400 "STORE_SCOPE_REQUIRED").
// The replay also needs an offline authorization that the session routes issued to this user,
// for this store and device, and not yet expired (403 "OFFLINE_AUTHORIZATION_INVALID",
// "STORE_MISMATCH", "DEVICE_MISMATCH", "OFFLINE_AUTHORIZATION_EXPIRED"). Each command is
// processed once per idempotency key; sending it again answers the first outcome. A command
// is "rejected" when its type is not one of the offline types or its key is not "offline:"
// and its id, "conflict" when its last known version is older than the resource's, and
// "applied" otherwise (the resource's version then moves past it). A "receiving_draft" is
// posted as the goods receipt its payload describes, with the checks and stock booking of
// POST ".../procurement/goods-receipts": "applied" when that receipt is accepted, "rejected"
// when it is refused (more than the line has outstanding, a bin of another warehouse, ...).
// An "adjustment_draft" is filed as the approval request an online adjustment files
// ("kiv.inventory.adjustment.post", its proposal with the idempotency key "offline-adjust-"
// and the command id), pending, by the replaying user in the store; nothing is posted until
// that request is executed. An "exception_draft" of a "customer_return" is received as POST
// ".../inventory/returns" receives it; one of a "quarantine_disposition" is filed as the
// online disposition's approval request for the quarantine item. Each is "rejected" when its
// route would refuse it (an unknown variant or bin, a delta that is no number, 0 or more than
// is on hand, more returned than is still out, no reason, an item already dealt with, ...).
//
// The seeded data lives in the workspace under "offline" (elements carry "store_id" and, for
// picks and counts, "assignee_id", which the answer leaves out).
void registerOfflineRoutes(StandInServer& server);

// Makes the replay answer every later command about that resource with outcome instead:
// "applied", "rejected", "conflict", "captured", or "unanswered" (left out of the answer and
// not recorded, as if the service had not got to it). An empty outcome removes the rule.
void setOfflineOutcome(StandInServer& server, const QString& resourceId, const QString& outcome);

// The commands the replay processed, each the first time its idempotency key arrived, with
// "status" set to the outcome: [{"command": {...}, "status": "applied"}, ...].
Json processedOfflineCommands(const StandInServer& server);

} // namespace kiv::standin
