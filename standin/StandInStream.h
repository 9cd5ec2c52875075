#pragma once

#include "standin/StandInRequest.h"

#include <QByteArray>
#include <QObject>

#include <memory>

namespace kiv::standin {

class AnswerChannel;

// An open, long-lived answer (chunked transfer encoding) whose body the stand-in writes over
// time, such as the session-event line stream. Owned by the server; it closes when ended or
// when the client goes away, and writes after that do nothing.
class StandInStream : public QObject {
    Q_OBJECT
public:
    ~StandInStream() override;

    const StandInRequest& request() const { return m_request; }
    bool isOpen() const;

    // Sends the line and a line feed as one chunk.
    void writeLine(const QByteArray& line);
    // Sends bytes as one chunk, as they are.
    void writeChunk(const QByteArray& bytes);
    // Sends the last chunk; the answer is complete and the connection stays usable.
    void end();
    // Closes the connection right after what was written, without the last chunk: the answer
    // breaks off, as when the connection is lost.
    void breakOff();
    // Bytes written that have not gone out on the connection yet.
    qint64 bytesPending() const;

Q_SIGNALS:
    void closed();
    // Some of what was written has gone out.
    void drained();

private:
    friend class StandInServer;
    StandInStream(std::shared_ptr<AnswerChannel> channel, StandInRequest request, QObject* parent);
    void close();

    std::shared_ptr<AnswerChannel> m_channel;
    StandInRequest m_request;
    bool m_open = true;
};

} // namespace kiv::standin
