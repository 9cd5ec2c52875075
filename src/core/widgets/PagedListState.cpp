/*
 * Keeps a paged list's position, page size and selected ids, and ends each setter here with the
 * render callback. That callback is meant to call takePage, which clamps the page and records its
 * ids, then showOn, which reads what takePage left behind. Reversed, the pager would show the
 * previous list's page count.
 */
#include "core/widgets/PagedListState.h"

#include "core/widgets/ListPageFrame.h"
#include "core/widgets/PageSelection.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/TablePaging.h"
#include "core/widgets/WidgetCallback.h"

#include <QScrollBar>

#include <algorithm>

namespace kiv {

// render is called without a test for empty, and an empty std::function throws when called.
PagedListState::PagedListState(int rowsPerPage, std::function<void()> render, QObject* parent)
    : QObject(parent)
    , m_render(std::move(render))
    , m_rowsPerPage(std::max(1, rowsPerPage)) {}

int PagedListState::pageCount() const {
    return TablePaging::pageCountFor(m_rowCount, m_rowsPerPage);
}

TablePaging PagedListState::clampTo(int rowCount) {
    m_rowCount = rowCount;
    const TablePaging paging = TablePaging(m_pageIndex, m_rowsPerPage).clampedTo(rowCount);
    m_pageIndex = paging.pageIndex();
    return paging;
}

void PagedListState::setPage(int pageIndex) {
    // Kept unclamped here; takePage pulls it into range during the render, when the row count is
    // known.
    m_pageIndex = pageIndex;
    m_render();
}

void PagedListState::setRowsPerPage(int rows) {
    m_rowsPerPage = std::max(1, rows);
    // The same index means other rows at another size: index 3 starts at row 75 with 25 per page,
    // but at row 300 with 100.
    m_pageIndex = 0;
    m_render();
}

void PagedListState::setRowSelected(const QString& id, bool selected) {
    m_selected = PageSelection::withRow(std::move(m_selected), id, selected);
    m_render();
}

void PagedListState::setPageSelected(bool selected) {
    m_selected = PageSelection::withPage(std::move(m_selected), m_pageIds, selected);
    m_render();
}

void PagedListState::clearSelection() {
    m_selected.clear();
    m_render();
}

void PagedListState::showOn(StickyTableView* table, TablePagination* pager) const {
    table->setAllSelected(PageSelection::allSelected(m_pageIds, m_selected));
    table->refreshSelection();
    pager->setState(m_pageIndex, pageCount(), m_rowsPerPage, selectedCount());
}

void PagedListState::placeInFrame(ListPageFrame* frame, StickyTableView* table) {
    frame->setBody(table);
    // The lambda keeps a bare pointer, so table must live as long as the pager can still signal
    // this object.
    bindPager(frame->pager(), [table] { table->verticalScrollBar()->setValue(0); });
}

void PagedListState::bindPager(TablePagination* pager, std::function<void()> afterChoice) {
    connect(pager, &TablePagination::pageChanged, this, [this, afterChoice](int page) {
        setPage(page);
        invokeWidgetCallback(afterChoice);
    });
    connect(pager, &TablePagination::pageSizeChanged, this, [this, afterChoice](int size) {
        setRowsPerPage(size);
        invokeWidgetCallback(afterChoice);
    });
}

} // namespace kiv
