#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>
#include <optional>

struct evp_cipher_ctx_st;

namespace kiv {

class PieceWorker;

// AES-256-GCM sealing of the continuity cache. The sealed text is one line of base64url
// (with "=" padding) of the nonce (12 bytes), the tag (16 bytes) and the ciphertext, with no
// associated data; every seal draws a fresh nonce.
class ContinuityCacheCipher {
public:
    static constexpr int keyBytes = 32;
    static constexpr int nonceBytes = 12;
    static constexpr int tagBytes = 16;
    // The sealed text's first characters: the nonce, the tag and two bytes of ciphertext.
    static constexpr qsizetype headTextBytes = 40;

    using CipherContext = std::unique_ptr<evp_cipher_ctx_st, void (*)(evp_cipher_ctx_st*)>;

    // Seals plaintext handed over piece by piece, passing the sealed text on as it grows, so
    // that a large cache is never held whole, neither as plaintext nor sealed. The text passed
    // on starts with headTextBytes characters that stand for the head, which finish() gives.
    // A text of more than one piece is encoded on a thread of the sealing's own: output is then
    // called there, on one thread at a time, and what it throws comes out of add() or finish().
    class Sealing {
    public:
        using Output = std::function<void(QByteArrayView)>;
        // Throws std::runtime_error when the key is unusable or the cipher fails.
        Sealing(const QByteArray& key, Output output);
        ~Sealing();
        Sealing(const Sealing&) = delete;
        Sealing& operator=(const Sealing&) = delete;
        void add(QByteArrayView plaintext);
        // The sealed text's first headTextBytes characters, known once the tag is.
        QByteArray finish();

    private:
        // Encodes whole groups of three bytes (the last bytes with padding) into text and
        // passes them on.
        void encode(QByteArrayView ciphertext, QByteArray& text) const;

        CipherContext m_context;
        Output m_output;
        unsigned char m_head[nonceBytes + tagBytes + 2] = {};
        qsizetype m_lead = 0;            // plaintext bytes encrypted into the head
        QByteArray m_ciphertext;         // the last piece, when encoded here
        unsigned char m_carried[2] = {}; // ciphertext not yet encoded (fewer than three bytes)
        qsizetype m_carry = 0;           // of them
        QByteArray m_text;               // the last piece encoded here
        int m_pieces = 0;                // encrypted so far
        QByteArray m_aheadText;          // the last piece m_ahead encoded
        // Encodes from the second piece on; last, since it uses the rest until it ends.
        std::unique_ptr<PieceWorker> m_ahead;
    };

    // Opens a sealed text handed over piece by piece. What it gives before finish() has
    // verified the tag is unauthenticated and must not be used unless finish() succeeds.
    class Opening {
    public:
        explicit Opening(const QByteArray& key);
        // Decodes and decrypts the next piece, appending its plaintext; false when the text is
        // not base64url or the cipher fails (every later call then fails too).
        bool add(QByteArrayView sealed, QByteArray& plaintext);
        // After the last piece: appends the rest; true when the whole text verifies.
        bool finish(QByteArray& plaintext);

    private:
        bool decode(QByteArrayView text, bool last, QByteArray& plaintext);
        bool decodeGroups(QByteArrayView text);
        bool fail();

        QByteArray m_key;
        CipherContext m_context;
        QByteArray m_head;    // nonce and tag until both are known
        QByteArray m_carry;   // base64 characters short of a group of four
        QByteArray m_text;    // a piece in the standard alphabet
        QByteArray m_decoded; // and decoded
        bool m_started = false;
        bool m_failed = false;
    };

    // key must hold keyBytes bytes.
    explicit ContinuityCacheCipher(QByteArray key);

    const QByteArray& key() const { return m_key; }

    // Throws std::runtime_error when the key is unusable or the cipher fails.
    QByteArray seal(QByteArrayView plaintext) const;
    // The same into sealed, replacing what it held and reusing its memory.
    void seal(QByteArrayView plaintext, QByteArray& sealed) const;
    // None when the text is not base64url, too short, or does not verify under the key.
    std::optional<QByteArray> open(QByteArray sealed) const;

    // 32 bytes from the secure random source; throws std::runtime_error without one.
    static QByteArray generateKey();
    // Loads the cryptography library and readies its AES-256-GCM, so that the first seal or
    // opening of the process does not pay for that; does nothing where the library is missing.
    static void prepare() noexcept;

private:
    QByteArray m_key;
};

} // namespace kiv
