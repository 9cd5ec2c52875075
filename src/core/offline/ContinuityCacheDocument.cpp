#include "core/offline/ContinuityCacheDocument.h"

#include "core/offline/ContinuityCacheCipher.h"
#include "core/offline/ContinuityCacheFile.h"
#include "core/offline/PieceQueue.h"

#include "core/utils/FreshPages.h"
#include "core/utils/IsoTime.h"
#include "core/utils/JsonEvents.h"
#include "core/utils/StrictJson.h"
#include "core/utils/TextBlocks.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <istream>
#include <iterator>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace kiv {

namespace {

using strictjson::ReadError;

const Json& documentMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        throw ReadError(
            QStringLiteral("Continuity cache: \"%1\" is missing").arg(QLatin1String(key)));
    return *it;
}

// JSON text written piece by piece into out (emptied first, its memory kept), escaped as
// nlohmann::json dumps it. The text is written through a cursor into the string's length,
// which runs a step ahead of it, and the string takes the text's own length in finish(): a
// save appends a few dozen pieces per command, and std::string's own appends, each checking
// and growing apart and called out of line, took a third of the text's time.
class JsonText {
public:
    using Sink = std::function<void(QByteArrayView)>;

    JsonText(std::string& out, std::size_t expectedBytes, const Sink* sink = nullptr)
        : m_out(out)
        , m_values(nlohmann::detail::output_adapter<char>(m_out), ' ',
                   Json::error_handler_t::replace)
        , m_sink(sink) {
        m_out.clear();
        m_out.reserve(expectedBytes);
    }
    ~JsonText() { finish(); }
    JsonText(const JsonText&) = delete;
    JsonText& operator=(const JsonText&) = delete;

    // The text written so far.
    std::string_view view() const { return {m_out.data(), m_size}; }
    // Gives the string the text's length; call before reading it as a string.
    void finish() { m_out.resize(m_size); }

    // With a sink, hands the text written so far over once it fills a piece (all: whatever
    // there is), so that the whole text is never held.
    void spill(bool all = false) {
        if (m_sink && m_size > 0 && (all || m_size >= pieceBytes)) {
            (*m_sink)(QByteArrayView(m_out.data(), qsizetype(m_size)));
            m_size = 0;
        }
    }

    static constexpr std::size_t pieceBytes = 48 * 1024;

    // Empty again, for another value written into the same text.
    void reset() {
        m_size = 0;
        m_needsComma = false;
    }

    JsonText& raw(std::string_view text) {
        put(text);
        return *this;
    }
    template <std::size_t length> JsonText& key(const char (&name)[length]) {
        separate();
        char* to = room(length + 2);
        *to = '"';
        std::memcpy(to + 1, name, length - 1);
        to[length] = '"';
        to[length + 1] = ':';
        m_size += length + 2;
        return *this;
    }
    // unescaped: the text is known to hold nothing that is escaped.
    JsonText& key(std::string_view utf8, bool unescaped = false) {
        separate();
        quotedUtf8(utf8, unescaped);
        put(':');
        return *this;
    }
    JsonText& key(const QString& name) {
        separate();
        quoted(name);
        put(':');
        return *this;
    }
    // After a value inside an object or an array.
    JsonText& next() {
        m_needsComma = true;
        return *this;
    }
    JsonText& open(char bracket) {
        separate();
        put(bracket);
        return *this;
    }
    JsonText& close(char bracket) {
        put(bracket);
        return next();
    }
    JsonText& text(const QString& value) {
        quoted(value);
        return next();
    }
    JsonText& text(const std::optional<QString>& value) {
        if (!value) {
            put("null");
            return next();
        }
        return text(*value);
    }
    JsonText& utf8Text(std::string_view utf8, bool unescaped = false) {
        separate();
        quotedUtf8(utf8, unescaped);
        return next();
    }
    // A value written as it stands.
    JsonText& scalar(std::string_view text) {
        separate();
        put(text);
        return next();
    }
    template <class Integer> JsonText& number(Integer value) {
        separate();
        char* to = room(24);
        m_size += std::size_t(std::to_chars(to, to + 24, value).ptr - to);
        return next();
    }
    // Straight into the text, as dump() would write it.
    JsonText& json(const Json& value) {
        separate();
        m_out.resize(m_size); // the serializer appends to the string
        m_values.dump(value, false, false, 0);
        m_size = m_out.size();
        return next();
    }

private:
    // How far the string's length runs ahead of the text: the memory reserved is filled a
    // step at a time, so that a text shorter than expected touches no more pages than it uses.
    static constexpr std::size_t growStep = 16 * 1024;

    // Room for bytes more characters at the text's end, which the caller then counts into
    // m_size.
    char* room(std::size_t bytes) {
        if (m_out.size() - m_size < bytes) [[unlikely]]
            grow(bytes);
        return m_out.data() + m_size;
    }
    [[gnu::noinline]] void grow(std::size_t bytes) {
        const std::size_t wanted = m_size + bytes + growStep;
        if (wanted > m_out.capacity())
            m_out.reserve(std::max(wanted, 2 * m_out.capacity()));
        m_out.resize(wanted);
    }
    void put(char c) {
        *room(1) = c;
        ++m_size;
    }
    void put(std::string_view text) {
        if (text.empty())
            return;
        std::memcpy(room(text.size()), text.data(), text.size());
        m_size += text.size();
    }

