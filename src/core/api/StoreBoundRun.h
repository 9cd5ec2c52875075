#pragma once

#include "core/state/ProviderContainer.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kiv {

// How a write of several requests ended: how many were sent and accepted, and which were not
// sent because the store it began in was left (or the run was stopped) before their turn.
struct StoreBoundRunOutcome {
    int accepted = 0;
    int refused = 0;
    QStringList unsent = {};
    bool storeLeft = false;
};

// A write of several requests bound to the store and the session it began in: before each
// request it checks that this store is still selected in that session, and stops there
// otherwise (a sign-out, or the next sign-in, ends the run as a store switch does). send(id,
// storeId) sends one request (with inStore(storeId)) and yields whether it was accepted; a throw
// counts as refused.
QCoro::Task<StoreBoundRunOutcome>
sendEachInStore(QPointer<state::ProviderContainer> container, QStringList ids,
                std::function<QCoro::Task<bool>(QString id, QString storeId)> send);

// What the user reads of the ids that were not sent; none when every id was sent.
std::optional<QString> unsentText(const StoreBoundRunOutcome& outcome, const QString& noun);

} // namespace kiv
