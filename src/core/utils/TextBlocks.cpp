#include "core/utils/TextBlocks.h"

#include "core/utils/FreshPages.h"

#include <algorithm>
#include <climits>

namespace kiv {

template <class String> TextBlocks<String>::~TextBlocks() {
    if (m_ahead)
        m_ahead->withdraw(); // before the block offered goes
    dropSpareRefs();
}

template <class String> void TextBlocks<String>::addSpareRefs() {
    m_spareRefs = int(std::min<qsizetype>(m_block.constAllocatedCapacity() / 2, INT_MAX / 2));
    m_block.d_ptr()->ref_.fetchAndAddRelaxed(m_spareRefs);
}

template <class String> void TextBlocks<String>::dropSpareRefs() {
    // The block keeps the reference of its maker, so this never lets it go.
    if (m_spareRefs > 0)
        m_block.d_ptr()->ref_.fetchAndSubOrdered(m_spareRefs);
    m_spareRefs = 0;
}

template <class String>
typename TextBlocks<String>::Char* TextBlocks<String>::room(qsizetype size) {
    if (m_block.isMutable() && m_used + size + 1 <= m_block.constAllocatedCapacity())
        return m_block.data() + m_used;
    // What is left of the block before stays unused; a text longer than a block gets its own.
    dropSpareRefs();
    m_block = newBlock(std::max(m_nextBlockChars, size + 1));
    addSpareRefs();
    m_used = 0;
    m_nextBlockChars = std::min(m_nextBlockChars * 2, largestBlockChars);
    if (m_ahead) {
        // The next block is offered to the helping thread while this one fills; one still
        // offered (this text was too long for it) is let go first.
        if (!m_next.isNull())
            m_ahead->withdraw();
        auto [header, data] = QTypedArrayData<Char>::allocate(m_nextBlockChars);
        if (!header)
            qBadAlloc();
        m_next = typename String::DataPointer(header, data, 0);
        m_ahead->offer(reinterpret_cast<char*>(data), size_t(m_nextBlockChars) * sizeof(Char));
    }
    return m_block.data();
}

template <class String> typename String::DataPointer TextBlocks<String>::newBlock(qsizetype chars) {
    if (!m_next.isNull() && m_next.constAllocatedCapacity() >= chars) {
        // Made ready by the helping thread as far as it has come, the rest here.
        const size_t ready = m_ahead->ready();
        typename String::DataPointer block = std::move(m_next);
        m_next = {};
        const size_t bytes = size_t(block.constAllocatedCapacity()) * sizeof(Char);
        if (ready < bytes)
            prepareFreshPages(reinterpret_cast<char*>(block.data()) + ready, bytes - ready);
        return block;
    }
    auto [header, data] = QTypedArrayData<Char>::allocate(chars);
    if (!header)
        qBadAlloc();
    prepareFreshPages(data, size_t(chars) * sizeof(Char));
    return typename String::DataPointer(header, data, 0);
}

template class TextBlocks<QString>;
template class TextBlocks<QByteArray>;

} // namespace kiv