    // The comma before a key or a value that follows another.
    void separate() {
        if (m_needsComma)
            put(',');
        m_needsComma = false;
    }
    void quoted(const QString& value) {
        const char16_t* chars = reinterpret_cast<const char16_t*>(value.constData());
        const qsizetype size = value.size();
        // Room for the whole text at once: an escape takes six characters at most, and the
        // last characters are written eight at a time too.
        room(2 + 6 * std::size_t(size) + unitsAtOnce);
        m_out[m_size++] = '"';
        for (qsizetype i = 0; i < size;) {
            if (size - i >= unitsAtOnce) {
                if (allPlainAscii(chars + i)) {
                    narrowEight(chars + i);
                    m_size += unitsAtOnce;
                    i += unitsAtOnce;
                    continue;
                }
            } else {
                // The last few, looked at with the rest of eight filled by a character that is
                // never escaped: most texts of a command (its type, its state) are not a
                // multiple of eight long, and one at a time they took half of the text's time.
                char16_t last[unitsAtOnce];
                std::fill(std::begin(last), std::end(last), u'a');
                std::memcpy(last, chars + i, std::size_t(size - i) * sizeof(char16_t));
                if (allPlainAscii(last)) {
                    narrowEight(last);
                    m_size += std::size_t(size - i);
                    break;
                }
            }
            const char16_t c = chars[i];
            if (isPlainAscii(c)) {
                m_out[m_size++] = char(c);
                ++i;
                continue;
            }
            if (c >= 0x80) {
                // The rest as UTF-8, escaped byte by byte as the library does.
                escapeUtf8(QStringView(value).mid(i).toUtf8());
                break;
            }
            escapeAscii(char(c));
            ++i;
        }
        put('"');
    }
    // A save writes millions of characters, nearly all of them as they stand: found and
    // narrowed eight at a time in the compiler's vector types (one append a character took a
    // third of the text's time).
    using EightUnits = unsigned short __attribute__((vector_size(16)));
    using EightChars = unsigned char __attribute__((vector_size(8)));
    static constexpr qsizetype unitsAtOnce = 8;
    static bool isPlainAscii(char16_t c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }
    static bool allPlainAscii(const char16_t* chars) {
        EightUnits units;
        std::memcpy(&units, chars, sizeof units);
        const auto all = [](unsigned short u) { return EightUnits{} + u; };
        const auto escaped =
            (units < all(0x20)) | (units >= all(0x80)) | (units == all('"')) | (units == all('\\'));
        std::uint64_t halves[2];
        std::memcpy(halves, &escaped, sizeof halves);
        return (halves[0] | halves[1]) == 0;
    }
    // Eight characters narrowed to the text's end, where room() has made room for them.
    void narrowEight(const char16_t* chars) {
        EightUnits units;
        std::memcpy(&units, chars, sizeof units);
        const EightChars narrow = __builtin_convertvector(units, EightChars);
        std::memcpy(m_out.data() + m_size, &narrow, sizeof narrow);
    }
    using SixteenBytes = unsigned char __attribute__((vector_size(16)));
    // Whether none of the sixteen bytes at utf8 is escaped.
    static bool noneEscaped(const char* utf8) {
        SixteenBytes bytes;
        std::memcpy(&bytes, utf8, sizeof bytes);
        const auto all = [](unsigned char c) { return SixteenBytes{} + c; };
        const auto escaped = (bytes < all(0x20)) | (bytes == all('"')) | (bytes == all('\\'));
        std::uint64_t halves[2];
        std::memcpy(halves, &escaped, sizeof halves);
        return (halves[0] | halves[1]) == 0;
    }
    // Whether none of the bytes of utf8 is escaped, the last few looked at with the rest of
    // sixteen filled by a byte that never is: most texts of a payload are shorter than sixteen.
    static bool noneEscaped(std::string_view utf8) {
        std::size_t i = 0;
        for (; i + sizeof(SixteenBytes) <= utf8.size(); i += sizeof(SixteenBytes)) {
            if (!noneEscaped(utf8.data() + i))
                return false;
        }
        if (i == utf8.size())
            return true;
        char tail[sizeof(SixteenBytes)];
        std::memset(tail, 'a', sizeof tail);
        std::memcpy(tail, utf8.data() + i, utf8.size() - i);
        return noneEscaped(tail);
    }
    // Valid UTF-8, as the parser hands it over: only quotes, backslashes and control
    // characters are escaped, as dump() escapes them.
    void quotedUtf8(std::string_view utf8, bool unescaped) {
        if (unescaped || noneEscaped(utf8)) {
            char* to = room(utf8.size() + 2);
            to[0] = '"';
            std::memcpy(to + 1, utf8.data(), utf8.size());
            to[utf8.size() + 1] = '"';
            m_size += utf8.size() + 2;
            return;
        }
        room(2 + 6 * utf8.size());
        m_out[m_size++] = '"';
        std::size_t run = 0;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            // A load writes every text of every payload: sixteen bytes are passed at a time.
            while (i + sizeof(SixteenBytes) <= utf8.size() && noneEscaped(utf8.data() + i))
                i += sizeof(SixteenBytes);
            if (i == utf8.size())
                break;
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            put(utf8.substr(run, i - run));
            escapeAscii(char(c));
            run = i + 1;
        }
        put(utf8.substr(run));
        put('"');
    }
    void escapeAscii(char c) {
        switch (c) {
        case '"':
            put("\\\"");
            return;
        case '\\':
            put("\\\\");
            return;
        case '\b':
            put("\\b");
            return;
        case '\f':
            put("\\f");
            return;
        case '\n':
            put("\\n");
            return;
        case '\r':
            put("\\r");
            return;
        case '\t':
            put("\\t");
            return;
        default:
            break;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            put("\\u00");
            put(hex[(c >> 4) & 0xF]);
            put(hex[c & 0xF]);
            return;
        }
        put(c);
    }
    void escapeUtf8(const QByteArray& utf8) {
        for (const char c : utf8) {
            if (static_cast<unsigned char>(c) >= 0x80)
                put(c);
            else
                escapeAscii(c);
        }
    }

    std::string& m_out; // its whole length is room; the text is its first m_size characters
    std::size_t m_size = 0;
    nlohmann::detail::serializer<Json> m_values; // appends to m_out
    const Sink* m_sink;
    bool m_needsComma = false;
};

void writeIdentity(JsonText& out, const CacheIdentity& identity) {
    out.key("tenantId").text(identity.tenantId);
    out.key("companyId").text(identity.companyId);
    out.key("storeId").text(identity.storeId);
    out.key("userId").text(identity.userId);
    out.key("deviceId").text(identity.deviceId);
}

// The same keys in the same order as OfflineCommand::toJson.
void writeCommand(JsonText& out, const OfflineCommand& command) {
    out.open('{');
    out.key("commandId").text(command.commandId);
    out.key("idempotencyKey").text(command.idempotencyKey);
    out.key("sequenceNumber").number(command.sequenceNumber);
    out.key("commandType").text(command.commandType);
    out.key("resourceType").text(command.resourceType);
    out.key("resourceId").text(command.resourceId);
    out.key("lastKnownVersion").number(command.lastKnownVersion);
    char occurredAt[isoUtcAsciiBytes];
    if (const int length =
            isoUtcAscii(command.occurredAt, command.occurredAtMicroseconds, occurredAt))
        out.key("occurredAt").utf8Text(std::string_view(occurredAt, std::size_t(length)));
    else
        out.key("occurredAt").text(isoUtc(command.occurredAt, command.occurredAtMicroseconds));
    const QByteArrayView payload = command.payload.text();
    out.key("payload").raw(std::string_view(payload.data(), std::size_t(payload.size()))).next();
    out.key("state").text(command.state);
    out.close('}');
}

void writeHead(JsonText& out, const CacheIdentity& owner,
               const std::optional<QDateTime>& lastSyncAt) {
    out.open('{');
    writeIdentity(out, owner);
    out.key("lastSyncAt");
    if (lastSyncAt)
        out.text(cacheTimeText(*lastSyncAt));
    else
        out.raw("null").next();
    out.key("commands").open('[');
}

void writeContent(const ContinuityCacheContent& content, JsonText& out) {
    writeHead(out, content.owner, content.lastSyncAt);
    for (const OfflineCommand& command : content.commands) {
        writeCommand(out, command);
        out.spill();
    }
    for (const FiledCommands& group : content.others) {
        for (const OfflineCommand& command : group.commands) {
            writeCommand(out, command);
            out.spill();
        }
    }
    out.close(']');
    out.key("snapshot");
    if (content.snapshotText)
        out.raw(std::string_view(content.snapshotText->constData(),
                                 std::size_t(content.snapshotText->size())))
            .next();
    else
        out.raw("null").next();
    // As a document would name them: by command id, in the order of that map.
    std::map<QString, const CacheIdentity*> owners;
    for (const FiledCommands& group : content.others) {
        if (group.identity == content.owner)
            continue;
        for (const OfflineCommand& command : group.commands)
            owners[command.commandId] = &group.identity;
    }
    if (!owners.empty()) {
        out.key("commandIdentities").open('{');
        for (const auto& [commandId, identity] : owners) {
            out.key(commandId).open('{');
            writeIdentity(out, *identity);
            out.close('}');
            out.spill();
        }
        out.close('}');
    }
    out.close('}');
}

