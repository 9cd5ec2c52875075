#pragma once

#include "core/widgets/ClippedCard.h"
#include "core/widgets/StickyResizableTable.h"

namespace kiv {

// A report's table: a card holding a StickyResizableTable without selection column. The
// user can still resize its columns; nothing in it can be selected.
template <typename T> class ReadOnlyReportTable : public ClippedCard {
public:
    ReadOnlyReportTable(QList<StickyTableColumn<T>> columns, QList<T> rows, int headerHeight = 56,
                        int rowHeight = 48, QWidget* parent = nullptr)
        : ClippedCard(parent)
        , m_table(new StickyResizableTable<T>(std::move(columns))) {
        setObjectName(QStringLiteral("readOnlyReportTable"));
        m_table->setSelectable(false);
        m_table->setSelectionColumnWidth(StickyTableView::defaultSelectionColumnWidth);
        m_table->setHeaderHeight(headerHeight);
        m_table->setRowHeight(rowHeight);
        m_table->setRows(std::move(rows));
        setContent(m_table);
    }

    StickyResizableTable<T>* table() const { return m_table; }
    void setRows(QList<T> rows) { m_table->setRows(std::move(rows)); }
    void setColumns(QList<StickyTableColumn<T>> columns) {
        m_table->setColumns(std::move(columns));
    }

private:
    StickyResizableTable<T>* m_table;
};

} // namespace kiv
