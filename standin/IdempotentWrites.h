#pragma once

#include "standin/RequestScope.h"
#include "standin/StandInJson.h"

#include <QString>

namespace kiv::standin {

// Writes that carry an idempotency key are done once per store: a repeat (a resend by the
// network layer, a retried execution) gets the first answer and changes nothing.

// The answer of the earlier write with that key in the store; null when there was none.
const Json* earlierAnswer(const Json& workspace, const QString& storeId, const QString& key);
void rememberAnswer(Json& workspace, const QString& storeId, const QString& key,
                    const Json& answer);

// A keyed write: its scope, body and "idempotency_key".
struct KeyedWrite {
    RequestScope scope;
    Json body;
    QString key;
};

// As writeScopeOf(), then 400 "VALIDATION_ERROR" without a key, and the earlier answer (201)
// when the workspace has already answered that key in the store.
std::variant<KeyedWrite, StandInReply> keyedWriteOf(StandInServer& server,
                                                    const StandInRequest& request,
                                                    const QString& permission,
                                                    const Json& workspace);

} // namespace kiv::standin
