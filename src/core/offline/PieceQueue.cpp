#include "core/offline/PieceQueue.h"

#include <utility>

namespace kiv {

QByteArray PieceQueue::emptyPiece() {
    const std::lock_guard lock(m_mutex);
    if (m_spare.empty())
        return {};
    QByteArray piece = std::move(m_spare.back());
    m_spare.pop_back();
    piece.resize(0); // keeps its memory
    return piece;
}

bool PieceQueue::give(QByteArray piece) {
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting.size() < m_waitingAtMost || m_stopped; });
        if (m_stopped)
            return false;
        m_waiting.push_back(std::move(piece));
    }
    m_changed.notify_all();
    return true;
}

void PieceQueue::end(std::exception_ptr failure) {
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_failure = std::move(failure);
    }
    m_changed.notify_all();
}

std::optional<QByteArray> PieceQueue::take() {
    std::optional<QByteArray> piece;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_ended; });
        if (m_waiting.empty()) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            return std::nullopt;
        }
        piece = std::move(m_waiting.front());
        m_waiting.pop_front();
    }
    m_changed.notify_all();
    return piece;
}

void PieceQueue::recycle(QByteArray piece) {
    const std::lock_guard lock(m_mutex);
    m_spare.push_back(std::move(piece));
}

void PieceQueue::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_waiting.clear();
    }
    m_changed.notify_all();
}

bool PieceQueue::endedWell() {
    const std::lock_guard lock(m_mutex);
    return m_ended && !m_failure && m_waiting.empty();
}

} // namespace kiv
