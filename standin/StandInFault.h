#pragma once

#include "standin/StandInJson.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kiv::standin {

// A misbehaviour of one endpoint, applied to the next `count` requests that match it:
//   delay          answer normally, but only after delayMs
//   status         answer statusCode with body (a JSON error body, plain text, or nothing)
//   malformedJson  answer 200 with content type application/json and a broken body
//   drop           close the connection without any answer
//   dropAnswer     run the endpoint (its change is made), then close the connection without
//                  its answer: what a client sees when an answer is lost on the way back
//   malformedAnswer  run the endpoint (its change is made), then send a success answer with
//                  its status but a broken JSON body (a refusal goes out as it is)
//   hugeAnswer     answer 200 with a JSON list of `bytes` bytes (endless when below 0), poured
//                  only as fast as the client takes it, so the stand-in never holds it
//   trickle        answer 200 with the head of a JSON list, then `bytes` more bytes every
//                  intervalMs for as long as the connection stays
// Any fault may also wait delayMs before it acts (a dropped answer: before the endpoint runs).
struct StandInFault {
    enum class Kind {
        Delay,
        Status,
        MalformedJson,
        Drop,
        DropAnswer,
        MalformedAnswer,
        HugeAnswer,
        Trickle
    };
    static constexpr int kPersistent = -1;

    Kind kind = Kind::Delay;
    int delayMs = 0;
    int statusCode = 500;
    QByteArray body;
    QByteArray contentType;
    qint64 bytes = 0;   // hugeAnswer: the body's size; trickle: each piece's
    int intervalMs = 0; // trickle: the pause before each piece
    int count = 1;      // requests it still applies to; kPersistent: until the faults are cleared

    static StandInFault delay(int ms);
    static StandInFault status(int statusCode, const Json& body);
    static StandInFault status(int statusCode, QByteArray body, QByteArray contentType);
    static StandInFault malformedJson();
    static StandInFault drop();
    static StandInFault dropAnswer();
    static StandInFault malformedAnswer();
    static StandInFault hugeAnswer(qint64 bytes);
    static StandInFault endlessAnswer();
    static StandInFault trickle(qint64 bytes, int intervalMs);

    StandInFault times(int requests) const;
    StandInFault persistent() const;
    StandInFault after(int ms) const;

    // Reads the control endpoint's form, for example
    //   {"kind": "status", "status": 503, "body": {"error": {...}}, "count": 2}
    //   {"kind": "status", "status": 500, "raw_body": "oops", "content_type": "text/plain"}
    //   {"kind": "delay", "delay_ms": 300, "persistent": true}
    //   {"kind": "malformed_json"}, {"kind": "malformed_answer"}, {"kind": "drop", "delay_ms": 50}
    //   {"kind": "drop_answer", "persistent": true}
    //   {"kind": "huge_answer", "size_bytes": 1073741824}, {"kind": "huge_answer"} (endless)
    //   {"kind": "trickle", "chunk_bytes": 64, "interval_ms": 500}
    // Sets error and gives none when the object is not a valid fault.
    static std::optional<StandInFault> fromJson(const Json& object, QString* error);
};

} // namespace kiv::standin
