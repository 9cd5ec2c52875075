/*
 * Stands in for the credential store in tests, keeping entries in memory. Reads and writes are
 * coroutines like the real interface's; the flags make them fail, and a Hold can park reads until
 * a test releases them.
 */
#pragma once

#include "core/offline/CacheKeyStore.h"

#include <QTimer>

#include <coroutine>
#include <map>
#include <vector>

namespace kiv::testing {

// Coroutines parked until the test lets them go.
class Hold {
public:
    bool isHeld() const { return m_held; }
    void hold() { m_held = true; }
    void release() {
        m_held = false;
        // The list is emptied first, so a coroutine that waits again joins a new one. Resuming
        // from the event loop keeps waiters from running inside release(); a hold() in the
        // meantime does not stop them.
        for (const auto waiter : std::exchange(m_waiters, {}))
            QTimer::singleShot(0, [waiter] { waiter.resume(); });
    }
    auto wait() {
        struct Awaiter {
            // A plain pointer, so the Hold must outlive its waiters.
            Hold* hold;
            bool await_ready() const noexcept { return !hold->m_held; }
            void await_suspend(std::coroutine_handle<> h) { hold->m_waiters.push_back(h); }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

private:
    bool m_held = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

// The credential store as a map; can refuse or hold reads and refuse writes.
class MemoryKeyStore : public CacheKeyStore {
public:
    std::map<QString, QString> entries;
    bool readFails = false;
    bool writeFails = false;
    int reads = 0;
    int writes = 0;
    Hold readHold;

    QCoro::Task<ReadResult> read(QString entry) override {
        ++reads;
        if (readHold.isHeld())
            co_await readHold.wait();
        // Checked after the hold, so a test can still decide the outcome of a parked read.
        if (readFails)
            co_return ReadResult{ReadResult::Outcome::failed, {}, QStringLiteral("locked")};
        const auto it = entries.find(entry);
        if (it == entries.end())
            co_return ReadResult{ReadResult::Outcome::notFound, {}, {}};
        co_return ReadResult{ReadResult::Outcome::found, it->second, {}};
    }

    QCoro::Task<std::optional<QString>> write(QString entry, QString text) override {
        ++writes;
        // A refused write is counted but leaves the entry as it was.
        if (writeFails)
            co_return QStringLiteral("read-only keychain");
        entries[entry] = text;
        co_return std::nullopt;
    }

    // The key as the notifier uses it; empty before one was written.
    QByteArray key() const {
        const auto it = entries.find(CacheKeyStore::entryName);
        return it == entries.end()
                   ? QByteArray()
                   : QByteArray::fromBase64(it->second.toLatin1(), QByteArray::Base64UrlEncoding);
    }
};

} // namespace kiv::testing
