#pragma once

#include "standin/StandInJson.h"
#include "standin/StandInRequest.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace kiv::standin {

class StandInStream;

// The service's error body: {"error": {"code": ..., "message": ...}}.
Json errorBody(const QString& code, const QString& message);

// What a route answers. A complete answer carries status, content type, body and extra
// headers; a streamed answer (see stream()) sends its head at once and its body later.
struct StandInReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    HeaderList headers;
    // Set for a streamed answer: called once the head is sent, with the open stream.
    std::function<void(StandInStream*)> streamOpened;

    static StandInReply json(const Json& body, int status = 200);
    static StandInReply bytes(QByteArray body, QByteArray contentType, int status = 200);
    static StandInReply noContent(int status = 204);
    static StandInReply error(int status, const QString& code, const QString& message);
    // A long-lived answer with status 200 whose body is written in chunks over time.
    static StandInReply stream(QByteArray contentType,
                               std::function<void(StandInStream*)> streamOpened);

    StandInReply withHeader(const QByteArray& name, const QByteArray& value) const;
    bool isStream() const { return static_cast<bool>(streamOpened); }
};

} // namespace kiv::standin
