#include "core/utils/VectorState.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <QLatin1StringView>
#include <QStringView>
#include <QtGlobal>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif
#if defined(__x86_64__) && defined(__linux__)
#include <dlfcn.h>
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

#if defined(__x86_64__) && defined(__linux__) && QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) &&        \
    QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// Qt 6.4 hashes texts and bytes (every QHash and QSet keyed by them) with AES instructions on
// 256-bit registers where the processor has VAES, and returns without clearing their upper
// halves. These definitions stand in for Qt Core's exported hash functions in every module of
// the process: each calls Qt Core's own, so every hash value is Qt's, and then clears the halves.
// Calls within Qt Core itself still reach its own functions. The names looked up are those of
// Qt 6.4's headers (later versions keep exporting them), hence the version this is built for.
namespace {

// Qt Core's own function of that name, found once, then the halves cleared.
template <const char* mangledName, typename... Arguments>
size_t hashedByQtCore(Arguments... arguments) noexcept {
    using Function = size_t (*)(Arguments...) noexcept;
    static const Function qt = [] {
        void* found = dlsym(RTLD_NEXT, mangledName);
        if (!found)
            qFatal("Qt Core does not export %s", mangledName);
        return reinterpret_cast<Function>(found);
    }();
    const size_t hash = qt(arguments...);
    kiv::clearUpperVectorState();
    return hash;
}

constexpr char bitsName[] = "_Z9qHashBitsPKvmm";
constexpr char stringViewName[] = "_Z5qHash11QStringViewm";
constexpr char byteArrayViewName[] = "_Z5qHash14QByteArrayViewm";
constexpr char latin1Name[] = "_Z5qHash13QLatin1Stringm";

} // namespace

size_t qHashBits(const void* p, size_t size, size_t seed) noexcept {
    return hashedByQtCore<bitsName>(p, size, seed);
}
size_t qHash(QStringView key, size_t seed) noexcept {
    return hashedByQtCore<stringViewName>(key, seed);
}
size_t qHash(QByteArrayView key, size_t seed) noexcept {
    return hashedByQtCore<byteArrayViewName>(key, seed);
}
size_t qHash(QLatin1StringView key, size_t seed) noexcept {
    return hashedByQtCore<latin1Name>(key, seed);
}
#endif
