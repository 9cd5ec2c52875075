/*
 * Makes a write take effect once per store and key by keeping its answer in the workspace and
 * handing it to a repeat. Header keys and body keys use two separate maps, so a key known to one
 * is unknown to the other. For header keys, onceByKey looks up, runs the write and stores the
 * whole reply. For body keys the steps are split: keyedWriteOf or earlierAnswer looks up first,
 * and the caller must call rememberAnswer once its write has succeeded.
 */
#include "standin/IdempotentWrites.h"

#include "standin/StandInServer.h"

namespace kiv::standin {

namespace {

// Store "s1" and key "k1" give "s1|k1", so the same key used in two stores names two entries.
std::string entryKey(const QString& storeId, const QString& key) {
    return QString(storeId + QLatin1Char('|') + key).toStdString();
}

const char* const kKeyedReplies = "keyed_replies";

// The pointer reaches into the workspace and owns nothing; an empty key, a missing map or a map
// that is no object gives null.
const Json* keptReply(const Json& workspace, const QString& storeId, const QString& key) {
    const auto kept = workspace.find(kKeyedReplies);
    if (key.isEmpty() || kept == workspace.end() || !kept->is_object())
        return nullptr;
    const auto it = kept->find(entryKey(storeId, key));
    return it == kept->end() ? nullptr : &*it;
}

} // namespace

QString headerKey(const StandInRequest& request) {
    return QString::fromUtf8(request.header("Idempotency-Key")).trimmed();
}

bool carriedOut(const Json& workspace, const QString& storeId, const QString& key) {
    return keptReply(workspace, storeId, key) != nullptr;
}

StandInReply onceByKey(StandInServer& server, const QString& storeId, const QString& key,
                       const std::function<StandInReply()>& write) {
    if (key.isEmpty())
        return write();
    if (const Json* earlier = keptReply(server.state().workspace(), storeId, key)) {
        return StandInReply::bytes(
            QByteArray::fromStdString(earlier->at("body").get<std::string>()),
            QByteArray::fromStdString(earlier->at("type").get<std::string>()),
            earlier->at("status").get<int>());
    }
    // The reply is stored after the write has returned, so a write that throws leaves no entry.
    const StandInReply reply = write();
    keepReply(server, storeId, key, reply);
    return reply;
}

void keepReply(StandInServer& server, const QString& storeId, const QString& key,
               const StandInReply& reply) {
    // Integer division picks the class of the status: 201 / 100 is 2 and is kept, 409 / 100 is 4
    // and is not.
    if (key.isEmpty() || reply.status / 100 != 2 || reply.isStream())
        return;
    // Looked up now: the write may have added to the workspace.
    Json& kept = server.state().workspace()[kKeyedReplies];
    // The lookup above creates a null value on first use, which becomes an empty map here.
    if (!kept.is_object())
        kept = Json::object();
    kept[entryKey(storeId, key)] = {{"status", reply.status},
                                    {"type", reply.contentType.toStdString()},
                                    {"body", reply.body.toStdString()}};
}

const Json* earlierAnswer(const Json& workspace, const QString& storeId, const QString& key) {
    const auto written = workspace.find("idempotent_writes");
    if (key.isEmpty() || written == workspace.end() || !written->is_object())
        return nullptr;
    const auto it = written->find(entryKey(storeId, key));
    return it == written->end() ? nullptr : &*it;
}

void rememberAnswer(Json& workspace, const QString& storeId, const QString& key,
                    const Json& answer) {
    if (key.isEmpty())
        return;
    Json& written = workspace["idempotent_writes"];
    if (!written.is_object())
        written = Json::object();
    written[entryKey(storeId, key)] = answer;
}

std::variant<KeyedWrite, StandInReply> keyedWriteOf(StandInServer& server,
                                                    const StandInRequest& request,
                                                    const QString& permission,
                                                    const Json& workspace) {
    auto s = writeScopeOf(server, request, permission);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    auto& [scope, body] = std::get<ScopedWrite>(s);
    QString key = stringOr(body, "idempotency_key");
    if (key.isEmpty())
        return validationError(QStringLiteral("idempotency_key is required."));
    // Looked up after the scope check, so a repeat is refused like a first request when its scope
    // is.
    if (const Json* earlier = earlierAnswer(workspace, scope.storeId, key))
        return StandInReply::json(*earlier, 201);
    return KeyedWrite{std::move(scope), std::move(body), std::move(key)};
}

} // namespace kiv::standin
