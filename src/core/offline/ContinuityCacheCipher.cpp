#include "core/offline/ContinuityCacheCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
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

QByteArray ContinuityCacheCipher::seal(QByteArrayView plaintext) const {
    QByteArray text;
    seal(plaintext, text);
    return text;
}

void ContinuityCacheCipher::seal(QByteArrayView plaintext, QByteArray& text) const {
    if (m_key.size() != keyBytes)
        throw std::runtime_error("The cache key must be 32 bytes.");
    // Base64 encodes three bytes at a time, so pieces of a multiple of three bytes encode
    // alone. The nonce, the tag and the first two bytes of ciphertext (30 bytes) are encoded
    // last, once the tag is known; the rest is encrypted and encoded piece by piece straight
    // into the text, so a large cache is never held encrypted beside its text.
    constexpr qsizetype leadBytes = 2;
    constexpr qsizetype headBytes = nonceBytes + tagBytes + leadBytes;
    constexpr qsizetype pieceBytes = 48 * 1024;
    unsigned char head[headBytes];
    unsigned char* nonce = head;
    unsigned char* tag = nonce + nonceBytes;
    if (RAND_bytes(nonce, nonceBytes) != 1)
        throw std::runtime_error("The secure random source is unavailable.");

    const CipherContext context = newContext();
    const auto fail = [] { return std::runtime_error("The cache could not be encrypted."); };
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(m_key), nonce) != 1)
        throw fail();
    const auto encrypt = [&](const char* from, qsizetype length, unsigned char* to) {
        int written = 0;
        if (EVP_EncryptUpdate(context.get(), to, &written,
                              reinterpret_cast<const unsigned char*>(from), int(length)) != 1 ||
            written != length)
            throw fail();
    };

    const qsizetype lead = std::min(leadBytes, plaintext.size());
    encrypt(plaintext.data(), lead, tag + tagBytes);
    const qsizetype headSize = nonceBytes + tagBytes + lead;
    text.resize(0); // keeps its memory
    text.reserve((nonceBytes + tagBytes + plaintext.size() + 2) / 3 * 4);
    text.append((headSize + 2) / 3 * 4, '='); // the head's place
    QByteArray piece(std::min(pieceBytes, std::max<qsizetype>(plaintext.size() - lead, 0)),
                     Qt::Uninitialized);
    for (qsizetype offset = lead; offset < plaintext.size(); offset += pieceBytes) {
        const qsizetype length = std::min(pieceBytes, plaintext.size() - offset);
        encrypt(plaintext.data() + offset, length, bytes(piece));
        text.append(QByteArray::fromRawData(piece.constData(), length)
                        .toBase64(QByteArray::Base64UrlEncoding));
    }
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(context.get(), bytes(piece), &finalWritten) != 1 || finalWritten != 0 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagBytes, tag) != 1)
        throw fail();
    const QByteArray headText =
        QByteArray::fromRawData(reinterpret_cast<const char*>(head), headSize)
            .toBase64(QByteArray::Base64UrlEncoding);
    std::memcpy(text.data(), headText.constData(), size_t(headText.size()));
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
