/*
 * Verifies Ed25519 signatures and computes SHA-256 digests through OpenSSL functions taken from a
 * table that is loaded on first use. Each OpenSSL object sits in a unique_ptr whose deleter is the
 * matching free function from that table, so early returns release it. Failures come back as
 * values, UnusableKey or an empty optional, and it is for the caller to turn them into errors.
 */
#include "core/update/UpdateCrypto.h"

#include "core/utils/CryptoLibrary.h"

#include <QFile>

#include <memory>

namespace kiv {

namespace {

const unsigned char* rawBytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

} // namespace

SignatureCheck verifyEd25519(const QByteArray& publicKey, const QByteArray& message,
                             const QByteArray& signature) {
    const crypto::Library* ssl = crypto::loadedLibrary();
    if (!ssl)
        return SignatureCheck::UnusableKey;
    std::unique_ptr<EVP_PKEY, decltype(ssl->EVP_PKEY_free)> key(
        ssl->EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, rawBytes(publicKey),
                                         size_t(publicKey.size())),
        ssl->EVP_PKEY_free);
    // OpenSSL gives no key when the length is not the 32 bytes Ed25519 requires, so a key of the
    // wrong size ends here.
    if (!key)
        return SignatureCheck::UnusableKey;
    std::unique_ptr<EVP_MD_CTX, decltype(ssl->EVP_MD_CTX_free)> context(ssl->EVP_MD_CTX_new(),
                                                                        ssl->EVP_MD_CTX_free);
    // Ed25519 hashes internally, so no digest is named and the message goes in one piece.
    if (!context ||
        ssl->EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return SignatureCheck::UnusableKey;
    const int verdict =
        ssl->EVP_DigestVerify(context.get(), rawBytes(signature), size_t(signature.size()),
                              rawBytes(message), size_t(message.size()));
    // OpenSSL answers 1 for a match, 0 for a mismatch and other values for errors; everything but
    // 1 counts as Invalid.
    return verdict == 1 ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

std::optional<QString> sha256Hex(QIODevice& device) {
    const crypto::Library* ssl = crypto::loadedLibrary();
    if (!ssl)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(ssl->EVP_MD_CTX_free)> context(ssl->EVP_MD_CTX_new(),
                                                                        ssl->EVP_MD_CTX_free);
    if (!context || ssl->EVP_DigestInit_ex(context.get(), ssl->EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    // One buffer serves all reads, so memory use does not grow with the input.
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = device.read(chunk.data(), chunk.size());
        // An error must not pass for the end of the data, or the digest of a partly read device
        // would be returned as a complete one.
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        if (ssl->EVP_DigestUpdate(context.get(), chunk.constData(), size_t(read)) != 1)
            return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (ssl->EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    // The 32 digest bytes become 64 hexadecimal characters.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

std::optional<QString> sha256HexOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return sha256Hex(file);
}

} // namespace kiv
