#pragma once

#include "core/api/ApiClient.h"
#include "core/api/FailureText.h"
#include "core/utils/StrictJson.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace kiv {

// The outcome of loading one list through a strict reader: the list, or a transport failure,
// or neither when the answer was not a list or held a record the reader refused.
template <class T> struct StrictListLoad {
    std::optional<QList<T>> items = {};
    std::optional<TransportFailure> failure = {};

    bool succeeded() const { return items.has_value(); }
    // The service's sentence of a refusal when there is one, else the operation's own.
    QString messageOr(const QString& sentence) const {
        return failure ? serviceMessageOr(*failure, sentence) : sentence;
    }
};

// GETs path and reads its answer as a list of objects with read. Never throws, so a load that
// awaits it always ends; it touches no owner, so its caller checks its own liveness after it.
template <class T, class Read>
QCoro::Task<StrictListLoad<T>> loadStrictList(std::shared_ptr<ApiClient> client, QString path,
                                              Read read) {
    StrictListLoad<T> outcome;
    Json body;
    try {
        const ApiResponse answer = co_await client->get(path);
        body = answer.body;
    } catch (const TransportFailure& failure) {
        outcome.failure = failure;
        co_return outcome;
    } catch (...) {
        co_return outcome;
    }
    try {
        outcome.items = strictjson::readObjects(body, "list", read);
    } catch (...) {
        // An unreadable answer: no list and no transport failure.
    }
    co_return outcome;
}

} // namespace kiv
