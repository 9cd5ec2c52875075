/*
 * Asks the system to back fresh memory with pages before it is written, and lets a second thread
 * do so ahead of the one filling it. The mutex guards the block itself, while progress and
 * readiness are atomics that the filling thread uses without locking.
 */
#include "core/utils/FreshPages.h"

#include <QtGlobal>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kiv {

void prepareFreshPages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    static const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    // Whole pages only: the block's first and last may be shared with other memory.
    const quintptr begin = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(data) + bytes) & ~(page - 1);
    // Kernels before 5.14 refuse the advice; the pages are then touched as they are written.
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

void FreshPagesAhead::offer(char* data, std::size_t bytes, std::size_t ready) {
    const std::lock_guard lock(m_mutex);
    m_data = data;
    m_bytes = bytes;
    m_filled.store(ready, std::memory_order_relaxed);
    m_ready.store(std::min(ready, bytes), std::memory_order_release);
}

void FreshPagesAhead::withdraw() {
    const std::lock_guard lock(m_mutex);
    m_data = nullptr;
    m_bytes = 0;
    m_ready.store(0, std::memory_order_release);
}

bool FreshPagesAhead::help(std::size_t bytes) {
    const std::lock_guard lock(m_mutex);
    if (!m_data)
        return false;
    const std::size_t from = m_ready.load(std::memory_order_relaxed);
    // With 100 KiB filled and 600 KiB ready, the lead ends at 612 KiB, so a call for 64 KiB
    // prepares only 12.
    const std::size_t to =
        std::min({m_bytes, m_filled.load(std::memory_order_relaxed) + leadBytes, from + bytes});
    if (to <= from)
        return false;
    prepareFreshPages(m_data + from, to - from);
    m_ready.store(to, std::memory_order_release);
    return true;
}

} // namespace kiv
