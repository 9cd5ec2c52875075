/*
 * Writes HTTP answers to a client's socket, either whole or as a head followed by body chunks. A
 * whole answer goes through the same two steps as a chunked one: writeHead() first, then
 * writeBody(). Writes to a socket that is gone or no longer connected are dropped silently, so
 * callers get no error back. Closing is put off to the event loop.
 */
#include "standin/AnswerChannel.h"

#include "standin/StandInReply.h"

#include <QTimer>

namespace kiv::standin {

namespace {

struct Reason {
    int status;
    const char* phrase;
};

constexpr Reason kReasons[] = {
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {204, "No Content"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {409, "Conflict"},
    {410, "Gone"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {415, "Unsupported Media Type"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
};

QByteArray reasonPhrase(int status) {
    for (const Reason& reason : kReasons) {
        if (reason.status == status)
            return reason.phrase;
    }
    return "Status"; // clients read the code; the phrase is only for people
}

} // namespace

// m_socket is read from the member, not from the parameter, which has been moved from by then.
// This relies on m_responder being declared before m_socket.
AnswerChannel::AnswerChannel(QHttpServerResponder&& responder)
    : m_responder(std::move(responder))
    , m_socket(m_responder.socket()) {}

bool AnswerChannel::isConnected() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void AnswerChannel::writeAnswer(const StandInReply& reply) {
    HeaderList headers;
    if (!reply.contentType.isEmpty())
        headers.append({"Content-Type", reply.contentType});
    // Counts bytes, not characters, as body is already encoded.
    headers.append({"Content-Length", QByteArray::number(reply.body.size())});
    headers.append(reply.headers);
    writeHead(reply.status, headers);
    writeBody(reply.body);
}

void AnswerChannel::writeHead(int status, const HeaderList& headers) {
    if (!isConnected())
        return;
    // Written by hand: Qt 6.4's writeStatusLine() throws for codes missing from its table.
    m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n");
    for (const auto& [name, value] : headers)
        m_responder.writeHeader(name, value);
    m_responder.writeBody(QByteArray()); // ends the head
}

void AnswerChannel::writeBody(const QByteArray& bytes) {
    if (!isConnected() || bytes.isEmpty())
        return;
    m_responder.writeBody(bytes);
}

// The timer captures the socket pointer and not this, so it does not need the channel to live on.
// The socket is also the timer's context, so its destruction cancels the call.
void AnswerChannel::closeLater(void (QAbstractSocket::*close)()) {
    if (!m_socket)
        return;
    // Deferred: closing inside the socket's own readyRead handling is not safe.
    QTimer::singleShot(0, m_socket.data(), [socket = m_socket, close] {
        if (socket)
            (socket.data()->*close)();
    });
}

void AnswerChannel::closeAfterWrites() {
    // disconnectFromHost() waits for pending bytes to be sent, while abort() in drop() discards
    // them.
    closeLater(&QAbstractSocket::disconnectFromHost);
}

void AnswerChannel::drop() {
    closeLater(&QAbstractSocket::abort);
}

} // namespace kiv::standin
