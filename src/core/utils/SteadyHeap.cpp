#include "core/utils/SteadyHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kiv {

void freeSmallBlocksAsTheyGo() {
#if defined(__GLIBC__)
    // No block size is kept aside: a freed block joins its free neighbours at once.
    mallopt(M_MXFAST, 0);
#endif
}

} // namespace kiv
