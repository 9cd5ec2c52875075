#include "core/utils/CryptoLibrary.h"

#include <QLibrary>

#include <optional>
#include <stdexcept>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define KIV_UNDER_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KIV_UNDER_SANITIZER
#endif

namespace kiv::crypto {

namespace {

std::optional<Library> loadCryptoLibrary() {
    // The library the program was built against, found as the loader would have found it.
    // It stays loaded for the rest of the run, as a linked library would (QLibrary's
    // destructor leaves it loaded). Named by its name and major version, so that the first
    // file tried is the library's own ("libcrypto.so.3"): given that whole name, QLibrary
    // first looked for a "libcrypto.so.3.so" in every folder of the search path, some forty
    // files that are not there, at the start of every restart's first load of the cache.
    QLibrary crypto(QStringLiteral(KIV_CRYPTO_LIBRARY_NAME), KIV_CRYPTO_LIBRARY_VERSION);
#if !defined(KIV_UNDER_SANITIZER)
    // Its own symbols looked up in itself first, not in each of the dozens of libraries the
    // program has loaded before it: that walk took most of its loading, a millisecond of a
    // restart's first load of the cache. (The sanitizers' runtimes refuse the hint.)
    crypto.setLoadHints(QLibrary::DeepBindHint);
#endif
    if (!crypto.load())
        return std::nullopt;
    Library library;
    bool complete = true;
#define KIV_CRYPTO_RESOLVE(name)                                                                   \
    library.name = reinterpret_cast<decltype(&::name)>(crypto.resolve(#name));                     \
    complete = complete && library.name;
    KIV_CRYPTO_FUNCTIONS(KIV_CRYPTO_RESOLVE)
#undef KIV_CRYPTO_RESOLVE
    if (!complete)
        return std::nullopt;
    return library;
}

} // namespace

const Library* loadedLibrary() noexcept {
    static const std::optional<Library> loaded = loadCryptoLibrary();
    return loaded ? &*loaded : nullptr;
}

const Library& library() {
    if (const Library* loaded = loadedLibrary())
        return *loaded;
    throw std::runtime_error("The cryptography library is unavailable.");
}

} // namespace kiv::crypto
