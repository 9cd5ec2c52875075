#pragma once

#include "standin/StandInJson.h"

#include <QString>

namespace kiv::standin {

class StandInServer;
struct CompanyScope;
struct StandInReply;

// The procurement area per company, in camelCase. Every endpoint needs a live session, its
// tenant and "X-Company-Id"; posting a goods receipt also needs "X-Store-Id" of a store in
// which the user holds "inventory.write", a warehouse of that store and active bins of that
// warehouse, and adds the accepted goods to that store's stock.
//
//   GET/POST  ".../suppliers"                    PATCH ".../suppliers/:id", ".../:id/status"
//   GET/POST  ".../purchase-orders"              POST  ".../purchase-orders/:id/actions"
//   GET/POST  ".../goods-receipts"
//   GET/POST  ".../requisitions"                 POST  ".../requisitions/:id/actions"
//   GET/POST  ".../bills"                        POST  ".../bills/:id/actions"
//   GET/POST  ".../payments"
// under "/api/v1/kiv/procurement".
//
// Orders move draft -> pending_approval (submit) -> approved (approve) -> sent (send) ->
// partially_received -> received (goods receipts of sent orders, never more than a line has
// outstanding); "cancel" ends an order that has received nothing. Requisitions move draft ->
// pending_approval (submit) -> approved (approve) or rejected (reject, with a reason) and become
// "sourced" when an order is made from them. Bills move draft -> pending_approval (submit) ->
// approved (approve) and are paid by payments (partially_paid, paid). An action the current status
// does not allow answers 409 "INVALID_STATUS_TRANSITION".
void registerProcurementRoutes(StandInServer& server);

// The company's procurement document (suppliers, purchaseOrders, requisitions,
// goodsReceipts, bills, payments), created empty for a company without one.
Json& procurementOf(StandInServer& server, const QString& companyId);

// Posts a goods receipt body as POST ".../goods-receipts" does, with its checks and answer;
// the replay of an offline receiving draft goes through it. A key already carried out in the
// store (by the route's "Idempotency-Key" or an earlier replay) answers the first receipt.
StandInReply postGoodsReceipt(StandInServer& server, const CompanyScope& scope, const Json& body,
                              const QString& key);

} // namespace kiv::standin
