#include "standin/StandInStream.h"

#include "standin/AnswerChannel.h"

namespace kiv::standin {

StandInStream::StandInStream(std::shared_ptr<AnswerChannel> channel, StandInRequest request,
                             QObject* parent)
    : QObject(parent)
    , m_channel(std::move(channel))
    , m_request(std::move(request)) {
    if (QTcpSocket* socket = m_channel->socket()) {
        connect(socket, &QAbstractSocket::disconnected, this, &StandInStream::close);
        connect(socket, &QObject::destroyed, this, &StandInStream::close);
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

void StandInStream::close() {
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT closed();
}

} // namespace kiv::standin
