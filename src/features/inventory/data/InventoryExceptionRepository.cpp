/*
 * Sends the inventory exception work to the service and builds the JSON it needs. Returns,
 * replenishment tasks and transfer actions are posted directly through the API client, while a
 * disposition goes to the approval repository as a proposal. The static key and body functions
 * depend on their arguments alone, so a caller that passes its own microseconds to a return or
 * disposition can work out afterwards which idempotency key was sent. Reading calls turn the
 * answer into records; the plain writes finish without looking at it.
 */
#include "features/inventory/data/InventoryExceptionRepository.h"

#include "core/utils/Ids.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/governance/utils/ServiceAnswer.h"
#include "features/inventory/data/InventoryExceptionWrites.h"

#include <QUrlQuery>

#include <stdexcept>

namespace kiv {

// Both members share one client, so approvals and direct calls go out the same way.
InventoryExceptionRepository::InventoryExceptionRepository(std::shared_ptr<ApiClient> client)
    : m_client(client)
    , m_approvals(std::make_shared<ApprovalRepository>(client)) {}

// InventoryExceptionWrites calls this again with the microseconds it sent, to put the same key on
// an offline draft. A change in the format therefore changes both at once.
QString InventoryExceptionRepository::returnKey(qint64 micros) {
    return QStringLiteral("desktop-return-") + QString::number(micros);
}

// The item id is part of the key, so two items disposed of in the same microsecond still differ:
// item "q7" at 5 gives "desktop-disposition-q7-5".
QString InventoryExceptionRepository::dispositionKey(const QString& itemId, qint64 micros) {
    return QStringLiteral("desktop-disposition-") + itemId + QLatin1Char('-') +
           QString::number(micros);
}

// Builds a return with exactly one line. The return number and the idempotency key come from the
// same microseconds: 5 gives "RET-5" and "desktop-return-5".
Json InventoryExceptionRepository::returnBody(qint64 micros, const QString& dispatchId,
                                              const QString& dispatchItemId,
                                              const QString& quarantineLocationId,
                                              const QString& reason, const QStringList& serialIds,
                                              double quantity, const QString& warehouseId) {
    Json line = Json::object();
    line["dispatch_item_id"] = toStd(dispatchItemId);
    line["quantity"] = toStd(approvalops::quantityText(quantity));
    line["reason"] = toStd(reason);
    // Set before the loop, so that a return without serials still sends an empty list and not a
    // missing key.
    line["serial_ids"] = Json::array();
    for (const QString& serial : serialIds)
        line["serial_ids"].push_back(toStd(serial));

    Json body = Json::object();
    body["return_number"] = toStd(QStringLiteral("RET-") + QString::number(micros));
    body["idempotency_key"] = toStd(returnKey(micros));
    body["source_dispatch_id"] = toStd(dispatchId);
    body["warehouse_id"] = toStd(warehouseId);
    body["quarantine_location_id"] = toStd(quarantineLocationId);
    // The explicit array call makes a list with the line as its one element, as "lines" is a list
    // even for a single item.
    body["lines"] = Json::array({line});
    return body;
}

// Each coroutine copies what it needs before its first wait: the repository may be
// replaced while a request is in flight.
QCoro::Task<> InventoryExceptionRepository::receiveReturn(
    QString dispatchId, QString dispatchItemId, QString quarantineLocationId, QString reason,
    QStringList serialIds, double quantity, QString warehouseId, qint64 micros) {
    const std::shared_ptr<ApiClient> client = m_client;
    const Json body = returnBody(micros, dispatchId, dispatchItemId, quarantineLocationId, reason,
                                 serialIds, quantity, warehouseId);
    // The answer is not read: a success status means received, also with a broken body.
    co_await client->post(returnsPath, body,
                          RequestOptions().withResponseType(ResponseType::Bytes));
}

// Asks for the items still awaiting inspection; the service does the filtering, and the status of
// what comes back is not checked here.
QCoro::Task<std::vector<QuarantineItem>> InventoryExceptionRepository::listQuarantine() {
    const std::shared_ptr<ApiClient> client = m_client;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("status"), QStringLiteral("awaiting_inspection"));
    const ApiResponse answer =
        co_await client->get(quarantinePath, RequestOptions().withQuery(query));
    std::vector<QuarantineItem> items;
    // The loop walks references into answer.body, so answer has to stay a named local until the
    // items are built. One element that fromJson refuses fails the whole list.
    for (const Json& object : listAnswerObjects(answer.body, QStringLiteral("quarantine")))
        items.push_back(QuarantineItem::fromJson(object));
    co_return items;
}

