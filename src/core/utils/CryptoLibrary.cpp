#include "core/utils/CryptoLibrary.h"

#include <dlfcn.h>

#include <optional>
#include <stdexcept>

namespace kiv::crypto {

namespace {

std::optional<Library> loadCryptoLibrary() {
    // The library the program was built against, found as the loader would have found it.
    void* handle = dlopen(KIV_CRYPTO_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    Library library;
    bool complete = true;
#define KIV_CRYPTO_RESOLVE(name)                                                                   \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                      \
    complete = complete && library.name;
    KIV_CRYPTO_FUNCTIONS(KIV_CRYPTO_RESOLVE)
#undef KIV_CRYPTO_RESOLVE
    // Stays loaded for the rest of the run, as a linked library would.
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
