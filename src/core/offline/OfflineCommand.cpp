/*
 * Turns offline commands into JSON and back, checking strictly on the way in. Each key's value is
 * first filed with its kind in OfflineCommandKeys; fromKeys() then checks the kinds, moves the
 * values into a command and throws a ReadError at the first one that doesn't fit. fromJson() fills
 * the keys from parsed JSON and ends in the same checks. The payload is held as JSON text and
 * parsed only when its value is needed.
 */
#include "core/offline/OfflineCommand.h"

#include "core/utils/IsoTime.h"
#include "core/utils/StrictJson.h"

#include <initializer_list>

namespace kiv {

namespace {

using strictjson::ReadError;

using Kind = OfflineCommandKeys::Value::Kind;

// The text taken out of value: the keys are read once, and a copy a key cost a count up and
// one down on a shared text for every command of a load.
QString textOf(OfflineCommandKeys::Value& value, const char* key) {
    if (value.kind == Kind::text)
        return std::move(value.text);
    if (value.kind == Kind::missing)
        throw ReadError(
            QStringLiteral("Offline command: \"%1\" is missing").arg(QLatin1String(key)));
    throw ReadError(QStringLiteral("Offline command: \"%1\" must be text").arg(QLatin1String(key)));
}

qint64 commandIntegerOf(const OfflineCommandKeys::Value& value, const char* key) {
    if (value.kind == Kind::integer)
        return value.integer;
    if (value.kind == Kind::missing)
        throw ReadError(
            QStringLiteral("Offline command: \"%1\" is missing").arg(QLatin1String(key)));
    throw ReadError(
        QStringLiteral("Offline command: \"%1\" must be an integer").arg(QLatin1String(key)));
}

// Unsigned must be tested before integer: is_number_integer() is true for unsigned numbers too,
// and get<qint64>() would wrap those above the signed range. A fraction, boolean, array or object
// becomes "other", so 1.0 as a sequenceNumber is refused as not an integer.
void assign(OfflineCommandKeys::Value& slot, const Json& value) {
    if (value.is_string())
        slot.setText(toQString(value.get_ref<const std::string&>()));
    else if (value.is_null())
        slot.setNull();
    else if (value.is_number_unsigned())
        slot.setUnsigned(value.get<quint64>());
    else if (value.is_number_integer())
        slot.setInteger(value.get<qint64>());
    else
        slot.setOther();
}

} // namespace

CommandPayload::CommandPayload()
    : m_text(QByteArrayLiteral("{}")) {}

// The indent of -1 gives text on one line without spaces. Invalid UTF-8 in a string is replaced
// with U+FFFD, where the default handler would throw.
CommandPayload::CommandPayload(const Json& json)
    : m_text(QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace))) {
}

// Takes the text unchecked, so the caller must pass valid JSON: json() throws on anything else,
// and so can a comparison.
CommandPayload CommandPayload::fromCompactText(QByteArray text) {
    CommandPayload payload;
    payload.m_text = std::move(text);
    return payload;
}

Json CommandPayload::json() const {
    return Json::parse(m_text.cbegin(), m_text.cend());
}

// Equal bytes settle it without parsing. Otherwise the values decide: {"a":1} and {"a": 1} differ
// as text but are equal payloads.
bool CommandPayload::operator==(const CommandPayload& other) const {
    return m_text == other.m_text || json() == other.json();
}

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
    // Written as null, not left out, because fromKeys() refuses a command whose resourceId is
    // missing.
    json["resourceId"] = resourceId ? Json(toStd(*resourceId)) : Json(nullptr);
    json["lastKnownVersion"] = lastKnownVersion;
    // QDateTime stops at milliseconds, so the microseconds are held in a field of their own and
    // passed along with it.
    json["occurredAt"] = toStd(isoUtc(occurredAt, occurredAtMicroseconds));
    json["payload"] = payload.json();
    json["state"] = toStd(state);
    return json;
}

// 9223372036854775807 is the largest value kept. One more would turn negative as a qint64, so it
// is filed as "other" and refused when an integer is asked for.
void OfflineCommandKeys::Value::setUnsigned(quint64 value) {
    if (value <= quint64(INT64_MAX))
        setInteger(qint64(value));
    else
        setOther();
}

