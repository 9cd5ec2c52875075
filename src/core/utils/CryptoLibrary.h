#pragma once

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace kiv::crypto {

#define KIV_CRYPTO_FUNCTIONS(X)                                                                    \
    X(EVP_CIPHER_CTX_new)                                                                          \
    X(EVP_CIPHER_CTX_free)                                                                         \
    X(EVP_CIPHER_CTX_ctrl)                                                                         \
    X(EVP_aes_256_gcm)                                                                             \
    X(EVP_EncryptInit_ex)                                                                          \
    X(EVP_EncryptUpdate)                                                                           \
    X(EVP_EncryptFinal_ex)                                                                         \
    X(EVP_DecryptInit_ex)                                                                          \
    X(EVP_DecryptUpdate)                                                                           \
    X(EVP_DecryptFinal_ex)                                                                         \
    X(EVP_EncodeBlock)                                                                             \
    X(EVP_DecodeBlock)                                                                             \
    X(EVP_PKEY_new_raw_public_key)                                                                 \
    X(EVP_PKEY_free)                                                                               \
    X(EVP_MD_CTX_new)                                                                              \
    X(EVP_MD_CTX_free)                                                                             \
    X(EVP_DigestVerifyInit)                                                                        \
    X(EVP_DigestVerify)                                                                            \
    X(EVP_sha256)                                                                                  \
    X(EVP_DigestInit_ex)                                                                           \
    X(EVP_DigestUpdate)                                                                            \
    X(EVP_DigestFinal_ex)                                                                          \
    X(RAND_bytes)

// The OpenSSL functions the client calls, under their own names. The library is loaded the
// first time one is needed rather than with the program: start-up needs none of them, and
// loading it (relocating it, mostly) takes about 1.4 MiB and a few milliseconds.
struct Library {
#define KIV_CRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
    KIV_CRYPTO_FUNCTIONS(KIV_CRYPTO_MEMBER)
#undef KIV_CRYPTO_MEMBER
};

// The functions, or nullptr when the library cannot be loaded or lacks one of them. Safe to
// call from any thread.
const Library* loadedLibrary() noexcept;
// The same, throwing std::runtime_error when the library cannot be loaded.
const Library& library();

} // namespace kiv::crypto
