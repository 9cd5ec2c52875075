/*
 * Talks to the approval service over the shared ApiClient: it files requests, reads the two lists,
 * posts decisions and runs approved operations. Ids from the service pass through idSegment before
 * they enter a path, and executionPath maps a record to the endpoint that carries it out. Problems
 * surface as exceptions in the awaited task; decide and execute check the record's id first and
 * send nothing when it is unusable.
 */
#include "features/governance/data/ApprovalRepository.h"

#include "core/api/PathSegment.h"
#include "core/config/AppConfig.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/governance/utils/ServiceAnswer.h"

namespace kiv {

namespace {

// The id as one path segment; none when the service gave none usable (absent, empty, "." or
// "..", or read as the text "null"), so that nothing is sent for it.
std::optional<QString> idSegment(const std::optional<QString>& id) {
    // The empty optional is tested first because the other two checks dereference it. A real id
    // spelled "null" is refused as well, since it cannot be told from a missing one.
    if (!id || !isPathSegmentId(*id) || *id == QLatin1String("null"))
        return std::nullopt;
    return pathSegment(*id);
}

} // namespace

ApprovalRepository::ApprovalRepository(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

Json ApprovalRepository::filingBody(const QString& operation, const Json& proposal,
                                    const QString& reason, const QString& resourceType,
                                    const std::optional<QString>& resourceId) {
    Json body = Json::object();
    body["operation"] = toStd(operation);
    body["resource_type"] = toStd(resourceType);
    // Without a resource the key is left out altogether, not sent as null.
    if (resourceId)
        body["resource_id"] = toStd(*resourceId);
    body["proposal"] = proposal;
    body["reason"] = toStd(reason);
    return body;
}

// The coroutines keep their own copy of the client: the repository may be replaced while a
// request is in flight.
QCoro::Task<QString> ApprovalRepository::request(QString operation, Json proposal, QString reason,
                                                 QString resourceType,
                                                 std::optional<QString> resourceId) {
    const std::shared_ptr<ApiClient> client = m_client;
    const Json body = filingBody(operation, proposal, reason, resourceType, resourceId);
    const ApiResponse answer = co_await client->post(requestsPath, body);
    // Points into answer, which lives in the coroutine's frame until the end, so no copy is
    // needed.
    const Json* id =
        answer.body.is_object() && answer.body.contains("id") ? &answer.body.at("id") : nullptr;
    const QString text = id && !id->is_null() ? textForm(*id) : QString();
    // An answer that is no object, a missing or null id and an empty text all end here. The post
    // has been answered by then, so this error does not mean that nothing was sent.
    if (text.isEmpty())
        throw StateError(approvalops::missingRequestIdMessage);
    co_return text;
}

QCoro::Task<std::vector<ApprovalRequestRecord>> ApprovalRepository::inbox() {
    return list(m_client, inboxPath);
}

QCoro::Task<std::vector<ApprovalRequestRecord>> ApprovalRepository::mine() {
    return list(m_client, minePath);
}

QCoro::Task<std::vector<ApprovalRequestRecord>>
ApprovalRepository::list(std::shared_ptr<ApiClient> client, QString path) {
    // Being static, this coroutine touches no member after it suspends; inbox and mine hand it
    // their own copy of the client.
    const ApiResponse answer = co_await client->get(path);
    std::vector<ApprovalRequestRecord> records;
    // One record that fromJson refuses fails the whole reading: the exception leaves the loop and
    // no partial list is returned.
    for (const Json& object : listAnswerObjects(answer.body, QStringLiteral("approval request")))
        records.push_back(ApprovalRequestRecord::fromJson(object));
    co_return records;
}

QCoro::Task<> ApprovalRepository::decide(QString id, QString decision, QString reason) {
    const std::shared_ptr<ApiClient> client = m_client;
    const std::optional<QString> segment = idSegment(id);
    if (!segment)
        throw StateError(approvalops::missingIdMessage);
    Json body = Json::object();
    body["decision"] = toStd(decision);
    body["reason"] = toStd(reason);
    const QString path = requestsPath + QLatin1Char('/') + *segment + QStringLiteral("/decisions");
    // The answer's body is ignored; a decision counts as recorded when the post does not throw.
    co_await client->post(path, body);
}

std::optional<QString> ApprovalRepository::executionPath(const ApprovalRequestRecord& record) {
    // The request's own id goes out in the header: without one there is nothing to execute.
    if (!idSegment(record.id))
        return std::nullopt;
    const QString& op = record.operation;
    // Adjustments are matched before the resource id is looked at, because their endpoint has none
    // in its path.
    if (op == approvalops::adjustmentPost)
        return QStringLiteral("/api/v1/kiv/inventory/adjustments");
    // Approving and posting a stocktake share one endpoint: resource 7 gives
    // /api/v1/kiv/inventory/stocktakes/7/actions for both, and the "action" key in the proposal
    // tells them apart.
    const bool stocktake = op == approvalops::stocktakeApprove || op == approvalops::stocktakePost;
    const bool quarantine =
        op == approvalops::quarantineWriteOff || op == approvalops::quarantineDisposition;
    const std::optional<QString> resource = idSegment(record.resourceId);
    if ((!stocktake && !quarantine) || !resource)
        return std::nullopt;
    return (stocktake ? QStringLiteral("/api/v1/kiv/inventory/stocktakes/")
                      : QStringLiteral("/api/v1/kiv/inventory/quarantine/")) +
           *resource + QStringLiteral("/actions");
}

QCoro::Task<> ApprovalRepository::execute(ApprovalRequestRecord record) {
    const std::shared_ptr<ApiClient> client = m_client;
    const std::optional<QString> path = executionPath(record);
    if (!path)
        throw StateError(approvalops::notExecutableMessage);
    // The id travels unescaped in the header, while the body is the proposal exactly as the record
    // holds it.
    const RequestOptions options = RequestOptions().withHeader(requestIdHeader, record.id.toUtf8());
    co_await client->post(*path, record.proposal, options);
}

} // namespace kiv
