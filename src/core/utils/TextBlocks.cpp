#include "core/utils/TextBlocks.h"

#include "core/utils/FreshPages.h"

#include <algorithm>

namespace kiv {

template <class String>
typename TextBlocks<String>::Char* TextBlocks<String>::room(qsizetype size) {
    if (m_block.isMutable() && m_used + size + 1 <= m_block.constAllocatedCapacity())
        return m_block.data() + m_used;
    // What is left of the block before stays unused; a text longer than a block gets its own.
    const qsizetype chars = std::max(m_nextBlockChars, size + 1);
    auto [header, data] = QTypedArrayData<Char>::allocate(chars);
    if (!header)
        qBadAlloc();
    prepareFreshPages(data, size_t(chars) * sizeof(Char));
    m_block = typename String::DataPointer(header, data, 0);
    m_used = 0;
    m_nextBlockChars = std::min(m_nextBlockChars * 2, largestBlockChars);
    return data;
}

template class TextBlocks<QString>;
template class TextBlocks<QByteArray>;

} // namespace kiv
