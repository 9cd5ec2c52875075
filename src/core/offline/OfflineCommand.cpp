#include "core/offline/OfflineCommand.h"

#include "core/utils/IsoTime.h"
#include "core/utils/StrictJson.h"

namespace kiv {

namespace {

using strictjson::ReadError;

const Json& commandMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        throw ReadError(
            QStringLiteral("Offline command: \"%1\" is missing").arg(QLatin1String(key)));
    return *it;
}

QString textAt(const Json& object, const char* key) {
    const Json& value = commandMember(object, key);
    if (!value.is_string())
        throw ReadError(
            QStringLiteral("Offline command: \"%1\" must be text").arg(QLatin1String(key)));
    return toQString(value.get<std::string>());
}

qint64 integerAt(const Json& object, const char* key) {
    const Json& value = commandMember(object, key);
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<qint64>();
    if (value.is_number_unsigned() && value.get<quint64>() <= quint64(INT64_MAX))
        return qint64(value.get<quint64>());
    throw ReadError(
        QStringLiteral("Offline command: \"%1\" must be an integer").arg(QLatin1String(key)));
}

const std::shared_ptr<const Json>& emptyObject() {
    static const std::shared_ptr<const Json> empty = std::make_shared<const Json>(Json::object());
    return empty;
}

} // namespace

CommandPayload::CommandPayload()
    : m_json(emptyObject()) {}

CommandPayload::CommandPayload(Json json)
    : m_json(std::make_shared<const Json>(std::move(json))) {}

OfflineCommand OfflineCommand::withState(const QString& newState) const {
    OfflineCommand copy = *this;
    copy.state = newState;
    return copy;
}

Json OfflineCommand::toJson() const {
    Json json = Json::object();
    json["commandId"] = toStd(commandId);
    json["idempotencyKey"] = toStd(idempotencyKey);
    json["sequenceNumber"] = sequenceNumber;
    json["commandType"] = toStd(commandType);
    json["resourceType"] = toStd(resourceType);
    json["resourceId"] = resourceId ? Json(toStd(*resourceId)) : Json(nullptr);
    json["lastKnownVersion"] = lastKnownVersion;
    json["occurredAt"] = toStd(isoUtc(occurredAt, occurredAtMicroseconds));
    json["payload"] = payload.json();
    json["state"] = toStd(state);
    return json;
}

OfflineCommand OfflineCommand::fromJson(const Json& json) {
    if (!json.is_object())
        throw ReadError(QStringLiteral("Offline command: not an object"));
    OfflineCommand command;
    command.commandId = textAt(json, "commandId");
    command.idempotencyKey = textAt(json, "idempotencyKey");
    command.commandType = textAt(json, "commandType");
    command.resourceType = textAt(json, "resourceType");
    const Json& resourceId = commandMember(json, "resourceId");
    if (resourceId.is_string())
        command.resourceId = toQString(resourceId.get<std::string>());
    else if (!resourceId.is_null())
        throw ReadError(QStringLiteral("Offline command: \"resourceId\" must be text or null"));
    command.sequenceNumber = integerAt(json, "sequenceNumber");
    command.lastKnownVersion = integerAt(json, "lastKnownVersion");
    const PreciseTime occurredAt = parseIsoPreciseTime(textAt(json, "occurredAt"));
    if (!occurredAt.time.isValid())
        throw ReadError(QStringLiteral("Offline command: \"occurredAt\" is not an ISO-8601 time"));
    command.occurredAt = occurredAt.time.toUTC();
    command.occurredAtMicroseconds = occurredAt.microseconds;
    const Json& payload = commandMember(json, "payload");
    if (!payload.is_object())
        throw ReadError(QStringLiteral("Offline command: \"payload\" must be an object"));
    command.payload = payload;
    const auto state = json.find("state");
    if (state == json.end() || state->is_null())
        command.state = pendingState;
    else if (state->is_string())
        command.state = toQString(state->get<std::string>());
    else
        throw ReadError(QStringLiteral("Offline command: \"state\" must be text"));
    return command;
}

} // namespace kiv
