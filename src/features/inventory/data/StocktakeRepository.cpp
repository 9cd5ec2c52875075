/*
 * Translates stocktake operations into service requests and approval requests, and the answers
 * into domain records. Reads and counts go through the API client, while the two approval steps
 * are filed through the approval repository. The stocktake's status decides which step is filed,
 * and the pending-request keys let a caller see that a step has been filed already. Nothing is
 * cached here, so each call asks again and a write does not refresh earlier results.
 */
#include "features/inventory/data/StocktakeRepository.h"

#include "core/utils/Ids.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/governance/utils/ServiceAnswer.h"

#include <QCoroTimer>

#include <chrono>

namespace kiv {

namespace {

// The id is passed through pathSegment, but the tail is appended as it stands and so has to bring
// its own leading slash, as in "/actions".
QString stocktakePath(const QString& id, const QString& tail = QString()) {
    return StocktakeRepository::stocktakesPath + QLatin1Char('/') + pathSegment(id) + tail;
}

} // namespace

StocktakeRepository::StocktakeRepository(std::shared_ptr<ApiClient> client,
                                         std::shared_ptr<ApprovalRepository> approvals)
    : m_client(std::move(client))
    , m_approvals(std::move(approvals)) {}

// Each coroutine copies what it needs before its first wait: the repository may be
// replaced while a request is in flight.
QCoro::Task<std::vector<StocktakeSummary>> StocktakeRepository::list() {
    const std::shared_ptr<ApiClient> client = m_client;
    const ApiResponse answer = co_await client->get(stocktakesPath);
    std::vector<StocktakeSummary> out;
    // Records keep the order of the answer. One that cannot be read fails the whole list, since
    // nothing is caught here.
    for (const Json& object : listAnswerObjects(answer.body, QStringLiteral("stocktake")))
        out.push_back(StocktakeSummary::fromJson(object));
    co_return out;
}

QCoro::Task<StocktakeDetail> StocktakeRepository::get(QString id) {
    const std::shared_ptr<ApiClient> client = m_client;
    const ApiResponse answer = co_await client->get(stocktakePath(id));
    // The answer was parsed in the turn it arrived; its lines are read in the next, so that a
    // long stocktake's answer does not hold up a frame with both.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return StocktakeDetail::fromJson(answer.body);
}

QCoro::Task<> StocktakeRepository::create(QString warehouseId, QString reference, QString mode) {
    const std::shared_ptr<ApiClient> client = m_client;
    Json body = Json::object();
    // Made anew on each call, so calling create again after a failure is a new request to the
    // service, not a repeat of the first.
    body["idempotency_key"] = toStd(idempotencyKey(QStringLiteral("stocktake")));
    body["reference"] = toStd(reference);
    body["warehouse_id"] = toStd(warehouseId);
    body["mode"] = toStd(mode);
    co_await client->post(stocktakesPath, body);
}

// Builds the body without sending it. The count travels as text from quantityText, not as a JSON
// number.
Json StocktakeRepository::observationBody(const StocktakeLine& line, double countedQuantity,
                                          const std::optional<QString>& note) {
    Json body = Json::object();
    body["stock_location_id"] = toStd(line.stockLocationId);
    body["product_variant_id"] = toStd(line.productVariantId);
    body["counted_quantity"] = toStd(approvalops::quantityText(countedQuantity));
    // An absent and an empty note both leave the key out. The note is not trimmed here, so one
    // made of spaces is sent as it is.
    if (note && !note->isEmpty())
        body["note"] = toStd(*note);
    return body;
}

QCoro::Task<> StocktakeRepository::observe(QString stocktakeId, StocktakeLine line,
                                           double countedQuantity, std::optional<QString> note) {
    const std::shared_ptr<ApiClient> client = m_client;
    // Built before the post, which is what stops an unacceptable count: the exception from the
    // formatting ends the coroutine before a request exists.
    const Json body = observationBody(line, countedQuantity, note);
    co_await client->post(stocktakePath(stocktakeId, QStringLiteral("/observations")), body);
}

QCoro::Task<> StocktakeRepository::submit(QString stocktakeId) {
    const std::shared_ptr<ApiClient> client = m_client;
    const Json body{{"action", "submit"}};
    co_await client->post(stocktakePath(stocktakeId, QStringLiteral("/actions")), body);
}

// Just the exact status "approved" leads to posting. Any other status, also one unknown here,
// selects the variance approval.
QString StocktakeRepository::approvalOperation(const StocktakeSummary& stocktake) {
    return stocktake.status == QStringLiteral("approved") ? approvalops::stocktakePost
                                                          : approvalops::stocktakeApprove;
}

// The line break keeps the two parts apart: without it "ab" with "c" and "a" with "bc" would give
// the same key. Lookups in the set from pendingRequests must build their keys here too.
QString StocktakeRepository::pendingRequestKey(const QString& operation,
                                               const QString& stocktakeId) {
    return operation + QLatin1Char('\n') + stocktakeId;
}

QCoro::Task<QSet<QString>> StocktakeRepository::pendingRequests() {
    const std::shared_ptr<ApprovalRepository> approvals = m_approvals;
    const std::vector<ApprovalRequestRecord> mine = co_await approvals->mine();
    QSet<QString> pending;
    // The operation is part of each key, so a waiting variance approval does not hide that the
    // posting has yet to be requested. Records without a resource id cannot be matched to a
    // stocktake and are passed over.
    for (const ApprovalRequestRecord& record : mine) {
        if (record.status == QLatin1String("pending") &&
            record.resourceType == QLatin1String("stocktake") && record.resourceId)
            pending.insert(pendingRequestKey(record.operation, *record.resourceId));
    }
    co_return pending;
}

QCoro::Task<> StocktakeRepository::requestApproval(StocktakeSummary stocktake) {
    const std::shared_ptr<ApprovalRepository> approvals = m_approvals;
    // The same test as in approvalOperation. The two must stay in step, or the proposal of one
    // step would be filed under the operation of the other.
    const bool posting = stocktake.status == QStringLiteral("approved");
    const QString operation = approvalOperation(stocktake);
    const Json proposal = posting ? approvalops::stocktakePostProposal(stocktake.id)
                                  : approvalops::stocktakeApproveProposal();
    const QString reason = (posting ? QStringLiteral("Post reviewed stocktake ")
                                    : QStringLiteral("Approve stocktake variance ")) +
                           stocktake.reference;
    // The resource type and id given here are what pendingRequests later filters on; changing
    // either would make filed requests invisible to it.
    co_await approvals->request(operation, proposal, reason, QStringLiteral("stocktake"),
                                stocktake.id);
}

} // namespace kiv
