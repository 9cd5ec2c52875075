#include "core/utils/FreshPages.h"

#include <QtGlobal>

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

} // namespace kiv
