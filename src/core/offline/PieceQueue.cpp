/*
 * Passes byte buffers in order from a giving thread to a taking thread, and runs a work function
 * on such a queue in a thread of its own. A buffer travels through emptyPiece(), give(), take()
 * and recycle(), which returns it to the spares for the next round. One mutex guards the queue's
 * changing state; end() closes it behind the waiting pieces, stop() discards them.
 */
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
        // Waiting pieces win over the end, so a failure is thrown only after the pieces given
        // before it.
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

PieceWorker::PieceWorker(Work work)
    : m_work(std::move(work))
    , m_thread([this] { run(); }) {}

PieceWorker::~PieceWorker() {
    if (m_thread.joinable()) {
        m_queue.end();
        m_thread.join();
    }
}

void PieceWorker::give(QByteArray piece) {
    if (!m_queue.give(std::move(piece)))
        std::rethrow_exception(m_failure);
}

void PieceWorker::finish() {
    m_queue.end();
    m_thread.join();
    // After the join the thread no longer writes m_failure, and the destructor finds nothing left
    // to join.
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void PieceWorker::run() {
    try {
        while (std::optional<QByteArray> piece = m_queue.take()) {
            m_work(*piece);
            m_queue.recycle(std::move(*piece));
        }
    } catch (...) {
        m_failure = std::current_exception();
        // m_failure is written first: the mutex taken in stop() makes it visible to a give() that
        // returns false.
        m_queue.stop();
    }
}

} // namespace kiv
