/*
 * Sends requests one after another until the store or session it began in is left. The starting
 * token and store are captured once and compared before each send, so a switch during a request
 * lets that request finish and be counted, then ends the run. Each id ends as accepted, refused or
 * unsent, which lets unsentText rebuild the total from the three.
 */
#include "core/api/StoreBoundRun.h"

#include "core/api/ApiSession.h"

namespace kiv {

namespace {

// The store selected in the signed-in session, with that session's token: a store chosen
// again after the next sign-in is another place to write to.
struct SelectedStore {
    QString accessToken;
    QString storeId;
    bool operator==(const SelectedStore&) const = default;
};

std::optional<SelectedStore> selectedStore(const QPointer<state::ProviderContainer>& container) {
    // The pointer turns null when the container is destroyed, which ends the run as a store switch
    // does.
    if (!container)
        return std::nullopt;
    const auto& session = container->read(apiSessionProvider);
    if (!session || !session->storeId)
        return std::nullopt;
    return SelectedStore{session->accessToken, *session->storeId};
}

} // namespace

QCoro::Task<StoreBoundRunOutcome>
sendEachInStore(QPointer<state::ProviderContainer> container, QStringList ids,
                std::function<QCoro::Task<bool>(QString id, QString storeId)> send) {
    StoreBoundRunOutcome outcome;
    const std::optional<SelectedStore> store = selectedStore(container);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // Without a store at the start every id is unsent. The first test is needed because two
        // empty values compare equal, and the send below reads the store.
        if (!store || selectedStore(container) != store) {
            outcome.storeLeft = true;
            // With five ids and the store left before the third, i is 2 and the last three are
            // unsent.
            outcome.unsent = ids.mid(i);
            break;
        }
        bool accepted = false;
        try {
            // Called inside the try, so a throw before send even returns a task counts as refused
            // too, and the next id still gets its turn.
            QCoro::Task<bool> sending = send(ids.at(i), store->storeId);
            accepted = co_await std::move(sending);
        } catch (...) {
            accepted = false;
        }
        ++(accepted ? outcome.accepted : outcome.refused);
    }
    co_return outcome;
}

std::optional<QString> unsentText(const StoreBoundRunOutcome& outcome, const QString& noun) {
    if (outcome.unsent.isEmpty())
        return std::nullopt;
    // Two sent and three left read as "3 of 5". The noun goes in last, so a "%1" inside it would
    // not be filled by a number.
    return QStringLiteral("The store was switched: %1 of %2 %3 were not sent.")
        .arg(outcome.unsent.size())
        .arg(outcome.accepted + outcome.refused + outcome.unsent.size())
        .arg(noun);
}

} // namespace kiv
