#pragma once

#include "standin/RequestScope.h"
#include "standin/StandInJson.h"
#include "standin/StandInReply.h"
#include "standin/StandInRequest.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace kiv::standin {

class StandInServer;

// The approval service, per store of a company:
//
//   POST "/api/v1/approvals/requests"                {"operation", "resource_type",
//        ["resource_id"], "proposal", "reason"} -> 201 the request (status "pending"); a
//        filing whose proposal repeats an "idempotency_key" of the same requester and
//        operation answers the earlier request (200)
//   GET  "/api/v1/approvals/inbox"                   pending requests of others, for users
//                                                    holding "approvals.decide" in the store
//   GET  "/api/v1/approvals/requests/mine"           the user's own requests, newest first
//   POST "/api/v1/approvals/requests/:id/decisions"  {"decision": "approve"|"reject",
//                                                    "reason"} -> the request
//
// Executing an approved request is a post of its proposal, unchanged, to the operation's own
// endpoint with "X-Approval-Request-Id"; those endpoints check it with approvedRequestFor().
void registerApprovalRoutes(StandInServer& server);

// Files the request that the body of POST "/api/v1/approvals/requests" asks for, as the user
// and in the store of scope, with that route's checks and answer.
StandInReply fileApprovalRequest(StandInServer& server, const RequestScope& scope,
                                 const Json& body);

// Whether the user has filed a request of that operation in the store whose proposal carries
// key: a filing with it again answers that request.
bool filedWithKey(StandInServer& server, const RequestScope& scope, const QString& operation,
                  const QString& key);

// The approved request that the request's "X-Approval-Request-Id" names, when it is the
// user's own, of one of the operations, for that resource, and its proposal equals body.
// Otherwise the refusal: a request executes once, so one already executed is refused too.
std::variant<Json*, StandInReply>
approvedRequestFor(StandInServer& server, const StandInRequest& request, const RequestScope& scope,
                   const QStringList& operations, const std::optional<QString>& resourceId,
                   const Json& body);

// The key an executed request's write is deduplicated by: the proposal's
// "idempotency_key", else the approval request's own id.
QString executionKey(const Json& approvalRequest);
void markExecuted(Json& approvalRequest);

} // namespace kiv::standin