// A few hundred bytes a command, so that the text is rarely grown while written.
constexpr std::size_t expectedBytesPerCommand = 640;

// Everything of the document but its commands.
ContinuityCacheDocument readHead(const Json& plaintext) {
    ContinuityCacheDocument document;
    document.identity = ContinuityCacheDocument::identityOf(plaintext);

    const auto lastSyncAt = plaintext.find("lastSyncAt");
    if (lastSyncAt != plaintext.end() && lastSyncAt->is_string()) {
        const QDateTime time = parseIsoDateTime(toQString(lastSyncAt->get<std::string>()));
        if (!time.isValid())
            throw ReadError(QStringLiteral("Continuity cache: \"lastSyncAt\" is not a time"));
        document.lastSyncAt = time;
    } else if (lastSyncAt != plaintext.end() && !lastSyncAt->is_null()) {
        throw ReadError(QStringLiteral("Continuity cache: \"lastSyncAt\" must be text or null"));
    }

    const auto snapshot = plaintext.find("snapshot");
    if (snapshot != plaintext.end() && !snapshot->is_null()) {
        if (!snapshot->is_object())
            throw ReadError(QStringLiteral("Continuity cache: \"snapshot\" must be an object"));
        document.snapshot = *snapshot;
    }

    const auto owners = plaintext.find("commandIdentities");
    if (owners != plaintext.end() && !owners->is_null()) {
        if (!owners->is_object())
            throw ReadError(
                QStringLiteral("Continuity cache: \"commandIdentities\" must be an object"));
        for (const auto& [commandId, owner] : owners->items())
            document.commandIdentities[toQString(commandId)] = CacheIdentity::readFrom(owner);
    }
    return document;
}

// Reads the file's text as the parser meets it (nlohmann's SAX interface): the commands key by
// key into OfflineCommandKeys, every other top-level key (identity, times, snapshot) whole into
// a small head object that readHead checks. Building the whole document as JSON first cost
// most of a load: a value per key, thousands of small allocations.
// The fresh memory a load's parser fills (the command list, the blocks of the commands' texts
// and of their payloads), made ready on the decrypting thread between its pieces: that thread
// has time to spare, the parser, which the load waits for, has not.
struct ParserPagesAhead {
    FreshPagesAhead list;
    FreshPagesAhead commandTexts;
    FreshPagesAhead payloadTexts;

    // Some ten pieces' worth of commands at most.
    void help() {
        list.help(256 * 1024);
        commandTexts.help(64 * 1024);
        payloadTexts.help(64 * 1024);
    }
};

