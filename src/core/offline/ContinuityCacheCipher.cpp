#include "core/offline/ContinuityCacheCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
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
    // Nonce, tag and text in one buffer, encrypted in place: a large cache is copied once.
    QByteArray sealed(nonceBytes + tagBytes + plaintext.size(), Qt::Uninitialized);
    unsigned char* nonce = bytes(sealed);
    unsigned char* tag = nonce + nonceBytes;
    unsigned char* text = tag + tagBytes;
    if (RAND_bytes(nonce, nonceBytes) != 1)
        throw std::runtime_error("The secure random source is unavailable.");
    std::memcpy(text, plaintext.constData(), size_t(plaintext.size()));

    const CipherContext context = newContext();
    int written = 0;
    int finalWritten = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(m_key), nonce) != 1 ||
        EVP_EncryptUpdate(context.get(), text, &written, text, int(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), text + written, &finalWritten) != 1 ||
        written + finalWritten != plaintext.size() ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagBytes, tag) != 1)
        throw std::runtime_error("The cache could not be encrypted.");
    return sealed.toBase64(QByteArray::Base64UrlEncoding);
}

std::optional<QByteArray> ContinuityCacheCipher::open(QByteArray sealed) const {
    if (m_key.size() != keyBytes)
        return std::nullopt;
    // Decoded and decrypted in place: a large cache is never copied whole.
    auto decoded = QByteArray::fromBase64Encoding(
        std::move(sealed), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < nonceBytes + tagBytes)
        return std::nullopt;
    QByteArray& data = decoded.decoded;
    unsigned char* nonce = bytes(data);
    unsigned char* tag = nonce + nonceBytes;
    unsigned char* text = tag + tagBytes;
    const int length = int(data.size() - nonceBytes - tagBytes);

    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        return std::nullopt;
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(m_key), nonce) != 1 ||
        EVP_DecryptUpdate(context.get(), text, &written, text, length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagBytes, tag) != 1 ||
        EVP_DecryptFinal_ex(context.get(), text + written, &finalWritten) != 1)
        return std::nullopt;
    data.remove(0, nonceBytes + tagBytes);
    data.truncate(written + finalWritten);
    return std::move(data);
}

QByteArray ContinuityCacheCipher::generateKey() {
    QByteArray key(keyBytes, '\0');
    if (RAND_bytes(bytes(key), keyBytes) != 1)
        throw std::runtime_error("The secure random source is unavailable.");
    return key;
}

} // namespace kiv
