#pragma once

#include "standin/StandInJson.h"

#include <QString>

namespace kiv::standin {

// Writes that carry an idempotency key are done once per store: a repeat (a resend by the
// network layer, a retried execution) gets the first answer and changes nothing.

// The answer of the earlier write with that key in the store; null when there was none.
const Json* earlierAnswer(const Json& workspace, const QString& storeId, const QString& key);
void rememberAnswer(Json& workspace, const QString& storeId, const QString& key,
                    const Json& answer);

} // namespace kiv::standin