class StreamingReader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;
    using Value = OfflineCommandKeys::Value;

    StreamingReader() = default;
    // For a text of about textBytes: the list's memory is taken once, for as many commands as
    // the text can hold, and only what the commands fill is touched. Grown as the list grew,
    // it was copied each time, page by fresh page.
    // Its fresh pages may be made ready by another thread, through pagesAhead.
    explicit StreamingReader(std::size_t textBytes, ParserPagesAhead* pagesAhead = nullptr)
        : m_expectedCommands(qsizetype(
              std::min<std::size_t>(textBytes / leastBytesPerCommand, mostCommandsReserved)))
        , m_pagesAhead(pagesAhead ? &pagesAhead->list : nullptr)
        , m_commandTexts(pagesAhead ? &pagesAhead->commandTexts : nullptr)
        , m_payloadTexts(pagesAhead ? &pagesAhead->payloadTexts : nullptr) {}

    bool null() {
        return scalar([](Dom& dom) { return dom.null(); }, [](Value& slot) { slot.setNull(); },
                      [](JsonText& text) { text.scalar("null"); });
    }
    bool boolean(bool value) {
        return scalar([value](Dom& dom) { return dom.boolean(value); },
                      [](Value& slot) { slot.setOther(); },
                      [value](JsonText& text) { text.scalar(value ? "true" : "false"); });
    }
    bool number_integer(number_integer_t value) {
        return scalar([value](Dom& dom) { return dom.number_integer(value); },
                      [value](Value& slot) { slot.setInteger(value); },
                      [value](JsonText& text) { text.number(value); });
    }
    bool number_unsigned(number_unsigned_t value) {
        return scalar([value](Dom& dom) { return dom.number_unsigned(value); },
                      [value](Value& slot) { slot.setUnsigned(value); },
                      [value](JsonText& text) { text.number(value); });
    }
    // Written as dump() writes a fraction (2048.0 stays 2048.0), not as the parser's token,
    // which carries the locale's decimal point.
    bool number_float(number_float_t value, const string_t& written) {
        return scalar([value, &written](Dom& dom) { return dom.number_float(value, written); },
                      [](Value& slot) { slot.setOther(); },
                      [value](JsonText& text) { text.json(Json(value)); });
    }
    bool string(string_t& value) {
        return scalar([&value](Dom& dom) { return dom.string(value); },
                      [this, &value](Value& slot) { slot.setText(text(value)); },
                      [&value](JsonText& text) { text.utf8Text(value); });
    }
    bool binary(binary_t&) { return false; } // never in JSON text

    bool start_object(std::size_t size) {
        deeper();
        return open([size](Dom& dom) { return dom.start_object(size); }, true);
    }
    bool start_array(std::size_t size) {
        deeper();
        return open([size](Dom& dom) { return dom.start_array(size); }, false);
    }
    bool end_object() {
        --m_depth;
        return close([](Dom& dom) { return dom.end_object(); }, '}');
    }
    bool end_array() {
        --m_depth;
        return close([](Dom& dom) { return dom.end_array(); }, ']');
    }

    bool key(string_t& name) {
        if (m_payloadDepth > 0) {
            m_payloadText.key(std::string_view(name));
            return true;
        }
        if (m_copy)
            return m_copy->dom.key(name);
        if (m_level == Level::top)
            m_topKey = name;
        else if (m_level == Level::command)
            m_slot = slotFor(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    // An element of the commands' list straight from simdjson, as its events would read it,
    // without them: every string of the events was copied into a std::string first. Only a
    // command of the usual shape (scalars, and a payload object nested no deeper than the
    // reader allows); false for anything else, which the events then read from the start.
    bool command(simdjson::dom::element element) {
        simdjson::dom::object object;
        if (m_level != Level::commands || element.get_object().get(object) != simdjson::SUCCESS)
            return false;
        m_keys.clear();
        m_commandId = std::nullopt;
        m_idempotencyKey = std::nullopt;
        for (const simdjson::dom::key_value_pair member : object) {
            if (!commandValue(slotFor(member.key), member.value))
                return false;
        }
        if (m_commandId)
            m_keys.commandId.setText(commandIdText(*m_commandId));
        endCommand();
        return true;
    }

    // Whether the text of the commands handed over next holds no backslash: none of their
    // texts then holds a character that is written escaped (a quote or a control character
    // stands in a text only escaped), and their payloads' texts are copied as they stand.
    void textsUnescaped(bool unescaped) { m_runUnescaped = unescaped; }

    ~StreamingReader() {
        if (m_pagesAhead)
            m_pagesAhead->withdraw();
    }
    StreamingReader(const StreamingReader&) = delete;
    StreamingReader& operator=(const StreamingReader&) = delete;

    ContinuityCacheDocument take() {
        if (m_pagesAhead)
            m_pagesAhead->withdraw(); // the list is the document's from now on
        ContinuityCacheDocument document = readHead(m_head);
        if (m_commands == Found::missing)
            throw ReadError(QStringLiteral("Continuity cache: \"commands\" is missing"));
        if (m_commands == Found::other)
            throw ReadError(QStringLiteral("Continuity cache: \"commands\" must be a list"));
        if (m_listError)
            throw ReadError(*m_listError);
        document.commands = std::move(m_list);
        return document;
    }

private:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    enum class Level { start, top, commands, command, done };
    enum class Found { missing, list, other };
    // Where the value after a command's key goes.
    enum class Slot { none, payload, value };

    // A value copied whole while the rest streams past.
    struct Copy {
        explicit Copy(Json& target)
            : dom(target, true) {}
        Dom dom;
        int depth = 0;
    };

    template <class ToDom, class ToSlot, class ToText>
    bool scalar(ToDom&& toDom, ToSlot&& toSlot, ToText&& toText) {
        if (m_payloadDepth > 0) {
            toText(m_payloadText);
            return true;
        }
        if (m_copy)
            return toDom(m_copy->dom);
        switch (m_level) {
        case Level::start:
            throw ReadError(QStringLiteral("Continuity cache: not an object"));
        case Level::top:
            if (m_topKey == "commands") {
                m_commands = Found::other;
                return true;
            }
            return copyScalar(toDom);
        case Level::commands:
            refuseInList(QStringLiteral("Offline command: not an object"));
            return true;
        case Level::command:
            if (m_slot == Slot::payload)
                m_keys.payloadKind.setOther();
            else if (m_slot == Slot::value)
                toSlot(*m_value);
            return true;
        case Level::done:
            break;
        }
        return false;
    }
    template <class ToDom> bool copyScalar(ToDom& toDom) {
        Copy copy(m_head[m_topKey]);
        return toDom(copy.dom);
    }

    template <class ToDom> bool open(ToDom&& toDom, bool object) {
        if (m_payloadDepth > 0) {
            ++m_payloadDepth;
            m_payloadText.open(object ? '{' : '[');
            return true;
        }
        if (m_copy) {
            ++m_copy->depth;
            return toDom(m_copy->dom);
        }
        switch (m_level) {
        case Level::start:
            if (!object)
                throw ReadError(QStringLiteral("Continuity cache: not an object"));
            m_level = Level::top;
            return true;
        case Level::top:
            if (m_topKey == "commands") {
                if (object) {
                    m_commands = Found::other;
                    return startCopy(m_ignored, toDom);
                }
                m_commands = Found::list;
                m_list.clear();
                m_list.reserve(m_expectedCommands);
                m_listReady = 0;
                offerList(0);
                m_listError.reset();
                m_level = Level::commands;
                return true;
            }
            return startCopy(m_head[m_topKey], toDom);
        case Level::commands:
            if (!object) {
                refuseInList(QStringLiteral("Offline command: not an object"));
                return startCopy(m_ignored, toDom);
            }
            m_keys.clear();
            m_slot = Slot::none;
            m_level = Level::command;
            return true;
        case Level::command:
            if (m_slot == Slot::payload && object) {
                // Kept as its compact text, which the save writes back as it stands.
                m_keys.payloadKind.kind = Value::Kind::object;
                m_payloadText.reset();
                m_payloadText.open('{');
                m_payloadDepth = 1;
                return true;
            }
            if (m_slot == Slot::payload)
                m_keys.payloadKind.setOther();
            else if (m_slot == Slot::value)
                m_value->setOther();
            return startCopy(m_ignored, toDom);
        case Level::done:
            break;
        }
        return false;
    }

    template <class ToDom> bool close(ToDom&& toDom, char bracket) {
        if (m_payloadDepth > 0) {
            m_payloadText.close(bracket);
            if (--m_payloadDepth == 0)
                m_keys.payload = CommandPayload::fromCompactText(QByteArray(
                    m_payloadText.view().data(), qsizetype(m_payloadText.view().size())));
            return true;
        }
        if (m_copy) {
            const bool fine = toDom(m_copy->dom);
            if (--m_copy->depth == 0)
                m_copy.reset();
            return fine;
        }
        switch (m_level) {
        case Level::top:
            m_level = Level::done;
            return true;
        case Level::commands:
            m_level = Level::top;
            return true;
        case Level::command:
            m_level = Level::commands;
            endCommand();
            return true;
        case Level::start:
        case Level::done:
            break;
        }
        return false;
    }

    template <class ToDom> bool startCopy(Json& target, ToDom& toDom) {
        target = Json();
        m_copy.emplace(target);
        m_copy->depth = 1;
        return toDom(m_copy->dom);
    }

    void endCommand() {
        if (m_listError)
            return;
        try {
            append(OfflineCommand::fromKeys(std::move(m_keys)));
        } catch (const ReadError& error) {
            m_listError = QString::fromUtf8(error.what());
        }
    }

    // A command's value as scalar() and open() take it at Level::command; false for a list,
    // or an object that is not the payload.
    bool commandValue(Slot slot, simdjson::dom::element value) {
        using Type = simdjson::dom::element_type;
        const Type type = value.type();
        if (type == Type::ARRAY || (type == Type::OBJECT && slot != Slot::payload))
            return false;
        if (type == Type::OBJECT) {
            m_keys.payloadKind.kind = Value::Kind::object;
            m_payloadText.reset();
            // The payload is one level below the command, two below the list.
            if (!payloadValue(value, m_depth + 2))
                return false;
            m_keys.payload = CommandPayload::fromCompactText(m_payloadTexts.text(QByteArrayView(
                m_payloadText.view().data(), qsizetype(m_payloadText.view().size()))));
            return true;
        }
        if (slot == Slot::payload) {
            m_keys.payloadKind.setOther();
            return true;
        }
        if (slot != Slot::value)
            return true;
        // A later value of the key counts, whatever it is.
        if (m_value == &m_keys.commandId)
            m_commandId = std::nullopt;
        else if (m_value == &m_keys.idempotencyKey)
            m_idempotencyKey = std::nullopt;
        switch (type) {
        case Type::STRING:
            if (m_value == &m_keys.commandId)
                m_commandId = value.get_string().value_unsafe(); // made once the key is known
            else if (m_value == &m_keys.occurredAt)
                occurredAt(value.get_string().value_unsafe());
            else if (m_value == &m_keys.idempotencyKey)
                m_value->setText(
                    blockText(*(m_idempotencyKey = value.get_string().value_unsafe())));
            else
                m_value->setText(text(value.get_string().value_unsafe()));
            break;
        case Type::INT64:
            m_value->setInteger(value.get_int64().value_unsafe());
            break;
        case Type::UINT64:
            m_value->setUnsigned(value.get_uint64().value_unsafe());
            break;
        case Type::NULL_VALUE:
            m_value->setNull();
            break;
        default:
            m_value->setOther();
            break;
        }
        return true;
    }

    // A payload's value written into its text as its events write it, at depth; false for
    // one nested so deep that deeper() might refuse it.
    bool payloadValue(simdjson::dom::element value, int depth) {
        using Type = simdjson::dom::element_type;
        switch (value.type()) {
        case Type::OBJECT: {
            if (depth >= maxJsonDepth)
                return false;
            const simdjson::dom::object object = value.get_object().value_unsafe();
            m_payloadText.open('{');
            for (const simdjson::dom::key_value_pair member : object) {
                m_payloadText.key(member.key, m_runUnescaped);
                if (!payloadValue(member.value, depth + 1))
                    return false;
            }
            m_payloadText.close('}');
            return true;
        }
        case Type::ARRAY: {
            if (depth >= maxJsonDepth)
                return false;
            const simdjson::dom::array array = value.get_array().value_unsafe();
            m_payloadText.open('[');
            for (const simdjson::dom::element element : array) {
                if (!payloadValue(element, depth + 1))
                    return false;
            }
            m_payloadText.close(']');
            return true;
        }
        case Type::STRING:
            m_payloadText.utf8Text(value.get_string().value_unsafe(), m_runUnescaped);
            return true;
        case Type::INT64:
            m_payloadText.number(value.get_int64().value_unsafe());
            return true;
        case Type::UINT64:
            m_payloadText.number(value.get_uint64().value_unsafe());
            return true;
        case Type::DOUBLE:
            m_payloadText.json(Json(value.get_double().value_unsafe()));
            return true;
        case Type::BOOL:
            m_payloadText.scalar(value.get_bool().value_unsafe() ? "true" : "false");
            return true;
        case Type::NULL_VALUE:
            m_payloadText.scalar("null");
            return true;
        }
        return false;
    }

    // The list's memory is mostly fresh pages (some 200 bytes a command): made ready a window
    // at a time ahead of the commands rather than page by page as they come.
    // Where another thread helps, it makes them ready ahead of the commands, and only what it
    // has not reached is made ready here.
    void append(OfflineCommand&& command) {
        const bool moves = m_list.size() == m_list.capacity();
        if (moves && m_pagesAhead)
            m_pagesAhead->withdraw(); // the list is about to move to memory of its own
        m_list.append(std::move(command));
        const std::size_t used = std::size_t(m_list.size()) * sizeof(OfflineCommand);
        if (moves)
            offerList(used);
        else if (m_pagesAhead)
            m_pagesAhead->filled(used);
        if (used < m_listReady)
            return;
        const std::size_t capacity = std::size_t(m_list.capacity()) * sizeof(OfflineCommand);
        m_listReady = std::min(capacity, used + listWindowBytes);
        const std::size_t from = std::max(used, m_pagesAhead ? m_pagesAhead->ready() : 0);
        if (m_listReady > from)
            prepareFreshPages(reinterpret_cast<char*>(m_list.data()) + from, m_listReady - from);
    }

    // The list's memory, of which the first used bytes are filled, offered to the helping
    // thread.
    void offerList(std::size_t used) {
        if (m_pagesAhead && m_list.capacity() > 0)
            m_pagesAhead->offer(reinterpret_cast<char*>(m_list.data()),
                                std::size_t(m_list.capacity()) * sizeof(OfflineCommand), used);
    }
    static constexpr std::size_t listWindowBytes = 512 * 1024;
    // Less than a command's text with its keys, two UUIDs and a time: the list is rarely grown.
    static constexpr std::size_t leastBytesPerCommand = 256;
    static constexpr std::size_t mostCommandsReserved = 1 << 17;

    // The values copied whole are copied and compared recursively later: their depth is bounded.
    void deeper() {
        if (++m_depth > maxJsonDepth)
            throw ReadError(QStringLiteral("Continuity cache: nested too deeply"));
    }

    // A later "commands" key may still replace this list, as it would in a JSON value.
    void refuseInList(const QString& why) {
        if (!m_listError)
            m_listError = why;
    }

    Slot slotFor(std::string_view name) {
        if (name == std::string_view("payload"))
            return Slot::payload;
        m_value = m_keys.find(name);
        m_repeat = m_value == &m_keys.commandType    ? &m_lastTexts[0]
                   : m_value == &m_keys.resourceType ? &m_lastTexts[1]
                   : m_value == &m_keys.resourceId   ? &m_lastTexts[2]
                   : m_value == &m_keys.state        ? &m_lastTexts[3]
                                                     : nullptr;
        return m_value ? Slot::value : Slot::none;
    }

    // Types, resources and states repeat from command to command: one shared text each, so
    // that thousands of commands do not hold thousands of copies. Most often a key holds what
    // it held in the command before, which is looked at first.
    QString text(std::string_view value) {
        if (!m_repeat)
            return toQString(value);
        if (m_repeat->first == value)
            return m_repeat->second;
        const auto known = m_texts.find(value);
        QString read = known != m_texts.end() ? known->second : toQString(value);
        if (known == m_texts.end() && m_texts.size() < maxSharedTexts)
            m_texts.emplace(value, read);
        m_repeat->first = value;
        m_repeat->second = read;
        return read;
    }

    // A time as the client writes it is read straight from its bytes, without a text made
    // for it (and a QDateTime parsed from that) for each of thousands of commands.
    void occurredAt(std::string_view value) {
        m_keys.occurredAtTime = parseIsoWrittenForm(value);
        m_keys.occurredAt.setText(m_keys.occurredAtTime ? QString() : toQString(value));
    }

    // Eight bytes at a time: a load looks at every id and key.
    static bool isAscii(std::string_view text) {
        std::uint64_t high = 0;
        std::size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            high |= word;
        }
        for (; i < text.size(); ++i)
            high |= static_cast<unsigned char>(text[i]);
        return (high & 0x8080808080808080u) == 0;
    }

    // A command's own text in the blocks of the load's texts: an ASCII text (ids and keys are)
    // straight from its bytes, any other through the decoder first.
    QString blockText(std::string_view value) {
        if (!isAscii(value))
            return m_commandTexts.text(toQString(value));
        return m_commandTexts.latin1(QByteArrayView(value.data(), qsizetype(value.size())));
    }
    // The usual command id is its idempotency key's tail ("offline:" and the id): the two
    // share one text.
    // Told apart by their bytes, which the key's text was made from.
    QString commandIdText(std::string_view id) {
        constexpr std::string_view prefix = "offline:";
        if (m_idempotencyKey && m_idempotencyKey->size() == prefix.size() + id.size() &&
            m_idempotencyKey->substr(0, prefix.size()) == prefix &&
            m_idempotencyKey->substr(prefix.size()) == id && isAscii(id))
            return StringBlocks::tail(m_keys.idempotencyKey.text, qsizetype(prefix.size()));
        return blockText(id);
    }

    Level m_level = Level::start;
    int m_depth = 0;
    Json m_head = Json::object();
    std::string m_topKey;
    Found m_commands = Found::missing;
    qsizetype m_expectedCommands = 0;
    QList<OfflineCommand> m_list;
    std::size_t m_listReady = 0; // bytes of the list's memory made ready
    FreshPagesAhead* m_pagesAhead = nullptr;
    std::optional<QString> m_listError;
    OfflineCommandKeys m_keys;
    Slot m_slot = Slot::none;
    Value* m_value = nullptr;
    std::pair<std::string, QString>* m_repeat = nullptr; // the last text of this key
    std::array<std::pair<std::string, QString>, 4> m_lastTexts;
    static constexpr std::size_t maxSharedTexts = 1024;
    // Looked up by the parser's view of a text, without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    std::unordered_map<std::string, QString, TextHash, std::equal_to<>> m_texts;
    Json m_ignored;
    std::optional<Copy> m_copy;
    // The commands' ids, keys and payloads: a few large blocks rather than three allocations a
    // command, each a first-touched page or two of the cache thread's memory.
    StringBlocks m_commandTexts;
    ByteBlocks m_payloadTexts;
    std::optional<std::string_view> m_commandId;      // of the command being read directly
    std::optional<std::string_view> m_idempotencyKey; // its text, when its last value is one
    bool m_runUnescaped = false;                      // see textsUnescaped()
    // The payload being read, as text; its memory serves every command.
    int m_payloadDepth = 0;
    std::string m_payloadBuffer;
    JsonText m_payloadText{m_payloadBuffer, 1024};
};

