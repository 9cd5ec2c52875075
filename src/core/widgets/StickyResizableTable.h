#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "core/widgets/StickyTableModel.h"
#include "core/widgets/StickyTableView.h"
#include "core/widgets/WidgetCallback.h"

#include <QList>
#include <QPointer>

#include <exception>
#include <functional>

namespace kiv {

// The data table of the list pages, over rows of type T shown in the given order. The
// caller owns rows and selection: the table reports checkbox changes through onSelect and
// onSelectAll and never changes either itself. After changing the selection the caller
// calls setAllSelected (or refreshSelection) so checkboxes and tints follow.
//
//   auto* table = new StickyResizableTable<Product>(columns, this);
//   table->setIsSelected([this](const Product& p) { return m_selected.contains(p.id); });
//   table->setOnSelect([this](const Product& p, bool on) { ... });
//   table->setRows(pageRows);
template <typename T> class StickyResizableTable : public StickyTableView {
public:
    using Column = StickyTableColumn<T>;

    explicit StickyResizableTable(QList<Column> columns = {}, QWidget* parent = nullptr)
        : StickyTableView(parent)
        , m_rowsModel(new RowsModel(this)) {
        m_rowsModel->setColumns(std::move(columns));
        setTableModel(m_rowsModel);
    }

    // A list of another length resets the column widths; the same length keeps the user's.
    void setColumns(QList<Column> columns) { m_rowsModel->setColumns(std::move(columns)); }
    const QList<Column>& columns() const { return m_rowsModel->columns(); }

    void setRows(QList<T> rows) { m_rowsModel->setRows(std::move(rows)); }
    const QList<T>& rows() const { return m_rowsModel->rows(); }

    void setIsSelected(std::function<bool(const T&)> isSelected) {
        m_rowsModel->isSelected = std::move(isSelected);
        refreshSelection();
    }
    void setOnSelect(std::function<void(const T&, bool)> onSelect) {
        m_rowsModel->onSelect = std::move(onSelect);
    }

private:
    class RowsModel : public StickyTableModel {
    public:
        explicit RowsModel(QObject* parent)
            : StickyTableModel(parent) {}

        std::function<bool(const T&)> isSelected;
        std::function<void(const T&, bool)> onSelect;

        const QList<Column>& columns() const { return m_columns; }
        const QList<T>& rows() const { return m_rows; }

        void setColumns(QList<Column> columns) {
            QList<StickyColumnSpec> specs;
            specs.reserve(columns.size());
            for (const auto& c : columns)
                specs.append({c.label,
                              {c.width, c.minWidth, c.maxWidth, c.flex},
                              c.cellAlignment,
                              c.headerAlignment,
                              c.pinnedAtEnd});
            m_columns = std::move(columns);
            setColumnSpecs(std::move(specs));
        }

        void setRows(QList<T> rows) {
            const int count = int(rows.size());
            replaceRows(count, [&] { m_rows = std::move(rows); });
        }

        TableCell cell(int row, int column) const override {
            if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
                return {};
            const auto& build = m_columns[column].cellBuilder;
            if (!build)
                return {};
            try {
                return build(m_rows[row]);
            } catch (const std::exception& error) {
                qCritical("A table cell could not be built: %s", error.what());
            } catch (...) {
                qCritical("A table cell could not be built");
            }
            return {};
        }

    protected:
        bool isRowSelected(int row) const override {
            if (!isSelected)
                return false;
            try {
                return isSelected(m_rows[row]);
            } catch (...) {
                return false;
            }
        }

        void selectRow(int row, bool selected) override {
            // Copied first: the callback may replace the rows.
            const T value = m_rows[row];
            invokeWidgetCallback(onSelect, value, selected);
        }

    private:
        QList<Column> m_columns;
        QList<T> m_rows;
    };

    RowsModel* m_rowsModel;
};

// A table of row type T made ahead, while the window is idle, for a page whose visit would
// otherwise make its table (Qt's view with its headers and scroll bars) before its first
// frame. The page takes the spare table where it would make its own, and makes its own when
// there is none.
template <typename T> class SpareTable {
public:
    using Table = StickyResizableTable<T>;

    // Makes the spare table, without parent and never shown, unless one is waiting.
    static void prepare() {
        if (!spare())
            spare() = new Table();
    }
    // The spare table given columns and parent, or a new one.
    static Table* take(QList<typename Table::Column> columns, QWidget* parent) {
        Table* table = spare();
        spare() = nullptr;
        if (!table)
            return new Table(std::move(columns), parent);
        table->setParent(parent);
        table->setColumns(std::move(columns));
        return table;
    }

private:
    static QPointer<Table>& spare() {
        static QPointer<Table> table;
        return table;
    }
};

} // namespace kiv
