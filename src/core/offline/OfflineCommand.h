#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string_view>

namespace kiv {

// A command's payload: an immutable JSON object shared between copies, so that copying the
// list of thousands of commands at every capture copies no JSON.
class CommandPayload {
public:
    CommandPayload();
    CommandPayload(Json json); // NOLINT: a payload is written as its JSON

    const Json& json() const { return *m_json; }
    operator const Json&() const { return *m_json; } // NOLINT
    const Json* operator->() const { return m_json.get(); }
    const Json& operator*() const { return *m_json; }

    bool operator==(const CommandPayload& other) const {
        return m_json == other.m_json || *m_json == *other.m_json;
    }

private:
    std::shared_ptr<const Json> m_json;
};

// One command's values as a reader meets them, before the rules of OfflineCommand::fromJson
// apply; the cache file's streaming reader fills it without building the command's JSON.
struct OfflineCommandKeys {
    // What one key held.
    struct Value {
        enum class Kind { missing, text, null, integer, object, other };
        Kind kind = Kind::missing;
        QString text = {};
        qint64 integer = 0;

        void setText(QString value) {
            kind = Kind::text;
            text = std::move(value);
        }
        void setNull() { kind = Kind::null; }
        void setInteger(qint64 value) {
            kind = Kind::integer;
            integer = value;
        }
        // An integer beyond 64 signed bits is no integer here.
        void setUnsigned(quint64 value);
        void setOther() { kind = Kind::other; }
    };

    Value commandId, idempotencyKey, sequenceNumber, commandType, resourceType, resourceId,
        lastKnownVersion, occurredAt, state;
    Value payloadKind; // object or other; the object itself is payload
    Json payload = {};

    // The value of key, none for a key commands do not have ("payload" included).
    Value* find(std::string_view key);
};

// One write captured while the service could not be reached, kept until it is replayed and
// afterwards with the state the service reported. Immutable.
struct OfflineCommand {
    static inline const QString pendingState = QStringLiteral("pending");

    QString commandId = {};      // UUID v4
    QString idempotencyKey = {}; // "offline:" + commandId
    QString commandType = {};
    QString resourceType = {};
    std::optional<QString> resourceId = {};
    qint64 sequenceNumber = 0;
    qint64 lastKnownVersion = 0;
    QDateTime occurredAt = {};      // UTC, to the millisecond
    int occurredAtMicroseconds = 0; // 0-999, below occurredAt's millisecond
    CommandPayload payload = {};
    QString state = pendingState;

    bool isPending() const { return state == pendingState; }
    OfflineCommand withState(const QString& newState) const;

    // The form sent in replays and kept in the cache file: "commandId", "idempotencyKey",
    // "sequenceNumber", "commandType", "resourceType", "resourceId" (null when none),
    // "lastKnownVersion", "occurredAt", "payload", "state".
    Json toJson() const;
    // Strict: any key of another type fails with strictjson::ReadError; a missing or null
    // "state" reads as pending.
    static OfflineCommand fromJson(const Json& json);
    // The same rules over values read key by key.
    static OfflineCommand fromKeys(OfflineCommandKeys&& keys);

    bool operator==(const OfflineCommand&) const = default;
};

} // namespace kiv

// No member points into the command itself, so a list of thousands grows by moving its memory,
// not by copying each command into fresh pages.
Q_DECLARE_TYPEINFO(kiv::OfflineCommand, Q_RELOCATABLE_TYPE);

namespace kiv {

// The writes that may be captured offline, in their documented order.
inline const QStringList offlineCommandTypes{
    QStringLiteral("pick_confirmation"),       QStringLiteral("pack_evidence"),
    QStringLiteral("cycle_count_observation"), QStringLiteral("receiving_draft"),
    QStringLiteral("adjustment_draft"),        QStringLiteral("exception_draft"),
};

} // namespace kiv
