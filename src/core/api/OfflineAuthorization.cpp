/*
 * Asks for an offline grant and turns the answer into a checked value. requestOfflineAuthorization
 * posts what requestBody builds and hands the answer to fromAnswer, which tests each field's type
 * before reading it. wholeSeconds bounds the expiry before it becomes a date, so a malformed
 * answer ends in a ReadError, not in a half-filled grant.
 */
#include "core/api/OfflineAuthorization.h"

#include "core/utils/IsoTime.h"
#include "core/utils/StrictJson.h"

#include <cmath>

namespace kiv {

namespace {

// The widest span of Unix seconds a time can take (a hundred million days either way).
constexpr double maxExpirySeconds = 8.64e12;

qint64 wholeSeconds(const Json& value) {
    double seconds = 0;
    // An unsigned number also counts as an integer in this JSON library, so it is excluded here
    // and read as quint64 below. A value above the qint64 range then reaches the range check
    // without wrapping.
    if (value.is_number_integer() && !value.is_number_unsigned())
        seconds = double(value.get<qint64>());
    else if (value.is_number_unsigned())
        seconds = double(value.get<quint64>());
    else if (value.is_number_float())
        seconds = value.get<double>();
    else
        throw strictjson::ReadError(QStringLiteral("expires_at is not a number"));
    // Must come before the cast: converting NaN, infinity or a double beyond qint64 to an integer
    // is undefined.
    if (!std::isfinite(seconds) || std::fabs(seconds) > maxExpirySeconds)
        throw strictjson::ReadError(QStringLiteral("expires_at is out of range"));
    // 1700000000.9 gives 1700000000, and -1.5 gives -1.
    return qint64(std::trunc(seconds));
}

} // namespace

Json OfflineAuthorization::requestBody(const QString& deviceId) {
    Json body = Json::object();
    body["device_id"] = toStd(deviceId);
    body["requested_minutes"] = requestedMinutes;
    return body;
}

OfflineAuthorization OfflineAuthorization::fromAnswer(const Json& body) {
    if (!body.is_object())
        throw strictjson::ReadError(QStringLiteral("offline authorization is not an object"));
    const auto grant = body.find("offline_authorization");
    if (grant == body.end() || !grant->is_string())
        throw strictjson::ReadError(QStringLiteral("offline_authorization is not text"));
    const auto expiresAt = body.find("expires_at");
    if (expiresAt == body.end())
        throw strictjson::ReadError(QStringLiteral("expires_at is missing"));
    return {toQString(grant->get<std::string>()), fromUnixSeconds(wholeSeconds(*expiresAt))};
}

// Both arguments are taken by value, so the coroutine keeps them alive while it waits.
QCoro::Task<OfflineAuthorization> requestOfflineAuthorization(std::shared_ptr<ApiClient> client,
                                                              QString deviceId) {
    const ApiResponse answer = co_await client->post(OfflineAuthorization::path,
                                                     OfflineAuthorization::requestBody(deviceId));
    co_return OfflineAuthorization::fromAnswer(answer.body);
}

} // namespace kiv
