#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace kiv {

// AES-256-GCM sealing of the continuity cache. The sealed text is one line of base64url
// (with "=" padding) of the nonce (12 bytes), the tag (16 bytes) and the ciphertext, with no
// associated data; every seal draws a fresh nonce.
class ContinuityCacheCipher {
public:
    static constexpr int keyBytes = 32;
    static constexpr int nonceBytes = 12;
    static constexpr int tagBytes = 16;

    // key must hold keyBytes bytes.
    explicit ContinuityCacheCipher(QByteArray key);

    // Throws std::runtime_error when the key is unusable or the cipher fails.
    QByteArray seal(QByteArrayView plaintext) const;
    // The same into sealed, replacing what it held and reusing its memory.
    void seal(QByteArrayView plaintext, QByteArray& sealed) const;
    // None when the text is not base64url, too short, or does not verify under the key.
    std::optional<QByteArray> open(QByteArray sealed) const;

    // 32 bytes from the secure random source; throws std::runtime_error without one.
    static QByteArray generateKey();

private:
    QByteArray m_key;
};

} // namespace kiv