// The pointer leads into this object and is valid only as long as it is. "payload" has no slot
// here and gives null like an unknown key, so a reader must handle it before calling.
OfflineCommandKeys::Value* OfflineCommandKeys::find(std::string_view key) {
    if (key == "commandId")
        return &commandId;
    if (key == "idempotencyKey")
        return &idempotencyKey;
    if (key == "sequenceNumber")
        return &sequenceNumber;
    if (key == "commandType")
        return &commandType;
    if (key == "resourceType")
        return &resourceType;
    if (key == "resourceId")
        return &resourceId;
    if (key == "lastKnownVersion")
        return &lastKnownVersion;
    if (key == "occurredAt")
        return &occurredAt;
    if (key == "state")
        return &state;
    return nullptr;
}

// Resets only the kinds: texts and the payload keep their old contents, which fromKeys() doesn't
// read while the kind is missing. A new key must be added to this list, or its value would carry
// over into the next command.
void OfflineCommandKeys::clear() {
    for (Value* value : {&commandId, &idempotencyKey, &sequenceNumber, &commandType, &resourceType,
                         &resourceId, &lastKnownVersion, &occurredAt, &state, &payloadKind})
        value->kind = Kind::missing;
    // Must go too, since fromKeys() prefers it to the text and would give the next command this
    // one's time.
    occurredAtTime = std::nullopt;
}

OfflineCommand OfflineCommand::fromJson(const Json& json) {
    if (!json.is_object())
        throw ReadError(QStringLiteral("Offline command: not an object"));
    OfflineCommandKeys keys;
    for (const auto& [key, value] : json.items()) {
        if (key == "payload") {
            // The kind is recorded even for a payload that isn't an object, so that the error says
            // it has the wrong type and not that it is missing.
            keys.payloadKind.kind = value.is_object() ? Kind::object : Kind::other;
            if (value.is_object())
                keys.payload = CommandPayload(value);
        } else if (OfflineCommandKeys::Value* slot = keys.find(key)) {
            // Keys without a slot are skipped, so extra ones don't make a command unreadable.
            assign(*slot, value);
        }
    }
    return fromKeys(std::move(keys));
}

// Empties the texts and payload it takes, so the keys must be filled again before another call.
OfflineCommand OfflineCommand::fromKeys(OfflineCommandKeys&& keys) {
    OfflineCommand command;
    command.commandId = textOf(keys.commandId, "commandId");
    command.idempotencyKey = textOf(keys.idempotencyKey, "idempotencyKey");
    command.commandType = textOf(keys.commandType, "commandType");
    command.resourceType = textOf(keys.resourceType, "resourceType");
    if (keys.resourceId.kind == Kind::text)
        command.resourceId = std::move(keys.resourceId.text);
    else if (keys.resourceId.kind == Kind::missing)
        throw ReadError(QStringLiteral("Offline command: \"resourceId\" is missing"));
    else if (keys.resourceId.kind != Kind::null)
        throw ReadError(QStringLiteral("Offline command: \"resourceId\" must be text or null"));
    command.sequenceNumber = commandIntegerOf(keys.sequenceNumber, "sequenceNumber");
    command.lastKnownVersion = commandIntegerOf(keys.lastKnownVersion, "lastKnownVersion");
    // A time already parsed by the reader saves parsing the text again, but counts only when the
    // key held text. Otherwise textOf() reports a missing or wrongly typed value.
    const PreciseTime occurredAt = keys.occurredAtTime && keys.occurredAt.kind == Kind::text
                                       ? *keys.occurredAtTime
                                       : parseIsoPreciseTime(textOf(keys.occurredAt, "occurredAt"));
    if (!occurredAt.time.isValid())
        throw ReadError(QStringLiteral("Offline command: \"occurredAt\" is not an ISO-8601 time"));
    // Kept in UTC whatever the offset: 12:00+02:00 becomes 10:00. The microseconds need no change,
    // as an offset has no fraction of a second.
    command.occurredAt =
        occurredAt.time.timeSpec() == Qt::UTC ? occurredAt.time : occurredAt.time.toUTC();
    command.occurredAtMicroseconds = occurredAt.microseconds;
    if (keys.payloadKind.kind == Kind::missing)
        throw ReadError(QStringLiteral("Offline command: \"payload\" is missing"));
    if (keys.payloadKind.kind != Kind::object)
        throw ReadError(QStringLiteral("Offline command: \"payload\" must be an object"));
    command.payload = std::move(keys.payload);
    // Unlike resourceId, state may be missing or null, and the command then counts as pending. Any
    // other text is taken as it stands, without a check against known states.
    if (keys.state.kind == Kind::missing || keys.state.kind == Kind::null)
        command.state = pendingState;
    else if (keys.state.kind == Kind::text)
        command.state = std::move(keys.state.text);
    else
        throw ReadError(QStringLiteral("Offline command: \"state\" must be text"));
    return command;
}

} // namespace kiv
