#pragma once

#include "core/utils/VectorState.h"

#include <QTest>

namespace kiv::testing {

// Leaves the upper halves of the vector registers in use, as some of Qt's routines do (its AVX2
// fill of solid spans): all ones in the upper half of one 256-bit register. Does nothing where
// the processor has no AVX.
#if defined(__x86_64__)
__attribute__((target("avx"))) inline void fillUpperHalves() {
    asm volatile("vcmpps $15, %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
}
inline void leaveUpperVectorStateInUse() {
    if (__builtin_cpu_supports("avx"))
        fillUpperHalves();
}
#else
inline void leaveUpperVectorStateInUse() {}
#endif

} // namespace kiv::testing

// Leaves the upper halves in use, and skips the test where the processor does not report them.
#define KIV_LEAVE_UPPER_VECTOR_STATE_IN_USE()                                                      \
    do {                                                                                           \
        kiv::testing::leaveUpperVectorStateInUse();                                                \
        if (!kiv::upperVectorStateInUse())                                                         \
            QSKIP("This processor does not report the vector registers' upper halves in use");     \
    } while (false)
