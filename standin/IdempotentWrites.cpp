#include "standin/IdempotentWrites.h"

namespace kiv::standin {

namespace {

std::string entryKey(const QString& storeId, const QString& key) {
    return QString(storeId + QLatin1Char('|') + key).toStdString();
}

} // namespace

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
    if (const Json* earlier = earlierAnswer(workspace, scope.storeId, key))
        return StandInReply::json(*earlier, 201);
    return KeyedWrite{std::move(scope), std::move(body), std::move(key)};
}

} // namespace kiv::standin
