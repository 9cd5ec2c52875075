#pragma once

#include "core/api/ApiClientProvider.h"
#include "core/state/Providers.h"
#include "core/utils/Json.h"
#include "features/governance/domain/ApprovalRequestRecord.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace kiv {

// The client of the approval service: files requests, lists the user's inbox and own
// requests, records decisions and executes approved requests. Catches nothing: transport
// failures, reading failures and its two StateErrors reach the caller.
class ApprovalRepository {
public:
    static inline const QString requestsPath = QStringLiteral("/api/v1/approvals/requests");
    static inline const QString inboxPath = QStringLiteral("/api/v1/approvals/inbox");
    static inline const QString minePath = QStringLiteral("/api/v1/approvals/requests/mine");
    static inline const QByteArray requestIdHeader = QByteArrayLiteral("X-Approval-Request-Id");

    explicit ApprovalRepository(std::shared_ptr<ApiClient> client);

    // Files a request and yields its id.
    QCoro::Task<QString> request(QString operation, Json proposal, QString reason,
                                 QString resourceType,
                                 std::optional<QString> resourceId = std::nullopt);
    QCoro::Task<std::vector<ApprovalRequestRecord>> inbox();
    QCoro::Task<std::vector<ApprovalRequestRecord>> mine();
    // A missing id (empty, or read as "null") throws StateError and sends nothing.
    QCoro::Task<> decide(QString id, QString decision, QString reason);
    // Posts the stored proposal to the operation's endpoint; the status is not looked at.
    QCoro::Task<> execute(ApprovalRequestRecord record);

    // The endpoint that executes the record; none for an operation this client cannot run, or
    // a record without its own id, or without the resource id its endpoint needs.
    static std::optional<QString> executionPath(const ApprovalRequestRecord& record);
    // The body of a filing, keys in the service's order.
    static Json filingBody(const QString& operation, const Json& proposal, const QString& reason,
                           const QString& resourceType, const std::optional<QString>& resourceId);

private:
    static QCoro::Task<std::vector<ApprovalRequestRecord>> list(std::shared_ptr<ApiClient> client,
                                                                QString path);

    std::shared_ptr<ApiClient> m_client;
};

// Made anew whenever the shared client is.
inline const state::Provider<std::shared_ptr<ApprovalRepository>> approvalRepositoryProvider{
    "approvalRepository", [](state::Ref& ref) {
        return std::make_shared<ApprovalRepository>(ref.watch(apiClientProvider));
    }};

} // namespace kiv
