#pragma once

#include "core/utils/IsoTime.h"
#include "core/utils/Json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace kiv {

// A command's payload: an immutable JSON object kept as its compact text, shared between
// copies. Thousands of loaded commands then hold one small block each instead of a tree of
// values; the text is parsed only where the payload is read, and saved back as it stands.
class CommandPayload {
public:
    CommandPayload();                 // {}
    CommandPayload(const Json& json); // NOLINT: a payload is written as its JSON
    // Text that is already compact JSON, as a save writes it (the cache's reader makes it).
    static CommandPayload fromCompactText(QByteArray text);

    QByteArrayView text() const { return m_text; }
    // Parsed anew on every call.
    Json json() const;

    // payload->at("key"): reads from a value parsed for this one expression.
    struct Parsed {
        Json value;
        const Json* operator->() const { return &value; }
    };
    Parsed operator->() const { return {json()}; }

    // The same value, whatever its text (a key given twice, a number written otherwise).
    bool operator==(const CommandPayload& other) const;

private:
    QByteArray m_text;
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
    CommandPayload payload = {};
    // occurredAt's time, when a reader read it from text of the form isoUtc writes: its
    // text is then not made (occurredAt holds empty text).
    std::optional<PreciseTime> occurredAtTime = {};

    // The value of key, none for a key commands do not have ("payload" included).
    Value* find(std::string_view key);
    // Every key missing again, as in new keys (fromKeys reads a value only of the kind it
    // holds): cheaper than assigning new keys, for each of the thousands of commands a load
    // reads.
    void clear();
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

// The payload key that holds the idempotency key an unanswered online write was sent with.
inline constexpr const char* onlineIdempotencyKeyField = "onlineIdempotencyKey";

// The writes that may be captured offline, in their documented order.
inline const QStringList offlineCommandTypes{
    QStringLiteral("pick_confirmation"),       QStringLiteral("pack_evidence"),
    QStringLiteral("cycle_count_observation"), QStringLiteral("receiving_draft"),
    QStringLiteral("adjustment_draft"),        QStringLiteral("exception_draft"),
};

} // namespace kiv
