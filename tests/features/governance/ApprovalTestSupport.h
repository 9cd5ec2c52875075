#pragma once

#include "StandInFixture.h"

#include "core/api/ApiException.h"
#include "core/api/ApiSession.h"
#include "core/config/AppConfig.h"
#include "features/governance/data/ApprovalRepository.h"

namespace kiv::testing {

inline const QString demoAccount = QStringLiteral("demo@kiv.test");
inline const QString reviewerAccount = QStringLiteral("approver@kiv.test");
inline const QString centralCompanyId = QStringLiteral("b1000000-0000-4000-8000-000000000001");
inline const QString centralStoreId = QStringLiteral("c1000000-0000-4000-8000-000000000001");

// Signs the account in on the stand-in and works in Central Store, as the sign-in would;
// calling it again with another account switches the container's user.
inline ApiSession signInAs(StandInFixture& f, const QString& email,
                           const QString& companyId = centralCompanyId,
                           const QString& storeId = centralStoreId) {
    const auto client = f.client();
    const Json credentials{{"email", toStd(email)},
                           {"password", toStd(standInPassword)},
                           {"device_id", "approval-test-device"}};
    const ApiResponse login =
        runToEnd(client->post(QStringLiteral("/api/v1/auth/login"), credentials));
    ApiSession session{.accessToken = toQString(login.body.at("access_token").get<std::string>()),
                       .userId = toQString(login.body.at("user_id").get<std::string>()),
                       .tenantId = toQString(login.body.at("tenant_id").get<std::string>()),
                       .companyId = companyId,
                       .storeId = storeId,
                       .deviceId = QStringLiteral("approval-test-device")};
    apiSessionProvider.set(f.container, session);
    return session;
}

inline ApprovalRepository& approvalsOf(StandInFixture& f) {
    return *f.container.read(approvalRepositoryProvider);
}

// The one record of the list with that id; a default record when there is none.
inline ApprovalRequestRecord recordWithId(const std::vector<ApprovalRequestRecord>& records,
                                          const QString& id) {
    for (const ApprovalRequestRecord& record : records) {
        if (record.id == id)
            return record;
    }
    return {};
}

inline bool holdsId(const std::vector<ApprovalRequestRecord>& records, const QString& id) {
    return !recordWithId(records, id).id.isEmpty();
}

// Files, approves as the reviewer and gives the record the requester executes.
inline ApprovalRequestRecord approvedAsReviewer(StandInFixture& f, const QString& requestId,
                                                const QString& requester = demoAccount) {
    signInAs(f, reviewerAccount);
    runToEnd(approvalsOf(f).decide(requestId, QStringLiteral("approve"),
                                   QStringLiteral("Checked on the shelf")));
    signInAs(f, requester);
    return recordWithId(runToEnd(approvalsOf(f).mine()), requestId);
}

// The message a screen shows for the call's failure.
template <class T> QString failureMessage(QCoro::Task<T>&& task) {
    try {
        runToEnd(std::move(task));
    } catch (const TransportFailure& failure) {
        return ApiException::fromHttpError(failure).message;
    } catch (const StateError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("(no failure)");
}

} // namespace kiv::testing
