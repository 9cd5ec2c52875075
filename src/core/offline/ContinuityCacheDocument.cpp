#include "core/offline/ContinuityCacheDocument.h"

#include "core/utils/IsoTime.h"
#include "core/utils/StrictJson.h"

namespace kiv {

namespace {

using strictjson::ReadError;

const Json& member(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        throw ReadError(
            QStringLiteral("Continuity cache: \"%1\" is missing").arg(QLatin1String(key)));
    return *it;
}

} // namespace

QString cacheTimeText(const QDateTime& time) {
    if (time.timeSpec() == Qt::UTC)
        return isoUtc(time);
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

Json ContinuityCacheDocument::toJson() const {
    Json json = Json::object();
    identity.writeTo(json);
    json["lastSyncAt"] = lastSyncAt ? Json(toStd(cacheTimeText(*lastSyncAt))) : Json(nullptr);
    Json list = Json::array();
    for (const OfflineCommand& command : commands)
        list.push_back(command.toJson());
    json["commands"] = std::move(list);
    json["snapshot"] = snapshot ? *snapshot : Json(nullptr);
    if (!commandIdentities.empty()) {
        Json owners = Json::object();
        for (const auto& [commandId, owner] : commandIdentities) {
            Json entry = Json::object();
            owner.writeTo(entry);
            owners[toStd(commandId)] = std::move(entry);
        }
        json["commandIdentities"] = std::move(owners);
    }
    return json;
}

CacheIdentity ContinuityCacheDocument::identityOf(const Json& plaintext) {
    if (!plaintext.is_object())
        throw ReadError(QStringLiteral("Continuity cache: not an object"));
    return CacheIdentity::readFrom(plaintext);
}

ContinuityCacheDocument ContinuityCacheDocument::fromJson(const Json& plaintext) {
    ContinuityCacheDocument document;
    document.identity = identityOf(plaintext);

    const auto lastSyncAt = plaintext.find("lastSyncAt");
    if (lastSyncAt != plaintext.end() && lastSyncAt->is_string()) {
        const QDateTime time = parseIsoDateTime(toQString(lastSyncAt->get<std::string>()));
        if (!time.isValid())
            throw ReadError(QStringLiteral("Continuity cache: \"lastSyncAt\" is not a time"));
        document.lastSyncAt = time;
    } else if (lastSyncAt != plaintext.end() && !lastSyncAt->is_null()) {
        throw ReadError(QStringLiteral("Continuity cache: \"lastSyncAt\" must be text or null"));
    }

    const Json& commands = member(plaintext, "commands");
    if (!commands.is_array())
        throw ReadError(QStringLiteral("Continuity cache: \"commands\" must be a list"));
    document.commands.reserve(qsizetype(commands.size()));
    for (const Json& command : commands)
        document.commands.append(OfflineCommand::fromJson(command));

    const auto snapshot = plaintext.find("snapshot");
    if (snapshot != plaintext.end() && !snapshot->is_null()) {
        if (!snapshot->is_object())
            throw ReadError(QStringLiteral("Continuity cache: \"snapshot\" must be an object"));
        document.snapshot = *snapshot;
    }

    const auto owners = plaintext.find("commandIdentities");
    if (owners != plaintext.end() && !owners->is_null()) {
        if (!owners->is_object())
            throw ReadError(
                QStringLiteral("Continuity cache: \"commandIdentities\" must be an object"));
        for (const auto& [commandId, owner] : owners->items())
            document.commandIdentities[toQString(commandId)] = CacheIdentity::readFrom(owner);
    }
    return document;
}

} // namespace kiv