// The text as the parser reads it, one piece at a time, as next hands them over.
class PieceStream : public std::streambuf {
public:
    explicit PieceStream(const std::function<QByteArrayView()>& next)
        : m_next(next) {}

protected:
    int_type underflow() override {
        const QByteArrayView piece = m_next();
        if (piece.isEmpty())
            return traits_type::eof();
        // Only read from: the parser never writes back.
        char* begin = const_cast<char*>(piece.data());
        setg(begin, begin, begin + piece.size());
        return traits_type::to_int_type(*begin);
    }

private:
    const std::function<QByteArrayView()>& m_next;
};

// The same events from simdjson, which reads the text several times faster than nlohmann's
// lexer, a few commands at a time so that its memory stays a few pieces' worth: the head up
// to the commands' list, the list in runs of whole commands cut at its commas, then the rest.
// Gives up (none) on any text it is not sure to read exactly as nlohmann would, and on every
// failure: the caller then reads the text again the former way, which decides the outcome.
class ChunkedReader {
public:
    ChunkedReader(const std::function<QByteArrayView()>& next, std::size_t textBytes,
                  ParserPagesAhead* pagesAhead = nullptr)
        : m_next(next)
        , m_reader(textBytes, pagesAhead) {
        // Room for every usual run at once: a parser that grows takes fresh memory each time.
        if (m_parser.allocate(2 * runBytes) != simdjson::SUCCESS)
            throw std::bad_alloc();
        m_run.reserve(2 * runBytes + simdjson::SIMDJSON_PADDING);
    }

