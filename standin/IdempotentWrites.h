#pragma once

#include "standin/RequestScope.h"
#include "standin/StandInJson.h"

#include <QString>

#include <functional>

namespace kiv::standin {

// Writes that carry an idempotency key are done once per store: a repeat (a resend by the
// network layer, a retried execution) gets the first answer and changes nothing.

// The answer of the earlier write with that key in the store; null when there was none.
const Json* earlierAnswer(const Json& workspace, const QString& storeId, const QString& key);
void rememberAnswer(Json& workspace, const QString& storeId, const QString& key,
                    const Json& answer);

// Writes whose body has no place for a key name it in the "Idempotency-Key" header, as a real
// service takes it: done once per store and key, a repeat gets the first success as it was
// answered and changes nothing. A refusal is not kept, so a repeat is decided anew.

// The request's "Idempotency-Key" header; empty without one.
QString headerKey(const StandInRequest& request);
// Whether a write with that key was carried out in the store.
bool carriedOut(const Json& workspace, const QString& storeId, const QString& key);
// Keeps a success as the answer of the write with that key in the store (a replay that does
// the write itself), so the online request, arriving late, changes nothing.
void keepReply(StandInServer& server, const QString& storeId, const QString& key,
               const StandInReply& reply);
// Runs write, or answers what it answered the first time; a write without a key always runs.
// The workspace keeps its keyed answers from the start, so the write's pointers into it stay.
StandInReply onceByKey(StandInServer& server, const QString& storeId, const QString& key,
                       const std::function<StandInReply()>& write);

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
