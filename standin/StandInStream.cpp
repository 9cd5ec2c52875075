/*
 * Writes an answer to its channel as HTTP chunks and turns the socket's signals into its own.
 * Writes go through writeChunk, which drops them once the stream isn't open. end, breakOff and a
 * lost socket lead to close, which emits closed a single time.
 */
#include "standin/StandInStream.h"

#include "standin/AnswerChannel.h"

#include <QSslSocket>

namespace kiv::standin {

StandInStream::StandInStream(std::shared_ptr<AnswerChannel> channel, StandInRequest request,
                             QObject* parent)
    : QObject(parent)
    , m_channel(std::move(channel))
    , m_request(std::move(request)) {
    if (QTcpSocket* socket = m_channel->socket()) {
        connect(socket, &QAbstractSocket::disconnected, this, &StandInStream::close);
        connect(socket, &QObject::destroyed, this, &StandInStream::close);
        connect(socket, &QIODevice::bytesWritten, this, &StandInStream::drained);
        if (auto* tls = qobject_cast<QSslSocket*>(socket))
            connect(tls, &QSslSocket::encryptedBytesWritten, this, &StandInStream::drained);
    }
}

StandInStream::~StandInStream() = default;

bool StandInStream::isOpen() const {
    return m_open && m_channel->isConnected();
}

void StandInStream::writeLine(const QByteArray& line) {
    writeChunk(line + '\n');
}

void StandInStream::writeChunk(const QByteArray& bytes) {
    if (!isOpen() || bytes.isEmpty())
        return; // an empty chunk would end the answer
    // The size is hexadecimal and leaves out the line ends: 26 bytes go out under 1a.
    m_channel->writeBody(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
}

void StandInStream::end() {
    if (!isOpen())
        return;
    m_channel->writeBody("0\r\n\r\n");
    close();
}

void StandInStream::breakOff() {
    if (!isOpen())
        return;
    m_channel->closeAfterWrites();
    close();
}

qint64 StandInStream::bytesPending() const {
    const QTcpSocket* socket = m_channel->socket();
    if (!socket)
        return 0;
    const auto* tls = qobject_cast<const QSslSocket*>(socket);
    // TLS holds bytes in a second, encrypted buffer, so both are counted.
    return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

void StandInStream::close() {
    if (!m_open)
        return;
    // Cleared before the signal, so a slot that calls back finds the stream closed.
    m_open = false;
    Q_EMIT closed();
}

} // namespace kiv::standin
