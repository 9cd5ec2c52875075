#include "core/offline/ContinuityCacheDocument.h"

#include "core/utils/IsoTime.h"
#include "core/utils/StrictJson.h"

namespace kiv {

namespace {

using strictjson::ReadError;

const Json& documentMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        throw ReadError(
            QStringLiteral("Continuity cache: \"%1\" is missing").arg(QLatin1String(key)));
    return *it;
}

// JSON text written piece by piece, escaped as nlohmann::json dumps it.
class JsonText {
public:
    explicit JsonText(qsizetype expectedBytes) { m_out.reserve(expectedBytes); }

    JsonText& raw(const char* text) {
        m_out.append(text);
        return *this;
    }
    JsonText& raw(const QByteArray& text) {
        m_out.append(text);
        return *this;
    }
    JsonText& key(const char* name) {
        if (m_needsComma)
            m_out.append(',');
        m_out.append('"').append(name).append("\":");
        m_needsComma = false;
        return *this;
    }
    JsonText& key(const QString& name) {
        if (m_needsComma)
            m_out.append(',');
        quoted(name);
        m_out.append(':');
        m_needsComma = false;
        return *this;
    }
    // After a value inside an object or an array.
    JsonText& next() {
        m_needsComma = true;
        return *this;
    }
    JsonText& open(char bracket) {
        if (m_needsComma)
            m_out.append(',');
        m_out.append(bracket);
        m_needsComma = false;
        return *this;
    }
    JsonText& close(char bracket) {
        m_out.append(bracket);
        m_needsComma = true;
        return *this;
    }
    JsonText& text(const QString& value) {
        quoted(value);
        return next();
    }
    JsonText& text(const std::optional<QString>& value) {
        if (!value) {
            m_out.append("null");
            return next();
        }
        return text(*value);
    }
    JsonText& number(qint64 value) {
        m_out.append(QByteArray::number(value));
        return next();
    }
    JsonText& json(const Json& value) {
        m_out.append(compactJson(value));
        return next();
    }

    QByteArray take() { return std::move(m_out); }

private:
    void quoted(const QString& value) {
        m_out.append('"');
        const char16_t* chars = reinterpret_cast<const char16_t*>(value.constData());
        const qsizetype size = value.size();
        for (qsizetype i = 0; i < size; ++i) {
            if (chars[i] >= 0x80) {
                // The rest as UTF-8, escaped byte by byte as the library does.
                escapeUtf8(QStringView(value).mid(i).toUtf8());
                break;
            }
            escapeAscii(char(chars[i]));
        }
        m_out.append('"');
    }
    void escapeAscii(char c) {
        switch (c) {
        case '"':
            m_out.append("\\\"");
            return;
        case '\\':
            m_out.append("\\\\");
            return;
        case '\b':
            m_out.append("\\b");
            return;
        case '\f':
            m_out.append("\\f");
            return;
        case '\n':
            m_out.append("\\n");
            return;
        case '\r':
            m_out.append("\\r");
            return;
        case '\t':
            m_out.append("\\t");
            return;
        default:
            break;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            m_out.append("\\u00").append(hex[(c >> 4) & 0xF]).append(hex[c & 0xF]);
            return;
        }
        m_out.append(c);
    }
    void escapeUtf8(const QByteArray& utf8) {
        for (const char c : utf8) {
            if (static_cast<unsigned char>(c) >= 0x80)
                m_out.append(c);
            else
                escapeAscii(c);
        }
    }

    QByteArray m_out;
    bool m_needsComma = false;
};

void writeIdentity(JsonText& out, const CacheIdentity& identity) {
    out.key("tenantId").text(identity.tenantId);
    out.key("companyId").text(identity.companyId);
    out.key("storeId").text(identity.storeId);
    out.key("userId").text(identity.userId);
    out.key("deviceId").text(identity.deviceId);
}

// The same keys in the same order as OfflineCommand::toJson.
void writeCommand(JsonText& out, const OfflineCommand& command) {
    out.open('{');
    out.key("commandId").text(command.commandId);
    out.key("idempotencyKey").text(command.idempotencyKey);
    out.key("sequenceNumber").number(command.sequenceNumber);
    out.key("commandType").text(command.commandType);
    out.key("resourceType").text(command.resourceType);
    out.key("resourceId").text(command.resourceId);
    out.key("lastKnownVersion").number(command.lastKnownVersion);
    out.key("occurredAt").text(isoUtc(command.occurredAt, command.occurredAtMicroseconds));
    out.key("payload").json(command.payload.json());
    out.key("state").text(command.state);
    out.close('}');
}

void writeHead(JsonText& out, const CacheIdentity& owner,
               const std::optional<QDateTime>& lastSyncAt) {
    out.open('{');
    writeIdentity(out, owner);
    out.key("lastSyncAt");
    if (lastSyncAt)
        out.text(cacheTimeText(*lastSyncAt));
    else
        out.raw("null").next();
    out.key("commands").open('[');
}

// A few hundred bytes a command, so that the text is rarely grown while written.
constexpr qsizetype expectedBytesPerCommand = 640;

} // namespace

QString cacheTimeText(const QDateTime& time) {
    if (time.timeSpec() == Qt::UTC)
        return isoUtc(time);
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QByteArray compactJson(const Json& value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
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

QByteArray ContinuityCacheDocument::toBytes() const {
    JsonText out(256 + commands.size() * expectedBytesPerCommand);
    writeHead(out, identity, lastSyncAt);
    for (const OfflineCommand& command : commands)
        writeCommand(out, command);
    out.close(']');
    out.key("snapshot");
    if (snapshot)
        out.json(*snapshot);
    else
        out.raw("null").next();
    if (!commandIdentities.empty()) {
        out.key("commandIdentities").open('{');
        for (const auto& [commandId, owner] : commandIdentities) {
            out.key(commandId).open('{');
            writeIdentity(out, owner);
            out.close('}');
        }
        out.close('}');
    }
    out.close('}');
    return out.take();
}

QByteArray ContinuityCacheContent::toBytes() const {
    qsizetype count = commands.size();
    for (const FiledCommands& group : others)
        count += group.commands.size();
    JsonText out(256 + count * expectedBytesPerCommand + (snapshotText ? snapshotText->size() : 0));
    writeHead(out, owner, lastSyncAt);
    for (const OfflineCommand& command : commands)
        writeCommand(out, command);
    for (const FiledCommands& group : others) {
        for (const OfflineCommand& command : group.commands)
            writeCommand(out, command);
    }
    out.close(']');
    out.key("snapshot");
    if (snapshotText)
        out.raw(*snapshotText).next();
    else
        out.raw("null").next();
    // As a document would name them: by command id, in the order of that map.
    std::map<QString, const CacheIdentity*> owners;
    for (const FiledCommands& group : others) {
        if (group.identity == owner)
            continue;
        for (const OfflineCommand& command : group.commands)
            owners[command.commandId] = &group.identity;
    }
    if (!owners.empty()) {
        out.key("commandIdentities").open('{');
        for (const auto& [commandId, identity] : owners) {
            out.key(commandId).open('{');
            writeIdentity(out, *identity);
            out.close('}');
        }
        out.close('}');
    }
    out.close('}');
    return out.take();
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

    const Json& commands = documentMember(plaintext, "commands");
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
