#pragma once

#include "standin/StandInRequest.h"

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>

namespace kiv::standin {

struct StandInReply;

// The way back to one client for one request. It owns the request's QHttpServerResponder,
// which Qt 6.4 lets us keep after the request handler has returned, so an answer can be
// written later (delay) or chunk by chunk (stream). The socket may go away meanwhile
// (the client gave up); every write checks for that first.
class AnswerChannel {
public:
    explicit AnswerChannel(QHttpServerResponder&& responder);

    bool isConnected() const;
    QTcpSocket* socket() const { return m_socket.data(); }

    // A complete answer with Content-Length.
    void writeAnswer(const StandInReply& reply);
    // Status line and headers of an answer whose body follows with writeBody().
    void writeHead(int status, const HeaderList& headers);
    void writeBody(const QByteArray& bytes);
    // Closes the connection without (further) answer.
    void drop();
    // Closes the connection once what was written has gone out, without ending the answer.
    void closeAfterWrites();

private:
    void closeLater(void (QAbstractSocket::*close)());

    QHttpServerResponder m_responder;
    QPointer<QTcpSocket> m_socket;
};

} // namespace kiv::standin
