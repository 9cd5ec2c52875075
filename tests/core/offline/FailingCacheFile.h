#pragma once

#include "core/offline/ContinuityCacheFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSaveFile>
#include <QSemaphore>

#include <algorithm>
#include <atomic>
#include <memory>

namespace kiv::testing {

// A temporary file that stops accepting bytes after a chosen number of them, like a full
// disk or a pulled drive.
class FailingSaveFile : public QSaveFile {
public:
    FailingSaveFile(const QString& path, qint64 failAfter)
        : QSaveFile(path)
        , m_remaining(failAfter) {}

protected:
    qint64 writeData(const char* data, qint64 length) override {
        if (m_remaining <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 accepted = std::min(length, m_remaining);
        m_remaining -= accepted;
        return QSaveFile::writeData(data, accepted);
    }

private:
    qint64 m_remaining;
};

// The cache file whose next writes fail after failAfter bytes (negative: writes succeed), and
// whose writes can be held where they begin, on the thread that writes.
class FailingCacheFile : public ContinuityCacheFile {
public:
    using ContinuityCacheFile::ContinuityCacheFile;
    qint64 failAfter = -1;
    std::atomic<int> writesStarted = 0;
    std::atomic<bool> holdWrites = false;

    // Waits, running the event loop (which starts writes), until a held write has begun;
    // false after the time-out.
    bool waitForHeldWrite(int ms = 10'000) {
        for (QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
            if (m_held.tryAcquire(1, 5))
                return true;
            QCoreApplication::processEvents();
        }
        return false;
    }
    void releaseHeldWrite() { m_release.release(); }

protected:
    std::unique_ptr<QSaveFile> createSaveFile() const override {
        auto* self = const_cast<FailingCacheFile*>(this);
        ++self->writesStarted;
        if (holdWrites) {
            self->m_held.release();
            self->m_release.acquire();
        }
        if (failAfter < 0)
            return ContinuityCacheFile::createSaveFile();
        return std::make_unique<FailingSaveFile>(path(), failAfter);
    }

private:
    QSemaphore m_held;
    QSemaphore m_release;
};

} // namespace kiv::testing