    std::optional<ContinuityCacheDocument> read() {
        try {
            if (!readHead() || !readCommands() || !readTail())
                return std::nullopt;
            return m_reader.take();
        } catch (const ReadError&) {
            return std::nullopt;
        }
    }

private:
    // A run of commands this long is parsed at once.
    static constexpr std::size_t runBytes = 16 * 1024;

    // Appends the next piece; false at the end of the text.
    bool more() {
        const QByteArrayView piece = m_next();
        if (piece.isEmpty())
            return false;
        m_text.append(piece.data(), std::size_t(piece.size()));
        return true;
    }

    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // The first character at or after at that is not blank, reading more as needed; none at
    // the end of the text.
    std::optional<std::size_t> skipBlanks(std::size_t at) {
        for (;;) {
            while (at < m_text.size() && blank(m_text[at]))
                ++at;
            if (at < m_text.size())
                return at;
            if (!more())
                return std::nullopt;
        }
    }

    // The position of the quote that closes the text opened at quote, reading more as needed.
    std::optional<std::size_t> closingQuote(std::size_t quote) {
        std::size_t from = quote + 1;
        for (;;) {
            const std::size_t found = m_text.find('"', from);
            if (found == std::string::npos) {
                from = m_text.size();
                if (!more())
                    return std::nullopt;
                continue;
            }
            std::size_t backslashes = 0;
            while (found - backslashes > quote + 1 && m_text[found - backslashes - 1] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                return found;
            from = found + 1;
        }
    }

    simdjson::dom::element parse(std::string_view prefix, std::size_t from, std::size_t to,
                                 std::string_view suffix, bool& fine) {
        m_run.assign(prefix);
        m_run.append(m_text, from, to - from);
        m_run.append(suffix);
        const std::size_t size = m_run.size();
        m_run.append(simdjson::SIMDJSON_PADDING, ' ');
        simdjson::dom::element root;
        fine = m_parser.parse(m_run.data(), size, false).get(root) == simdjson::SUCCESS;
        return root;
    }

    // The elements from from to end as a list. Where a character stands either side (the
    // commas or brackets around them) and the text goes on beyond simdjson's padding, they are
    // parsed where they are, those two characters made the list's brackets for the while,
    // rather than copied first: simdjson copies every text it keeps.
    simdjson::dom::element parseRun(std::size_t from, std::size_t end, bool& fine) {
        if (from == 0 || end >= m_text.size() || m_text.size() - end <= simdjson::SIMDJSON_PADDING)
            return parse("[", from, end, "]", fine);
        const char before = std::exchange(m_text[from - 1], '[');
        const char after = std::exchange(m_text[end], ']');
        simdjson::dom::element root;
        fine = m_parser.parse(m_text.data() + from - 1, end - from + 2, false).get(root) ==
               simdjson::SUCCESS;
        m_text[from - 1] = before;
        m_text[end] = after;
        return root;
    }

    // One character outside the texts, or a whole text ('"' from start to end).
    struct Token {
        char first;
        std::size_t start;
        std::size_t end;
    };

    // The token at at, reading more as needed; none at the end of the text.
    std::optional<Token> token(std::size_t at) {
        if (at >= m_text.size() && !more())
            return std::nullopt;
        const char c = m_text[at];
        if (c != '"')
            return Token{c, at, at + 1};
        const std::optional<std::size_t> close = closingQuote(at);
        if (!close)
            return std::nullopt;
        return Token{c, at, *close + 1};
    }

    // Up to the '[' that opens the value of the top-level "commands": every member before it
    // handed over, then the list opened.
    bool readHead() {
        const std::optional<std::size_t> open = skipBlanks(0);
        if (!open || m_text[*open] != '{')
            return false;
        std::size_t at = *open + 1;
        int depth = 1;
        for (;;) {
            const std::optional<Token> next = token(at);
            if (!next)
                return false;
            at = next->end;
            if (next->first == '"') {
                if (depth != 1 ||
                    m_text.compare(next->start, at - next->start, "\"commands\"") != 0)
                    continue;
                const std::optional<std::size_t> colon = skipBlanks(at);
                if (!colon || m_text[*colon] != ':')
                    continue;
                const std::optional<std::size_t> value = skipBlanks(*colon + 1);
                if (!value || m_text[*value] != '[')
                    return false;
                return sendHead(*value + 1);
            }
            if (next->first == '{' || next->first == '[')
                ++depth;
            else if (next->first == '}' || next->first == ']')
                --depth;
            if (depth <= 0)
                return false;
        }
    }

    bool sendHead(std::size_t listStart) {
        if (jsonevents::holdsMinusZero(std::string_view(m_text).substr(0, listStart)))
            return false;
        bool fine = false;
        const simdjson::dom::element root = parse({}, 0, listStart, "]}", fine);
        simdjson::dom::object head;
        if (!fine || root.get_object().get(head) != simdjson::SUCCESS)
            return false;
        const std::size_t members = head.size();
        std::size_t index = 0;
        if (!m_reader.start_object(std::size_t(-1)))
            return false;
        for (const simdjson::dom::key_value_pair member : head) {
            if (++index < members) {
                if (!m_events.key(member.key) || !m_events.value(member.value))
                    return false;
                continue;
            }
            simdjson::dom::array list;
            if (member.key != "commands" ||
                member.value.get_array().get(list) != simdjson::SUCCESS || list.size() != 0)
                return false;
            if (!m_events.key(member.key) || !m_reader.start_array(std::size_t(-1)))
                return false;
        }
        m_text.erase(0, listStart);
        return true;
    }

    // The list's elements, a run of them at a time, up to and with its ']'.
    bool readCommands() {
        std::size_t from = 0; // where the run starts
        std::size_t at = 0;
        int depth = 0;
        bool cut = false; // a run was handed over before this one
        for (;;) {
            if (at == from) {
                // At the start of a run: the likely end of one found at once, token by token
                // only where that does not parse.
                const Guess guess = sendGuessedRun(from);
                if (guess == Guess::refused)
                    return false;
                if (guess == Guess::sent) {
                    cut = true;
                    if (m_text.size() - from < from) {
                        // The comma before stays, for parseRun.
                        m_text.erase(0, from - 1);
                        from = 1;
                    }
                    at = from;
                    continue;
                }
            }
            const std::optional<Token> next = token(at);
            if (!next)
                return false;
            at = next->end;
            const char c = next->first;
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth < 0) {
                    if (c != ']' || !sendRun(from, next->start, !cut))
                        return false;
                    m_text.erase(0, at);
                    return m_reader.end_array();
                }
            } else if (c == ',' && depth == 0 && next->start - from >= runBytes) {
                if (!sendRun(from, next->start, false))
                    return false;
                from = at;
                cut = true;
                // Dropped once it outweighs what is left, so that no text is moved twice; the
                // comma before stays, for parseRun.
                if (m_text.size() - from < from) {
                    m_text.erase(0, from - 1);
                    from = 1;
                    at = 1;
                }
            }
        }
    }

    enum class Guess { none, sent, refused };

    // A run from from (where an element starts) to the first "},{" a run's length on, handed
    // over when it parses, from then moved past its comma. Reading every token to find the
    // list's commas took as long as simdjson's whole parse of them. A "},{" inside a text or
    // deeper than the list never parses: that run would end inside an open text or leave an
    // object open, which simdjson refuses, and the tokens then decide (none).
    Guess sendGuessedRun(std::size_t& from) {
        while (m_text.size() < from + 2 * runBytes && more()) {
        }
        const std::size_t end = m_text.find("},{", from + runBytes);
        if (end == std::string::npos)
            return Guess::none;
        bool fine = false;
        const simdjson::dom::element root = parseRun(from, end + 1, fine);
        simdjson::dom::array run;
        if (!fine || root.get_array().get(run) != simdjson::SUCCESS)
            return Guess::none;
        m_reader.textsUnescaped(!holdsBackslash(from, end + 1));
        for (const simdjson::dom::element element : run) {
            if (!m_reader.command(element) && !m_events.value(element))
                return Guess::refused;
        }
        from = end + 2;
        return Guess::sent;
    }

    bool holdsBackslash(std::size_t from, std::size_t end) const {
        return std::string_view(m_text).substr(from, end - from).find('\\') !=
               std::string_view::npos;
    }

    // The elements from from to end; none only when they are the whole list.
    bool sendRun(std::size_t from, std::size_t end, bool wholeList) {
        bool fine = false;
        const simdjson::dom::element root = parseRun(from, end, fine);
        simdjson::dom::array run;
        if (!fine || root.get_array().get(run) != simdjson::SUCCESS)
            return false;
        if (run.size() == 0 && !wholeList)
            return false;
        m_reader.textsUnescaped(!holdsBackslash(from, end));
        for (const simdjson::dom::element element : run) {
            if (!m_reader.command(element) && !m_events.value(element))
                return false;
        }
        return true;
    }

    // The members after the list, and the end of the top-level object.
    bool readTail() {
        while (more()) {
        }
        if (jsonevents::holdsMinusZero(m_text))
            return false;
        const std::optional<std::size_t> first = skipBlanks(0);
        if (!first)
            return false;
        const bool separated = m_text[*first] == ',';
        if (!separated && m_text[*first] != '}')
            return false;
        bool fine = false;
        const simdjson::dom::element root =
            parse("{", separated ? *first + 1 : *first, m_text.size(), {}, fine);
        simdjson::dom::object tail;
        if (!fine || root.get_object().get(tail) != simdjson::SUCCESS)
            return false;
        if (separated && tail.size() == 0)
            return false;
        return m_events.members(tail) && m_reader.end_object();
    }

    const std::function<QByteArrayView()>& m_next;
    StreamingReader m_reader;
    jsonevents::Sender<StreamingReader> m_events{m_reader};
    simdjson::dom::parser m_parser;
    std::string m_text; // read and not yet handed over
    std::string m_run;  // what simdjson parses, padded as it asks
};

