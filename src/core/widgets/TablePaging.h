#pragma once

#include <QList>

namespace kiv {

// The page of a paged list that a screen shows: a 0-based page index and the rows per page.
// Screens keep one as view state and clamp it to the list at every rebuild.
class TablePaging {
public:
    static constexpr int defaultPageSize = 10;
    static QList<int> pageSizeOptions() { return {10, 25, 50, 100}; }

    TablePaging() = default;
    TablePaging(int pageIndex, int pageSize);

    int pageIndex() const { return m_pageIndex; }
    int pageSize() const { return m_pageSize; }

    // Rows divided by the page size, rounded up; 1 for an empty list.
    static int pageCountFor(int rowCount, int pageSize);
    int pageCount(int rowCount) const { return pageCountFor(rowCount, m_pageSize); }

    // The same size with the index moved into 0 .. pageCount - 1, so an index left behind by
    // a shrinking list falls to the last page.
    TablePaging clampedTo(int rowCount) const;
    TablePaging withPage(int pageIndex) const { return {pageIndex, m_pageSize}; }
    // Another size starts again at the first page.
    TablePaging withPageSize(int pageSize) const { return {0, pageSize}; }

    // Index of the page's first row and one past its last, within rowCount.
    int firstRow(int rowCount) const;
    int endRow(int rowCount) const;

    template <typename T> QList<T> rowsOf(const QList<T>& rows) const {
        const int first = firstRow(int(rows.size()));
        return rows.mid(first, endRow(int(rows.size())) - first);
    }

    bool operator==(const TablePaging&) const = default;

private:
    int m_pageIndex = 0;
    int m_pageSize = defaultPageSize;
};

} // namespace kiv