// Files a request for approval and does not change the item itself. The action picks the
// operation, the proposal and the reason text, and the key travels inside the proposal.
QCoro::Task<> InventoryExceptionRepository::dispose(QString action, QString itemId,
                                                    std::optional<QString> reason,
                                                    std::optional<QString> stockLocationId,
                                                    qint64 micros) {
    const std::shared_ptr<ApprovalRepository> approvals = m_approvals;
    const QString key = dispositionKey(itemId, micros);
    const Json proposal = approvalops::dispositionProposal(action, key, stockLocationId, reason);
    co_await approvals->request(approvalops::dispositionOperation(action), proposal,
                                approvalops::dispositionReason(action, reason),
                                QStringLiteral("quarantine_item"), itemId);
}

// A place that is not set leaves its key out of the body altogether; it is not sent as null.
Json InventoryExceptionRepository::replenishmentBody(qint64 micros, const QString& productVariantId,
                                                     const QString& workType,
                                                     double shortageQuantity,
                                                     const ReplenishmentPlaces& places) {
    Json body = Json::object();
    body["idempotency_key"] = toStd(idempotencyKey(QStringLiteral("replenishment"), micros));
    body["product_variant_id"] = toStd(productVariantId);
    body["shortage_quantity"] = toStd(approvalops::quantityText(shortageQuantity));
    body["work_type"] = toStd(workType);
    body["source"] = "desktop_exception_workbench";
    if (places.warehouseId)
        body["warehouse_id"] = toStd(*places.warehouseId);
    if (places.fromLocationId)
        body["from_stock_location_id"] = toStd(*places.fromLocationId);
    if (places.toLocationId)
        body["to_stock_location_id"] = toStd(*places.toLocationId);
    return body;
}

// Takes its microseconds itself, unlike receiveReturn and dispose, so the caller cannot rebuild
// the key from them. The answer is read here, which means that a broken body can fail a call the
// service has carried out.
QCoro::Task<ReplenishmentResult>
InventoryExceptionRepository::createReplenishment(QString productVariantId, QString workType,
                                                  double shortageQuantity,
                                                  ReplenishmentPlaces places) {
    const std::shared_ptr<ApiClient> client = m_client;
    const Json body =
        replenishmentBody(epochMicros(), productVariantId, workType, shortageQuantity, places);
    const ApiResponse answer = co_await client->post(replenishmentPath, body);
    co_return ReplenishmentResult::fromJson(answer.body);
}

// A reason that is present is sent as it stands, even when empty; only nullopt leaves the key out.
QCoro::Task<> InventoryExceptionRepository::transferAction(QString workId, QString action,
                                                           std::optional<QString> reason) {
    const std::shared_ptr<ApiClient> client = m_client;
    Json body = Json::object();
    body["action"] = toStd(action);
    if (reason)
        body["reason"] = toStd(*reason);
    const QString path =
        transferTasksPath + QLatin1Char('/') + pathSegment(workId) + QStringLiteral("/actions");
    // Asked for as bytes for the same reason as in receiveReturn: the body of a success is not
    // needed.
    co_await client->post(path, body, RequestOptions().withResponseType(ResponseType::Bytes));
}

// The pointer is taken by value, so the coroutine itself keeps the repository alive while the list
// is loading.
QCoro::Task<std::vector<QuarantineItem>>
listQuarantineShown(std::shared_ptr<InventoryExceptionRepository> exceptions) {
    std::exception_ptr failure;
    try {
        co_return co_await exceptions->listQuarantine();
    } catch (...) {
        failure = std::current_exception();
    }
    // The text is carried as UTF-8 in what(), which is how exceptionFailureText reads a
    // std::exception, so passing this error through it again gives the same text.
    throw std::runtime_error(exceptionFailureText(failure).toStdString());
}

} // namespace kiv