// The sealed file opened a piece at a time: a load touches a few pieces' memory, not the
// whole file's.
struct SealedPieces {
    SealedPieces(QIODevice& file, const ContinuityCacheCipher& cipher)
        : file(file)
        , opening(cipher.key()) {}

    // Appends the next plaintext that is not empty to out; nothing once the text has been
    // read and verified.
    void readNext(QByteArray& out) {
        while (out.isEmpty() && !verified) {
            const qint64 read = file.read(sealed.data(), sealed.size());
            if (read < 0)
                throw ReadError(QStringLiteral("Continuity cache: unreadable"));
            const bool fine = read > 0 ? opening.add(QByteArrayView(sealed.constData(), read), out)
                                       : (verified = opening.finish(out));
            if (!fine)
                throw ReadError(QStringLiteral("Continuity cache: not sealed under the key"));
        }
    }

    static constexpr qsizetype sealedPieceBytes = 64 * 1024;
    QIODevice& file;
    ContinuityCacheCipher::Opening opening;
    QByteArray sealed{sealedPieceBytes, Qt::Uninitialized};
    QByteArray plaintext;
    bool verified = false;
};

// The sealed file read, decoded and decrypted on a thread of its own a few pieces ahead of
// the parser, which meanwhile reads the pieces before: a load takes about as long as its
// parse, not the parse and the decryption one after the other. The pieces come in their
// order, and a failure where reading failed.
class OpeningAhead {
public:
    OpeningAhead(QIODevice& file, const ContinuityCacheCipher& cipher)
        : m_pieces(file, cipher)
        , m_thread([this] { run(); }) {}
    // Ends the reading, wherever it is; the file is the caller's again.
    ~OpeningAhead() {
        m_queue.stop();
        m_thread.join();
    }
    OpeningAhead(const OpeningAhead&) = delete;
    OpeningAhead& operator=(const OpeningAhead&) = delete;

    // The next piece of plaintext, valid until the next call; empty at the end.
    QByteArrayView next() {
        if (m_given)
            m_queue.recycle(std::move(*std::exchange(m_given, std::nullopt)));
        m_given = m_queue.take();
        return m_given ? QByteArrayView(*m_given) : QByteArrayView();
    }

    // Whether the whole text has been read and verified.
    bool verified() { return m_queue.endedWell(); }

