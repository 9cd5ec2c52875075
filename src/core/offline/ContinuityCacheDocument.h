#pragma once

#include "core/offline/CacheIdentity.h"
#include "core/offline/OfflineCommand.h"
#include "core/utils/Json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QIODevice;

namespace kiv {

class ContinuityCacheCipher;
class ContinuityCacheFile;

// The plaintext of the continuity cache file: whose it is, the last synchronisation, every
// command and the last offline snapshot.
struct ContinuityCacheDocument {
    CacheIdentity identity = {};
    std::optional<QDateTime> lastSyncAt = {};
    QList<OfflineCommand> commands = {};
    std::optional<Json> snapshot = {};
    // Commands captured under another identity than the file's (a store switch or another
    // user since their capture), by command id. Written only when there are any, so that
    // such commands are never taken for the file owner's after a restart.
    std::map<QString, CacheIdentity> commandIdentities = {};

    // "tenantId", "companyId", "storeId", "userId", "deviceId", "lastSyncAt", "commands",
    // "snapshot", then "commandIdentities" when not empty.
    Json toJson() const;
    // The compact UTF-8 text of toJson(), written straight from the values.
    QByteArray toBytes() const;
    // The identity alone, so that another session's file is compared before anything else of
    // it is read. Throws strictjson::ReadError.
    static CacheIdentity identityOf(const Json& plaintext);
    // Throws strictjson::ReadError for any key of the wrong shape.
    static ContinuityCacheDocument fromJson(const Json& plaintext);
    // The same from the file's text, read as it streams past: only the payloads, the snapshot
    // and the identities become JSON values. Throws strictjson::ReadError also for text that
    // is not JSON.
    static ContinuityCacheDocument fromBytes(QByteArrayView plaintext);
    // The same from text handed over piece by piece: next gives the next piece (valid until
    // it is called again), empty at the end.
    static ContinuityCacheDocument fromPieces(const std::function<QByteArrayView()>& next);
    // The same from a sealed file, read, decrypted and parsed a piece at a time; nothing is
    // returned unless the whole text verified under the cipher's key. Throws
    // strictjson::ReadError also for text that does not open or verify.
    static ContinuityCacheDocument readSealed(QIODevice& file, const ContinuityCacheCipher& cipher);
};

// Commands kept for one identity.
struct FiledCommands {
    CacheIdentity identity = {};
    QList<OfflineCommand> commands = {};
};

// What one save of the continuity notifier writes: the same text as a document whose
// commands are the owner's followed by the others' (each filed under its own identity).
// Made of shared values, so that taking it on the UI thread copies no command and no JSON;
// the text is written on the cache's own thread.
struct ContinuityCacheContent {
    CacheIdentity owner = {};
    std::optional<QDateTime> lastSyncAt = {};
    QList<OfflineCommand> commands = {};
    std::vector<FiledCommands> others = {};
    std::shared_ptr<const QByteArray> snapshotText = {}; // compact JSON; none: null

    QByteArray toBytes() const;
    // The same text without a copy into a QByteArray, for the save.
    std::string toText() const;
    // The same into text, replacing what it held and reusing its memory.
    void writeText(std::string& text) const;
    // The same text handed to sink in pieces of about 48 KiB, never held whole.
    void writePieces(const std::function<void(QByteArrayView)>& sink) const;
    // The same text sealed under cipher into file, written as it is made; false with error
    // when the file did not take it (the previous file then stays). Throws
    // std::runtime_error when the cipher fails.
    bool writeSealed(ContinuityCacheFile& file, const ContinuityCacheCipher& cipher,
                     QString* error = nullptr) const;
};

// A synchronisation time as kept in the file: ISO-8601 with milliseconds, "Z" for a UTC time,
// no zone for a local one.
QString cacheTimeText(const QDateTime& time);

// Compact UTF-8 JSON of a value, as the cache holds it.
QByteArray compactJson(const Json& value);

// The replay request's text: "offlineAuthorization", "deviceId" and "commands" (each as
// OfflineCommand::toJson writes it), the same bytes as the dump of that object, written
// straight from the commands so that no payload is parsed.
QByteArray replayRequestText(const QString& offlineAuthorization, const QString& deviceId,
                             const QList<OfflineCommand>& commands);

} // namespace kiv
