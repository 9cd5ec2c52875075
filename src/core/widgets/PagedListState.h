#pragma once

#include "core/widgets/RowMenuKey.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePaging.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace kiv {

class TablePagination;

// The view state of a paged, selectable list page: the page shown, the rows per page and the
// ids selected across pages. It wires the table's checkboxes and the pager to that state and
// asks the page to render after every change, so each page keeps only its own list logic.
//
//   m_list = new PagedListState(25, [this] { render(); }, this);
//   m_list->bindTable(m_table, [](const Brand& b) { return b.id; });
//   m_list->bindPager(m_pager, [this] { m_table->verticalScrollBar()->setValue(0); });
//   // in render():
//   m_table->setRows(m_list->takePage(matching, [](const Brand& b) { return b.id; }));
//   m_list->showOn(m_table, m_pager);
// Which selected rows the pager's count names: every one, or only those the search and
// filters leave (the others stay selected, hidden).
enum class SelectionCounting { EveryRow, MatchingRows };

class PagedListState : public QObject {
public:
    PagedListState(int rowsPerPage, std::function<void()> render, QObject* parent);

    int pageIndex() const { return m_pageIndex; }
    int rowsPerPage() const { return m_rowsPerPage; }
    const QSet<QString>& selectedIds() const { return m_selected; }
    void setSelectionCounting(SelectionCounting counting) { m_counting = counting; }
    // The selected rows, counted as the page asked, of the list given to the last takePage.
    int selectedCount() const {
        return m_counting == SelectionCounting::EveryRow ? int(m_selected.size())
                                                         : m_matchingSelected;
    }
    // The page count of the list given to the last takePage.
    int pageCount() const;

    // Each of these renders.
    void setPage(int pageIndex);
    // Another size starts again at the first page.
    void setRowsPerPage(int rows);
    void setRowSelected(const QString& id, bool selected);
    // The header checkbox: adds or removes the ids of the page shown only.
    void setPageSelected(bool selected);
    void clearSelection();

    // For changes the page renders itself (a new search, filters, a removed row).
    void resetPage() { m_pageIndex = 0; }
    // A new search, filter or sort: kept in current, and the list renders from its first
    // page. Returns false, and renders nothing, when next equals current.
    template <typename Query> bool replaceQuery(Query& current, const Query& next) {
        if (current == next)
            return false;
        current = next;
        m_pageIndex = 0;
        m_render();
        return true;
    }
    void deselect(const QString& id) { m_selected.remove(id); }

    // Clamps the page index to the list, keeps it, and returns the rows of that page.
    template <typename T, typename IdOf> QList<T> takePage(const QList<T>& rows, IdOf idOf) {
        const QList<T> page = clampTo(int(rows.size())).rowsOf(rows);
        countMatchingSelected(
            int(rows.size()), [&](int i) -> const T& { return rows.at(i); }, idOf);
        m_pageIds.clear();
        m_pageIds.reserve(page.size());
        for (const T& row : page)
            m_pageIds << idOf(row);
        return page;
    }

    // As above, for a list of rowCount rows reached through rowAt(i), so only the page is copied.
    template <typename RowAt, typename IdOf>
    auto takePage(int rowCount, RowAt rowAt, IdOf idOf) -> QList<std::decay_t<decltype(rowAt(0))>> {
        const TablePaging paging = clampTo(rowCount);
        countMatchingSelected(rowCount, rowAt, idOf);
        QList<std::decay_t<decltype(rowAt(0))>> page;
        page.reserve(paging.endRow(rowCount) - paging.firstRow(rowCount));
        m_pageIds.clear();
        for (int i = paging.firstRow(rowCount); i < paging.endRow(rowCount); ++i) {
            page.append(rowAt(i));
            m_pageIds << idOf(page.back());
        }
        return page;
    }

    // After the table's rows are set: the header checkbox, the row tints and the pager.
    void showOn(StickyTableView* table, TablePagination* pager) const;

    // The table's checkboxes act on this state, and the Menu key opens the current row's menu.
    template <typename T, typename IdOf> void bindTable(StickyResizableTable<T>* table, IdOf idOf) {
        openRowMenusFromKeyboard(table);
        table->setIsSelected([this, idOf](const T& row) { return m_selected.contains(idOf(row)); });
        table->setOnSelect([this, idOf](const T& row, bool on) { setRowSelected(idOf(row), on); });
        table->setOnSelectAll([this](bool on) { setPageSelected(on); });
    }
    // A page or size chosen in the pager; afterChoice runs once the page has rendered
    // (the pages move their table back to the top).
    void bindPager(TablePagination* pager, std::function<void()> afterChoice);

private:
    TablePaging clampTo(int rowCount);
    template <typename RowAt, typename IdOf>
    void countMatchingSelected(int rowCount, RowAt rowAt, IdOf idOf) {
        m_matchingSelected = 0;
        if (m_counting != SelectionCounting::MatchingRows || m_selected.isEmpty())
            return;
        for (int i = 0; i < rowCount; ++i)
            m_matchingSelected += m_selected.contains(idOf(rowAt(i))) ? 1 : 0;
    }

    std::function<void()> m_render;
    int m_pageIndex = 0;
    int m_rowsPerPage;
    int m_rowCount = 0;
    QSet<QString> m_selected;
    SelectionCounting m_counting = SelectionCounting::EveryRow;
    int m_matchingSelected = 0;
    QStringList m_pageIds;
};

} // namespace kiv
