#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace kiv {

class FreshPagesAhead;

// Many short texts made at once (the rows of an import, the commands of a loaded cache),
// written one after another into large blocks whose pages are made ready in one call. Each
// text is a QString or QByteArray of its own that holds a reference to its block, so a
// thousand texts cost a few allocations instead of a thousand, and no first-touched page each;
// a block goes when its last text goes (one text kept alone keeps at most 32 KiB). A text changed
// later detaches as any shared text does, or, once it is its block's last holder, grows into the
// block's room.
template <class String> class TextBlocks {
public:
    using Char = std::conditional_t<std::is_same_v<String, QString>, char16_t, char>;
    using View = std::conditional_t<sizeof(Char) == 2, QStringView, QByteArrayView>;

    TextBlocks() = default;
    // The blocks are made ready a block ahead by the thread that helps through ahead, which
    // must outlive the blocks' maker.
    explicit TextBlocks(FreshPagesAhead* ahead)
        : m_ahead(ahead) {}
    ~TextBlocks();
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;

    // The parts one after another as one text. No characters make no block: null, or for a
    // lone part what its toString() gives (null for a null view, else empty).
    String joined(std::initializer_list<View> parts) {
        qsizetype size = 0;
        for (const View part : parts)
            size += part.size();
        if (size == 0)
            return parts.size() == 1 ? copied(*parts.begin()) : String();
        Char* out = room(size);
        Char* at = out;
        for (const View part : parts) {
            if (!part.isEmpty())
                std::memcpy(static_cast<void*>(at), part.data(),
                            size_t(part.size()) * sizeof(Char));
            at += part.size();
        }
        return made(out, size);
    }
    String text(View value) { return joined({value}); }
    // Latin-1 bytes (ASCII among them), each a character, widened straight into the block (a
    // QByteArray takes them as they stand).
    String latin1(QByteArrayView bytes) {
        if constexpr (sizeof(Char) == 1) {
            return text(bytes);
        } else {
            if (bytes.isEmpty())
                return String(QLatin1StringView(bytes));
            Char* out = room(bytes.size());
            const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
            qsizetype i = 0;
            // Eight at a time in the compiler's vector types: a load widens every id and key.
            using EightBytes = unsigned char __attribute__((vector_size(8)));
            using EightUnits = unsigned short __attribute__((vector_size(16)));
            for (; i + 8 <= bytes.size(); i += 8) {
                EightBytes narrow;
                std::memcpy(&narrow, from + i, sizeof narrow);
                const EightUnits wide = __builtin_convertvector(narrow, EightUnits);
                std::memcpy(static_cast<void*>(out + i), &wide, sizeof wide);
            }
            for (; i < bytes.size(); ++i)
                out[i] = Char(from[i]);
            return made(out, bytes.size());
        }
    }

    // The characters of text from `from` on, sharing its memory (and its terminator) when it
    // has a block of its own; a copy otherwise.
    static String tail(const String& text, qsizetype from) {
        String shared = text;
        typename String::DataPointer& data = shared.data_ptr();
        if (!data.isMutable() || from <= 0 || from >= text.size())
            return text.sliced(qBound<qsizetype>(0, from, text.size()));
        data.setBegin(data.data() + from);
        data.size -= from;
        return shared;
    }

private:
    // The size characters written at out as a text of the block.
    String made(Char* out, qsizetype size) {
        // Every text ends as Qt's own do, for readers of utf16() or constData().
        out[size] = Char(0);
        m_used += size + 1;
        // The text takes one of the references the block was given ahead: a reference count
        // changed for every text cost a locked instruction each, which waits for every store
        // before it to reach the cache.
        --m_spareRefs;
        return String(typename String::DataPointer(m_block.d_ptr(), out, size));
    }
    static String copied(View value) {
        if constexpr (sizeof(Char) == 2)
            return value.toString();
        else
            return value.toByteArray();
    }
    // Room for size characters and a terminator in the current block, or in a new one.
    Char* room(qsizetype size);
    // Gives the current block as many references as it can have texts (each takes a character
    // and its terminator at least), or gives back those no text took.
    void addSpareRefs();
    void dropSpareRefs();
    // A new block of chars characters, its pages made ready.
    typename String::DataPointer newBlock(qsizetype chars);

    static constexpr qsizetype firstBlockChars = 2048;
    static constexpr qsizetype largestBlockChars = 16 * 1024;
    typename String::DataPointer m_block;
    qsizetype m_used = 0;
    int m_spareRefs = 0; // the current block's references that no text holds yet
    qsizetype m_nextBlockChars = firstBlockChars;
    FreshPagesAhead* m_ahead = nullptr;
    typename String::DataPointer m_next; // when helped: the block after this one, offered
};

using StringBlocks = TextBlocks<QString>;
using ByteBlocks = TextBlocks<QByteArray>;

extern template class TextBlocks<QString>;
extern template class TextBlocks<QByteArray>;

} // namespace kiv
