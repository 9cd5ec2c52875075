#include "core/offline/ContinuityCacheCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace kiv {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw std::runtime_error("The cipher is unavailable.");
    return context;
}

unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}
const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

} // namespace

ContinuityCacheCipher::ContinuityCacheCipher(QByteArray key)
    : m_key(std::move(key)) {}

QByteArray ContinuityCacheCipher::seal(const QByteArray& plaintext) const {
    if (m_key.size() != keyBytes)
        throw std::runtime_error("The cache key must be 32 bytes.");
    QByteArray nonce(nonceBytes, '\0');
    if (RAND_bytes(bytes(nonce), nonceBytes) != 1)
        throw std::runtime_error("The secure random source is unavailable.");

    const CipherContext context = newContext();
    QByteArray ciphertext(plaintext.size(), '\0');
    int written = 0;
    int finalWritten = 0;
    QByteArray tag(tagBytes, '\0');
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(m_key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), bytes(ciphertext), &written, bytes(plaintext),
                          int(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytes(ciphertext) + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagBytes, tag.data()) != 1)
        throw std::runtime_error("The cache could not be encrypted.");
    ciphertext.truncate(written + finalWritten);
    QByteArray sealed;
    sealed.reserve(nonceBytes + tagBytes + ciphertext.size());
    sealed.append(nonce).append(tag).append(ciphertext);
    return sealed.toBase64(QByteArray::Base64UrlEncoding);
}

std::optional<QByteArray> ContinuityCacheCipher::open(const QByteArray& sealed) const {
    if (m_key.size() != keyBytes)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        sealed, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < nonceBytes + tagBytes)
        return std::nullopt;
    const QByteArray& data = decoded.decoded;
    const QByteArray nonce = data.left(nonceBytes);
    QByteArray tag = data.mid(nonceBytes, tagBytes);
    const QByteArray ciphertext = data.mid(nonceBytes + tagBytes);

    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        return std::nullopt;
    QByteArray plaintext(ciphertext.size(), '\0');
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(m_key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), bytes(plaintext), &written, bytes(ciphertext),
                          int(ciphertext.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + written, &finalWritten) != 1)
        return std::nullopt;
    plaintext.truncate(written + finalWritten);
    return plaintext;
}

QByteArray ContinuityCacheCipher::generateKey() {
    QByteArray key(keyBytes, '\0');
    if (RAND_bytes(bytes(key), keyBytes) != 1)
        throw std::runtime_error("The secure random source is unavailable.");
    return key;
}

} // namespace kiv
