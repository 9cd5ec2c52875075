/*
 * Builds descriptions of faults, either through one factory function per kind or from a JSON
 * object. A factory sets the kind and the fields that kind uses; times(), persistent() and after()
 * then return adjusted copies, so calls can be chained. fromJson() goes through the same factories
 * and afterwards applies the delay and the count that all kinds share. Nothing here carries a
 * fault out: the result is plain data.
 */
#include "standin/StandInFault.h"

#include <limits>

namespace kiv::standin {

StandInFault StandInFault::delay(int ms) {
    StandInFault fault;
    fault.kind = Kind::Delay;
    fault.delayMs = ms;
    return fault;
}

// The JSON is turned into bytes at once, so later changes to the caller's object do not reach the
// fault.
StandInFault StandInFault::status(int statusCode, const Json& body) {
    return status(statusCode, QByteArray::fromStdString(body.dump()), "application/json");
}

StandInFault StandInFault::status(int statusCode, QByteArray body, QByteArray contentType) {
    StandInFault fault;
    fault.kind = Kind::Status;
    fault.statusCode = statusCode;
    fault.body = std::move(body);
    fault.contentType = std::move(contentType);
    return fault;
}

StandInFault StandInFault::malformedJson() {
    StandInFault fault;
    fault.kind = Kind::MalformedJson;
    return fault;
}

StandInFault StandInFault::drop() {
    StandInFault fault;
    fault.kind = Kind::Drop;
    return fault;
}

StandInFault StandInFault::dropAnswer() {
    StandInFault fault;
    fault.kind = Kind::DropAnswer;
    return fault;
}

StandInFault StandInFault::malformedAnswer() {
    StandInFault fault;
    fault.kind = Kind::MalformedAnswer;
    return fault;
}

StandInFault StandInFault::hugeAnswer(qint64 bytes) {
    StandInFault fault;
    fault.kind = Kind::HugeAnswer;
    fault.bytes = bytes;
    return fault;
}

// A negative size stands for an answer without end. fromJson() relies on the same value when
// "size_bytes" is absent.
StandInFault StandInFault::endlessAnswer() {
    return hugeAnswer(-1);
}

StandInFault StandInFault::trickle(qint64 bytes, int intervalMs) {
    StandInFault fault;
    fault.kind = Kind::Trickle;
    fault.bytes = bytes;
    fault.intervalMs = intervalMs;
    return fault;
}

// Works on a copy, so one base fault can serve for several variants. Neither this nor after()
// checks its number; the range checks are in fromJson().
StandInFault StandInFault::times(int requests) const {
    StandInFault copy = *this;
    copy.count = requests;
    return copy;
}

StandInFault StandInFault::persistent() const {
    return times(kPersistent);
}

// Sets the same field as delay(), so it replaces an earlier delay and does not add to it:
// delay(200).after(500) waits 500 ms.
StandInFault StandInFault::after(int ms) const {
    StandInFault copy = *this;
    copy.delayMs = ms;
    return copy;
}

namespace {

// An absent key gives the fallback, which is not checked against the range, so a caller can pass
// -1 to recognise absence. A present value must be an integer from 0 to most: 2.0 and "2" are
// refused. The default limit of 1,000,000,000 fits in an int, which the casts in fromJson() depend
// on.
std::optional<qint64> wholeNumber(const Json& object, const char* key, qint64 fallback,
                                  qint64 most = 1'000'000'000) {
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    if (!it->is_number_integer())
        return std::nullopt;
    const auto value = it->get<long long>();
    if (value < 0 || value > most)
        return std::nullopt;
    return value;
}

} // namespace

// Stops at the first problem and writes its message only if error is not null. On success error is
// left untouched, so callers must judge by the result. Unknown keys are ignored.
std::optional<StandInFault> StandInFault::fromJson(const Json& object, QString* error) {
    const auto fail = [error](const QString& message) -> std::optional<StandInFault> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (!object.is_object())
        return fail(QStringLiteral("A fault is a JSON object."));
    const auto kindIt = object.find("kind");
    if (kindIt == object.end() || !kindIt->is_string())
        return fail(QStringLiteral(
            R"("kind" must be one of "delay", "status", "malformed_json", "malformed_answer", )"
            R"("drop", "drop_answer", "huge_answer", "trickle".)"));
    const std::string kind = kindIt->get<std::string>();

    StandInFault fault;
    if (kind == "delay") {
        // The zero is a placeholder: "delay_ms" is read for every kind further down and overwrites
        // it.
        fault = delay(0);
    } else if (kind == "status") {
        // The fallback 0 lies below 100, so a missing "status" is refused by the same test as one
        // out of range.
        const auto code = wholeNumber(object, "status", 0);
        if (!code || *code < 100 || *code > 599)
            return fail(QStringLiteral(R"("status" must be an HTTP status code.)"));
        if (object.contains("body") && object.contains("raw_body"))
            return fail(QStringLiteral(R"(Give either "body" or "raw_body", not both.)"));
        // Presence decides, not content: "body" set to null still counts and sends the JSON text
        // null. With neither key, the body and the content type stay empty.
        if (const auto body = object.find("body"); body != object.end()) {
            fault = status(int(*code), *body);
        } else if (const auto raw = object.find("raw_body"); raw != object.end()) {
            if (!raw->is_string())
                return fail(QStringLiteral(R"("raw_body" must be text.)"));
            QByteArray contentType = "text/plain; charset=utf-8";
            if (const auto type = object.find("content_type"); type != object.end()) {
                if (!type->is_string())
                    return fail(QStringLiteral(R"("content_type" must be text.)"));
                contentType = QByteArray::fromStdString(type->get<std::string>());
            }
            fault =
                status(int(*code), QByteArray::fromStdString(raw->get<std::string>()), contentType);
        } else {
            fault = status(int(*code), QByteArray(), QByteArray());
        }
    } else if (kind == "malformed_json") {
        fault = malformedJson();
    } else if (kind == "malformed_answer") {
        fault = malformedAnswer();
    } else if (kind == "drop") {
        fault = drop();
    } else if (kind == "drop_answer") {
        fault = dropAnswer();
    } else if (kind == "huge_answer") {
        // Leaving the size out gives -1, an endless answer. A written -1 is refused as negative,
        // so omission is the only way to ask for one in JSON.
        const auto size = wholeNumber(object, "size_bytes", -1, std::numeric_limits<qint64>::max());
        if (!size)
            return fail(QStringLiteral(R"("size_bytes" must be a whole number of bytes.)"));
        fault = hugeAnswer(*size);
    } else if (kind == "trickle") {
        const auto chunk = wholeNumber(object, "chunk_bytes", 64, 1024 * 1024);
        const auto interval = wholeNumber(object, "interval_ms", 500);
        if (!chunk || *chunk < 1)
            return fail(QStringLiteral(R"("chunk_bytes" must be from 1 to 1048576.)"));
        // Zero is accepted as an interval, unlike a chunk size of zero.
        if (!interval)
            return fail(QStringLiteral(R"("interval_ms" must be a whole number of milliseconds.)"));
        fault = trickle(*chunk, int(*interval));
    } else {
        return fail(QStringLiteral(R"(Unknown fault kind ")") + QString::fromStdString(kind) +
                    u'"');
    }

    const auto delayMs = wholeNumber(object, "delay_ms", 0);
    if (!delayMs)
        return fail(QStringLiteral(R"("delay_ms" must be a whole number of milliseconds.)"));
    fault.delayMs = int(*delayMs);

    const auto persistentIt = object.find("persistent");
    if (persistentIt != object.end() && !persistentIt->is_boolean())
        return fail(QStringLiteral(R"("persistent" must be true or false.)"));
    const bool isPersistent = persistentIt != object.end() && persistentIt->get<bool>();
    const auto count = wholeNumber(object, "count", 1);
    if (!count || *count < 1)
        return fail(QStringLiteral(R"("count" must be a whole number of at least 1.)"));
    // Only a true "persistent" clashes with "count"; false beside a count of 3 gives 3. The count
    // is checked first, so true beside a count of 0 reports the bad count.
    if (isPersistent && object.contains("count"))
        return fail(QStringLiteral(R"(Give either "count" or "persistent", not both.)"));
    fault.count = isPersistent ? kPersistent : int(*count);
    return fault;
}

} // namespace kiv::standin
