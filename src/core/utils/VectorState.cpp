#include "core/utils/VectorState.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace kiv {

namespace {

#if defined(__x86_64__)
struct VectorSupport {
    bool avx = false;
    // XGETBV with ECX = 1 reports which register states are in use.
    bool inUseReport = false;
};

VectorSupport vectorSupport() {
    __builtin_cpu_init();
    VectorSupport support;
    support.avx = __builtin_cpu_supports("avx");
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (support.avx && __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx))
        support.inUseReport = (eax & (1u << 2)) != 0;
    return support;
}

const VectorSupport& support() {
    static const VectorSupport found = vectorSupport();
    return found;
}

__attribute__((target("avx"))) void zeroUpper() {
    _mm256_zeroupper();
}

__attribute__((target("xsave"))) unsigned long long statesInUse() {
    return _xgetbv(1);
}
#endif

} // namespace

void clearUpperVectorState() {
#if defined(__x86_64__)
    if (support().avx)
        zeroUpper();
#endif
}

bool upperVectorStateInUse() {
#if defined(__x86_64__)
    // Bit 2: the upper halves of the 256-bit registers.
    return support().inUseReport && (statesInUse() & (1ull << 2)) != 0;
#else
    return false;
#endif
}

} // namespace kiv
