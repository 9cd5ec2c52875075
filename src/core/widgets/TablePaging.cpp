/*
 * Page arithmetic for a paged list: the constructor raises a negative index to 0 and a size below
 * 1 to 1, so the divisions need no check.
 */
#include "core/widgets/TablePaging.h"

#include <algorithm>

namespace kiv {

TablePaging::TablePaging(int pageIndex, int pageSize)
    : m_pageIndex(qMax(0, pageIndex))
    , m_pageSize(qMax(1, pageSize)) {}

int TablePaging::pageCountFor(int rowCount, int pageSize) {
    const qint64 size = qMax(1, pageSize);
    if (rowCount <= 0)
        return 1;
    // Summed in 64 bits, so a row count near the int limit cannot overflow; 21 rows at 10 give 30
    // / 10 = 3.
    return int((qint64(rowCount) + size - 1) / size);
}

TablePaging TablePaging::clampedTo(int rowCount) const {
    return {std::clamp(m_pageIndex, 0, pageCount(rowCount) - 1), m_pageSize};
}

int TablePaging::firstRow(int rowCount) const {
    return int(std::clamp<qint64>(qint64(m_pageIndex) * m_pageSize, 0, qMax(0, rowCount)));
}

int TablePaging::endRow(int rowCount) const {
    return int(
        std::clamp<qint64>(qint64(m_pageIndex) * m_pageSize + m_pageSize, 0, qMax(0, rowCount)));
}

} // namespace kiv
