#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

namespace kiv {

// Makes the whole pages of [data, data + bytes) ready in one call, before they are written.
// Where a page touched for the first time is dear (a virtual machine pays tens of
// microseconds for each), filling a large block page by page costs more in faults than in
// work; one call takes a tenth of that. Only a hint: does nothing where the system cannot.
void prepareFreshPages(void* data, std::size_t bytes);

// Fresh memory that one thread fills from its start, made ready a stretch ahead of it by
// another thread with time to spare, so that the filling thread meets few fresh pages and
// pays for none of them. Either side may run ahead: the filling side makes ready itself what
// the other has not reached (prepareFreshPages), and the pages are only ever made ready.
class FreshPagesAhead {
public:
    // The helping side keeps at most this far ahead of what is filled.
    static constexpr std::size_t leadBytes = 512 * 1024;

    // The filling side: [data, data + bytes) is to be filled from its start; the first ready
    // bytes are ready already. Replaces what was offered before.
    void offer(char* data, std::size_t bytes, std::size_t ready = 0);
    // The memory offered is about to be freed or moved: once this returns, nothing of it is
    // touched any more.
    void withdraw();
    // The filling side has come this far into the memory offered.
    void filled(std::size_t bytes) noexcept { m_filled.store(bytes, std::memory_order_relaxed); }
    // How much of the memory offered is ready from its start, at least.
    std::size_t ready() const noexcept { return m_ready.load(std::memory_order_acquire); }

    // The helping side: makes up to bytes more ready; false when none was wanted.
    bool help(std::size_t bytes);

private:
    std::mutex m_mutex; // held while pages are made ready, so that withdraw() waits for it
    char* m_data = nullptr;
    std::size_t m_bytes = 0;
    std::atomic<std::size_t> m_filled{0};
    std::atomic<std::size_t> m_ready{0};
};

} // namespace kiv
