#include "core/offline/ContinuityCacheCipher.h"

#include "core/offline/PieceQueue.h"
#include "core/utils/CryptoLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace kiv {

namespace {

using CipherContext = ContinuityCacheCipher::CipherContext;

// Plaintext encrypted and encoded at a time: a multiple of three bytes, so that each piece
// encodes alone, and small enough to stay in memory already in use.
constexpr qsizetype sealPieceBytes = 48 * 1024;

const crypto::Library& openSsl() {
    return crypto::library();
}

// A new cipher context, or none when the library cannot be loaded or the context not made.
CipherContext newContextIfAny() {
    const crypto::Library* ssl = crypto::loadedLibrary();
    if (!ssl)
        return CipherContext(nullptr, nullptr);
    return CipherContext(ssl->EVP_CIPHER_CTX_new(), ssl->EVP_CIPHER_CTX_free);
}

CipherContext newContext() {
    CipherContext context = newContextIfAny();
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
const unsigned char* bytes(const char* data) {
    return reinterpret_cast<const unsigned char*>(data);
}

// Characters as OpenSSL's decoder should see them: see decodeGroups. Many at a time in the
// compiler's vector types (a table lookup a character took half of the decoding), as wide as
// the processor takes them: every character of a load and of a save goes through here. The
// vectors stay inside the functions made for each width, never passed between them.
template <int width> using Bytes = unsigned char __attribute__((vector_size(width)));

enum class Alphabet { standard, url };

// to[i] = the character from[i] stands for in alphabet, for count characters (at most a
// vector's); to may be from.
template <class V, Alphabet alphabet>
[[gnu::always_inline]] inline void convertGroup(const char* from, char* to, size_t count) {
    V u{};
    std::memcpy(&u, from, count);
    const V zero{};
    V converted;
    if constexpr (alphabet == Alphabet::standard) {
        // Every character below the digits but '-' (the standard alphabet's '+' and '/', white
        // space and the rest, none of them base64url) and the padding: fewer comparisons than
        // naming each, on every character of a load.
        const auto refused = ((u < zero + '0') & (u != zero + '-')) | (u == zero + '=');
        converted = u == zero + '-' ? zero + '+' : u;
        converted = u == zero + '_' ? zero + '/' : converted;
        converted = refused ? zero + '*' : converted;
    } else {
        // OpenSSL's encoder writes the standard alphabet: its two characters become the URL
        // alphabet's.
        converted = u == zero + '+' ? zero + '-' : u;
        converted = u == zero + '/' ? zero + '_' : converted;
    }
    std::memcpy(to, &converted, count);
}

template <class V, Alphabet alphabet>
[[gnu::always_inline]] inline void convertCharacters(const char* from, char* to, qsizetype size) {
    constexpr qsizetype width = sizeof(V);
    qsizetype i = 0;
    for (; i + width <= size; i += width)
        convertGroup<V, alphabet>(from + i, to + i, size_t(width));
    if (i < size)
        convertGroup<V, alphabet>(from + i, to + i, size_t(size - i));
}

using Conversion = void (*)(const char* from, char* to, qsizetype size);

void toStandardAlphabet(const char* from, char* to, qsizetype size) {
    convertCharacters<Bytes<16>, Alphabet::standard>(from, to, size);
}
void toUrlAlphabet(const char* from, char* to, qsizetype size) {
    convertCharacters<Bytes<16>, Alphabet::url>(from, to, size);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same 64 characters at a time on processors with 64-byte vectors (a fourth of the
// instructions of 16 at a time), 32 on those with 32-byte ones.
[[gnu::target("avx512bw")]] void toStandardAlphabetWide(const char* from, char* to,
                                                        qsizetype size) {
    convertCharacters<Bytes<64>, Alphabet::standard>(from, to, size);
}
[[gnu::target("avx512bw")]] void toUrlAlphabetWide(const char* from, char* to, qsizetype size) {
    convertCharacters<Bytes<64>, Alphabet::url>(from, to, size);
}
[[gnu::target("avx2")]] void toStandardAlphabetHalfWide(const char* from, char* to,
                                                        qsizetype size) {
    convertCharacters<Bytes<32>, Alphabet::standard>(from, to, size);
}
[[gnu::target("avx2")]] void toUrlAlphabetHalfWide(const char* from, char* to, qsizetype size) {
    convertCharacters<Bytes<32>, Alphabet::url>(from, to, size);
}

// The widest of three conversions that the processor runs.
Conversion widest(Conversion wide, Conversion halfWide, Conversion narrow) {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw"))
        return wide;
    if (__builtin_cpu_supports("avx2"))
        return halfWide;
    return narrow;
}

const Conversion standardAlphabet =
    widest(toStandardAlphabetWide, toStandardAlphabetHalfWide, toStandardAlphabet);
const Conversion urlAlphabet = widest(toUrlAlphabetWide, toUrlAlphabetHalfWide, toUrlAlphabet);
#else
const Conversion standardAlphabet = toStandardAlphabet;
const Conversion urlAlphabet = toUrlAlphabet;
#endif

std::runtime_error sealFailure() {
    return std::runtime_error("The cache could not be encrypted.");
}

} // namespace

ContinuityCacheCipher::Sealing::Sealing(const QByteArray& key, Output output)
    : m_context(newContext())
    , m_output(std::move(output)) {
    if (key.size() != keyBytes)
        throw std::runtime_error("The cache key must be 32 bytes.");
    unsigned char* nonce = m_head;
    if (openSsl().RAND_bytes(nonce, nonceBytes) != 1)
        throw std::runtime_error("The secure random source is unavailable.");
    if (openSsl().EVP_EncryptInit_ex(m_context.get(), openSsl().EVP_aes_256_gcm(), nullptr, nullptr,
                                     nullptr) != 1 ||
        openSsl().EVP_CIPHER_CTX_ctrl(m_context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes,
                                      nullptr) != 1 ||
        openSsl().EVP_EncryptInit_ex(m_context.get(), nullptr, nullptr, bytes(key), nonce) != 1)
        throw sealFailure();
    // The head's place: nonce, tag and the first two bytes of ciphertext encode to these.
    const QByteArray placeholder(headTextBytes, '=');
    m_output(placeholder);
}

ContinuityCacheCipher::Sealing::~Sealing() = default;

void ContinuityCacheCipher::Sealing::add(QByteArrayView plaintext) {
    const auto encrypt = [this](const char* from, qsizetype length, unsigned char* to) {
        int written = 0;
        if (openSsl().EVP_EncryptUpdate(m_context.get(), to, &written, bytes(from), int(length)) !=
                1 ||
            written != length)
            throw sealFailure();
    };
    // The nonce and the tag (28 bytes) and two bytes of ciphertext make the head's 30 bytes;
    // everything after them starts on a group of three.
    const qsizetype lead = std::min<qsizetype>(2 - m_lead, plaintext.size());
    if (lead > 0) {
        encrypt(plaintext.data(), lead, m_head + nonceBytes + tagBytes + m_lead);
        m_lead += lead;
        plaintext = plaintext.sliced(lead);
    }
    while (!plaintext.isEmpty()) {
        // A piece a little longer than the usual one goes whole: the file then takes one write
        // for it, not a second one for its last few hundred bytes.
        const qsizetype length =
            plaintext.size() < 2 * sealPieceBytes ? plaintext.size() : sealPieceBytes;
        // From the second piece on the ciphertext is encoded on a thread of its own while the
        // next piece is made and encrypted: OpenSSL's encoder takes more than half of a save's
        // instructions, the text and the encryption the rest. A text of one piece is not worth
        // a thread.
        if (!m_ahead && m_pieces++ == 1) {
            try {
                m_ahead = std::make_unique<PieceWorker>(
                    [this](QByteArray& ciphertext) { encode(ciphertext, m_aheadText); });
            } catch (const std::system_error&) {
                // No thread to spare: every piece is encoded here.
            }
        }
        // The bytes carried over from the piece before, then this piece's ciphertext, encoded
        // up to its last whole group of three.
        QByteArray piece = m_ahead ? m_ahead->emptyPiece() : std::move(m_ciphertext);
        piece.resize(m_carry + length);
        std::memcpy(piece.data(), m_carried, size_t(m_carry));
        encrypt(plaintext.data(), length, bytes(piece) + m_carry);
        const qsizetype whole = piece.size() / 3 * 3;
        m_carry = piece.size() - whole;
        std::memcpy(m_carried, piece.constData() + whole, size_t(m_carry));
        piece.resize(whole); // keeps its memory
        if (m_ahead) {
            m_ahead->give(std::move(piece));
        } else {
            encode(piece, m_text);
            m_ciphertext = std::move(piece);
        }
        plaintext = plaintext.sliced(length);
    }
}

void ContinuityCacheCipher::Sealing::encode(QByteArrayView ciphertext, QByteArray& text) const {
    if (ciphertext.isEmpty())
        return;
    // OpenSSL's encoder, into memory kept from piece to piece: Qt's took over half of a save's
    // instructions, and a new block a piece.
    const qsizetype length = (ciphertext.size() + 2) / 3 * 4;
    text.resize(length + 1); // and the zero it ends with
    const int written = openSsl().EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                                  bytes(ciphertext.data()), int(ciphertext.size()));
    if (written != length)
        throw sealFailure();
    urlAlphabet(text.constData(), text.data(), written);
    m_output(QByteArrayView(text.constData(), written));
}

QByteArray ContinuityCacheCipher::Sealing::finish() {
    int finalWritten = 0;
    unsigned char rest[16]; // GCM gives nothing here; the room is for the call
    unsigned char* tag = m_head + nonceBytes;
    if (openSsl().EVP_EncryptFinal_ex(m_context.get(), rest, &finalWritten) != 1 ||
        finalWritten != 0 ||
        openSsl().EVP_CIPHER_CTX_ctrl(m_context.get(), EVP_CTRL_GCM_GET_TAG, tagBytes, tag) != 1)
        throw sealFailure();
    if (m_ahead) {
        m_ahead->finish();
        m_ahead.reset();
    }
    // The last bytes, with the padding.
    encode(QByteArrayView(reinterpret_cast<const char*>(m_carried), m_carry), m_text);
    return QByteArray::fromRawData(reinterpret_cast<const char*>(m_head),
                                   nonceBytes + tagBytes + m_lead)
        .toBase64(QByteArray::Base64UrlEncoding);
}

ContinuityCacheCipher::Opening::Opening(const QByteArray& key)
    : m_key(key)
    , m_context(newContextIfAny()) {
    m_failed = !m_context || m_key.size() != keyBytes;
}

bool ContinuityCacheCipher::Opening::add(QByteArrayView sealed, QByteArray& plaintext) {
    if (m_failed)
        return false;
    // Groups of four characters decode alone. The last group, which alone may hold padding,
    // waits for the next piece or for finish(), and so does a group cut by the piece's end.
    if (!m_carry.isEmpty()) {
        const qsizetype fill = std::min(4 - m_carry.size(), sealed.size());
        m_carry.append(sealed.first(fill));
        sealed = sealed.sliced(fill);
        if (sealed.isEmpty())
            return true;
        if (!decode(m_carry, false, plaintext))
            return false;
        m_carry.clear();
    }
    qsizetype whole = sealed.size() / 4 * 4;
    if (whole == sealed.size() && whole > 0)
        whole -= 4;
    if (!decode(sealed.first(whole), false, plaintext))
        return false;
    m_carry = sealed.sliced(whole).toByteArray();
    return true;
}

bool ContinuityCacheCipher::Opening::finish(QByteArray& plaintext) {
    if (m_failed || !decode(m_carry, true, plaintext))
        return false;
    m_carry.clear();
    m_failed = true; // nothing may follow
    if (!m_started)
        return false;       // shorter than the nonce and the tag
    unsigned char rest[16]; // GCM gives nothing here; the room is for the call
    int finalWritten = 0;
    return openSsl().EVP_DecryptFinal_ex(m_context.get(), rest, &finalWritten) == 1 &&
           finalWritten == 0;
}

bool ContinuityCacheCipher::Opening::decode(QByteArrayView text, bool last, QByteArray& plaintext) {
    if (text.isEmpty())
        return true;
    QByteArrayView data;
    std::optional<QByteArray::FromBase64Result> lastGroup;
    if (last) {
        // A few characters, perhaps with padding.
        lastGroup = QByteArray::fromBase64Encoding(
            QByteArray::fromRawData(text.data(), text.size()),
            QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!*lastGroup)
            return fail();
        data = lastGroup->decoded;
    } else {
        if (!decodeGroups(text))
            return fail();
        data = m_decoded;
    }
    if (!m_started) {
        // The nonce and the tag come first; decryption starts once both are known.
        const qsizetype take = std::min(nonceBytes + tagBytes - m_head.size(), data.size());
        m_head.append(data.first(take));
        data = data.sliced(take);
        if (m_head.size() < nonceBytes + tagBytes)
            return true;
        if (openSsl().EVP_DecryptInit_ex(m_context.get(), openSsl().EVP_aes_256_gcm(), nullptr,
                                         nullptr, nullptr) != 1 ||
            openSsl().EVP_CIPHER_CTX_ctrl(m_context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes,
                                          nullptr) != 1 ||
            openSsl().EVP_DecryptInit_ex(m_context.get(), nullptr, nullptr, bytes(m_key),
                                         bytes(m_head)) != 1 ||
            openSsl().EVP_CIPHER_CTX_ctrl(m_context.get(), EVP_CTRL_GCM_SET_TAG, tagBytes,
                                          m_head.data() + nonceBytes) != 1)
            return fail();
        m_started = true;
    }
    if (data.isEmpty())
        return true;
    const qsizetype size = plaintext.size();
    plaintext.resize(size + data.size());
    int written = 0;
    if (openSsl().EVP_DecryptUpdate(m_context.get(), bytes(plaintext) + size, &written,
                                    bytes(data.data()), int(data.size())) != 1 ||
        written != data.size())
        return fail();
    return true;
}

bool ContinuityCacheCipher::Opening::decodeGroups(QByteArrayView text) {
    // OpenSSL's decoder, several times faster than Qt's, reads the standard alphabet: the
    // URL alphabet's two characters are swapped in, and the standard alphabet's two, padding
    // and white space (which it would skip or accept) are swapped for a character it refuses.
    m_text.resize(text.size());
    standardAlphabet(text.data(), m_text.data(), text.size());
    const qsizetype expected = text.size() / 4 * 3;
    m_decoded.resize(expected);
    return text.size() % 4 == 0 &&
           openSsl().EVP_DecodeBlock(reinterpret_cast<unsigned char*>(m_decoded.data()),
                                     bytes(m_text), int(text.size())) == expected;
}

bool ContinuityCacheCipher::Opening::fail() {
    m_failed = true;
    return false;
}

ContinuityCacheCipher::ContinuityCacheCipher(QByteArray key)
    : m_key(std::move(key)) {}

QByteArray ContinuityCacheCipher::seal(QByteArrayView plaintext) const {
    QByteArray text;
    seal(plaintext, text);
    return text;
}

void ContinuityCacheCipher::seal(QByteArrayView plaintext, QByteArray& text) const {
    text.resize(0); // keeps its memory
    text.reserve((nonceBytes + tagBytes + plaintext.size() + 2) / 3 * 4);
    Sealing sealing(m_key, [&text](QByteArrayView piece) { text.append(piece); });
    sealing.add(plaintext);
    const QByteArray head = sealing.finish();
    std::memcpy(text.data(), head.constData(), size_t(head.size()));
}

std::optional<QByteArray> ContinuityCacheCipher::open(QByteArray sealed) const {
    Opening opening(m_key);
    QByteArray plaintext;
    plaintext.reserve(sealed.size() / 4 * 3);
    if (!opening.add(sealed, plaintext) || !opening.finish(plaintext))
        return std::nullopt;
    return plaintext;
}

void ContinuityCacheCipher::prepare() noexcept {
    const CipherContext context = newContextIfAny();
    if (context)
        crypto::loadedLibrary()->EVP_DecryptInit_ex(
            context.get(), crypto::loadedLibrary()->EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
}

QByteArray ContinuityCacheCipher::generateKey() {
    QByteArray key(keyBytes, '\0');
    if (openSsl().RAND_bytes(bytes(key), keyBytes) != 1)
        throw std::runtime_error("The secure random source is unavailable.");
    return key;
}

} // namespace kiv
