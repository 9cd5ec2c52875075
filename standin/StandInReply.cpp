/*
 * Builds the replies that route handlers and faults hand back to the server. The factories start
 * from a default reply with status 200 and empty content type, body and headers, and set just what
 * their kind of answer needs.
 */
#include "standin/StandInReply.h"

namespace kiv::standin {

Json errorBody(const QString& code, const QString& message) {
    return Json{{"error", {{"code", code.toStdString()}, {"message", message.toStdString()}}}};
}

StandInReply StandInReply::json(const Json& body, int status) {
    StandInReply reply;
    reply.status = status;
    reply.contentType = "application/json";
    // dump() throws on a string that is not valid UTF-8; when that happens inside a route handler,
    // the server answers 500.
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

StandInReply StandInReply::bytes(QByteArray body, QByteArray contentType, int status) {
    StandInReply reply;
    reply.status = status;
    reply.contentType = std::move(contentType);
    reply.body = std::move(body);
    return reply;
}

StandInReply StandInReply::noContent(int status) {
    StandInReply reply;
    reply.status = status;
    return reply;
}

StandInReply StandInReply::error(int status, const QString& code, const QString& message) {
    return json(errorBody(code, message), status);
}

// A non-empty streamOpened is what makes isStream() true, so an empty function would give a plain
// answer without a body.
StandInReply StandInReply::stream(QByteArray contentType,
                                  std::function<void(StandInStream*)> streamOpened) {
    StandInReply reply;
    reply.contentType = std::move(contentType);
    reply.streamOpened = std::move(streamOpened);
    return reply;
}

StandInReply StandInReply::withHeader(const QByteArray& name, const QByteArray& value) const {
    StandInReply copy = *this;
    copy.headers.append({name, value});
    return copy;
}

} // namespace kiv::standin
