#pragma once

#include <QByteArray>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kiv {

// Pieces of bytes handed from one thread to another in their order, a few at most waiting, so
// that two steps of the cache's file work (the decryption of a load and its parse) run side by
// side. The memory of the pieces taken is reused for the pieces to come.
class PieceQueue {
public:
    explicit PieceQueue(std::size_t waitingAtMost)
        : m_waitingAtMost(waitingAtMost) {}

    // The giving side. An empty piece, in memory a piece taken before held when there is some.
    QByteArray emptyPiece();
    // Waits while the queue is full; false, the piece dropped, once the taking side stopped.
    bool give(QByteArray piece);
    // No more pieces: the taking side gets failure, if any, after the pieces given.
    void end(std::exception_ptr failure = nullptr);

    // The taking side. The next piece, waiting for it; none at the end, or the giving side's
    // failure thrown there.
    std::optional<QByteArray> take();
    // A piece taken and done with, whose memory serves a later one.
    void recycle(QByteArray piece);
    // No more pieces are wanted: give() refuses them from now on.
    void stop();

    // Whether the giving side ended without a failure, and every piece was taken.
    bool endedWell();

private:
    const std::size_t m_waitingAtMost;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_waiting;
    std::vector<QByteArray> m_spare;
    std::exception_ptr m_failure;
    bool m_ended = false;
    bool m_stopped = false;
};

// Pieces worked on by a thread of their own, in their order, while the giving side makes the
// next ones. The first failure of the work ends it: the next give() or finish() throws it.
class PieceWorker {
public:
    using Work = std::function<void(QByteArray& piece)>;
    // Throws std::system_error when no thread can be started.
    explicit PieceWorker(Work work);
    // Whatever was given is worked on first.
    ~PieceWorker();
    PieceWorker(const PieceWorker&) = delete;
    PieceWorker& operator=(const PieceWorker&) = delete;

    // Memory of a piece worked on before, for the next one.
    QByteArray emptyPiece() { return m_queue.emptyPiece(); }
    // Waits while a few pieces wait already.
    void give(QByteArray piece);
    // Waits until every piece given has been worked on.
    void finish();

private:
    void run();

    Work m_work;
    PieceQueue m_queue{4};
    std::exception_ptr m_failure; // set before the queue stops
    std::thread m_thread;         // last: it starts once everything else is made
};

} // namespace kiv