    // The parser's fresh memory, which this thread makes ready between its pieces.
    ParserPagesAhead* pagesAhead() { return &m_pagesAhead; }

private:
    void run() {
        try {
            for (;;) {
                QByteArray piece = m_queue.emptyPiece();
                m_pieces.readNext(piece);
                if (piece.isEmpty())
                    break; // read and verified
                if (!m_queue.give(std::move(piece)))
                    return;
                m_pagesAhead.help();
            }
            m_queue.end();
        } catch (...) {
            m_queue.end(std::current_exception());
        }
    }

    SealedPieces m_pieces; // the reading thread's alone
    PieceQueue m_queue{4};
    ParserPagesAhead m_pagesAhead;
    std::optional<QByteArray> m_given;
    std::thread m_thread; // last: it starts once everything else is made
};

} // namespace

QString cacheTimeText(const QDateTime& time) {
    if (time.timeSpec() == Qt::UTC)
        return isoUtc(time);
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QByteArray compactJson(const Json& value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray replayRequestText(const QString& offlineAuthorization, const QString& deviceId,
                             const QList<OfflineCommand>& commands) {
    std::string text;
    JsonText out(text, 128 + std::size_t(commands.size()) * expectedBytesPerCommand);
    out.open('{');
    out.key("offlineAuthorization").text(offlineAuthorization);
    out.key("deviceId").text(deviceId);
    out.key("commands").open('[');
    for (const OfflineCommand& command : commands)
        writeCommand(out, command);
    out.close(']');
    out.close('}');
    out.finish();
    return QByteArray::fromStdString(text);
}

Json ContinuityCacheDocument::toJson() const {
    Json json = Json::object();
    identity.writeTo(json);
    json["lastSyncAt"] = lastSyncAt ? Json(toStd(cacheTimeText(*lastSyncAt))) : Json(nullptr);
    Json list = Json::array();
    for (const OfflineCommand& command : commands)
        list.push_back(command.toJson());
    json["commands"] = std::move(list);
    json["snapshot"] = snapshot ? *snapshot : Json(nullptr);
    if (!commandIdentities.empty()) {
        Json owners = Json::object();
        for (const auto& [commandId, owner] : commandIdentities) {
            Json entry = Json::object();
            owner.writeTo(entry);
            owners[toStd(commandId)] = std::move(entry);
        }
        json["commandIdentities"] = std::move(owners);
    }
    return json;
}

QByteArray ContinuityCacheDocument::toBytes() const {
    std::string text;
    JsonText out(text, 256 + std::size_t(commands.size()) * expectedBytesPerCommand);
    writeHead(out, identity, lastSyncAt);
    for (const OfflineCommand& command : commands)
        writeCommand(out, command);
    out.close(']');
    out.key("snapshot");
    if (snapshot)
        out.json(*snapshot);
    else
        out.raw("null").next();
    if (!commandIdentities.empty()) {
        out.key("commandIdentities").open('{');
        for (const auto& [commandId, owner] : commandIdentities) {
            out.key(commandId).open('{');
            writeIdentity(out, owner);
            out.close('}');
        }
        out.close('}');
    }
    out.close('}');
    out.finish();
    return QByteArray::fromStdString(text);
}

QByteArray ContinuityCacheContent::toBytes() const {
    return QByteArray::fromStdString(toText());
}

std::string ContinuityCacheContent::toText() const {
    std::string text;
    writeText(text);
    return text;
}

void ContinuityCacheContent::writeText(std::string& text) const {
    qsizetype count = commands.size();
    for (const FiledCommands& group : others)
        count += group.commands.size();
    JsonText out(text, 256 + std::size_t(count) * expectedBytesPerCommand +
                           std::size_t(snapshotText ? snapshotText->size() : 0));
    writeContent(*this, out);
}

void ContinuityCacheContent::writePieces(const std::function<void(QByteArrayView)>& sink) const {
    std::string text;
    JsonText out(text, JsonText::pieceBytes + 4 * expectedBytesPerCommand, &sink);
    writeContent(*this, out);
    out.spill(true);
}

bool ContinuityCacheContent::writeSealed(ContinuityCacheFile& file,
                                         const ContinuityCacheCipher& cipher,
                                         QString* error) const {
    return file.write(
        [&](const ContinuityCacheFile::Append& append) {
            ContinuityCacheCipher::Sealing sealing(cipher.key(), append);
            writePieces([&sealing](QByteArrayView piece) { sealing.add(piece); });
            return sealing.finish();
        },
        error);
}

CacheIdentity ContinuityCacheDocument::identityOf(const Json& plaintext) {
    if (!plaintext.is_object())
        throw ReadError(QStringLiteral("Continuity cache: not an object"));
    return CacheIdentity::readFrom(plaintext);
}

ContinuityCacheDocument ContinuityCacheDocument::fromJson(const Json& plaintext) {
    ContinuityCacheDocument document = readHead(plaintext);
    const Json& commands = documentMember(plaintext, "commands");
    if (!commands.is_array())
        throw ReadError(QStringLiteral("Continuity cache: \"commands\" must be a list"));
    document.commands.reserve(qsizetype(commands.size()));
    for (const Json& command : commands)
        document.commands.append(OfflineCommand::fromJson(command));
    return document;
}

ContinuityCacheDocument ContinuityCacheDocument::fromBytes(QByteArrayView plaintext) {
    bool given = false;
    const std::function<QByteArrayView()> once = [&]() {
        return std::exchange(given, true) ? QByteArrayView() : plaintext;
    };
    if (std::optional<ContinuityCacheDocument> read =
            ChunkedReader(once, std::size_t(plaintext.size())).read())
        return std::move(*read);
    given = false;
    return fromPieces(once);
}

ContinuityCacheDocument
ContinuityCacheDocument::fromPieces(const std::function<QByteArrayView()>& next) {
    PieceStream pieces(next);
    std::istream in(&pieces);
    StreamingReader reader;
    if (!Json::sax_parse(in, &reader))
        throw ReadError(QStringLiteral("Continuity cache: not JSON"));
    return reader.take();
}

ContinuityCacheDocument ContinuityCacheDocument::readSealed(QIODevice& file,
                                                            const ContinuityCacheCipher& cipher) {
    const qint64 start = file.pos();
    if (!file.isSequential()) {
        // A failure is read again the former way, where it counts.
        // Base64 holds three bytes in four characters.
        const std::size_t textBytes = std::size_t(std::max<qint64>(file.size() - start, 0)) / 4 * 3;
        try {
            OpeningAhead ahead(file, cipher);
            const std::function<QByteArrayView()> next = [&ahead] { return ahead.next(); };
            std::optional<ContinuityCacheDocument> read =
                ChunkedReader(next, textBytes, ahead.pagesAhead()).read();
            if (read && ahead.verified())
                return std::move(*read);
        } catch (const std::system_error&) {
            // No thread to read ahead with: the former way reads alone below.
        }
        if (!file.seek(start))
            throw ReadError(QStringLiteral("Continuity cache: unreadable"));
    }
    SealedPieces pieces(file, cipher);
    const std::function<QByteArrayView()> next = [&pieces]() -> QByteArrayView {
        pieces.plaintext.resize(0); // keeps its memory
        pieces.readNext(pieces.plaintext);
        return pieces.plaintext;
    };
    ContinuityCacheDocument document = fromPieces(next);
    // The parser reads to the end of the text, so only a verified text gets this far.
    if (!pieces.verified)
        throw ReadError(QStringLiteral("Continuity cache: not sealed under the key"));
    return document;
}

} // namespace kiv
