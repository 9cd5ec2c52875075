#pragma once

#include "core/widgets/ListQueryCache.h"
#include "core/widgets/PagedListState.h"
#include "features/catalog/domain/Category.h"
#include "features/catalog/presentation/categories/CategoryTree.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class CardDialog;
class ListPageFrame;
template <typename T> class StickyResizableTable;

// The category tree in a paged, selectable table with product counts, and creating
// categories at the top level or below a parent. It changes the catalog only through
// creating categories; editing and deleting are explained, not done.
// What a category row's menu offers.
enum class CategoryAction { AddChild, Edit, Delete };

class CategoriesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultRowsPerPage = 25;

    explicit CategoriesScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    int pageIndex() const { return m_list->pageIndex(); }
    int rowsPerPage() const { return m_list->rowsPerPage(); }
    const QSet<QString>& expandedIds() const { return m_expanded; }
    const QSet<QString>& selectedIds() const { return m_list->selectedIds(); }
    const QList<CategoryTreeRow>& pageRows() const { return m_pageRows; }
    int visibleRowCount() const { return m_visibleCount; }

    void setPage(int pageIndex) { m_list->setPage(pageIndex); }
    void setRowsPerPage(int rows) { m_list->setRowsPerPage(rows); }
    void toggleExpanded(const QString& id);
    void setCategorySelected(const QString& id, bool selected) {
        m_list->setRowSelected(id, selected);
    }
    void setPageSelected(bool selected) { m_list->setPageSelected(selected); }

    void runAction(const Category& category, CategoryAction action);
    void showAddCategoryDialog(const std::optional<QString>& parentId = std::nullopt);

private:
    void render();
    void focusToggleOf(const QString& id);
    void showCategoryDialog(const std::optional<Category>& category,
                            const std::optional<QString>& parentId);
    void confirmDelete(const Category& category);
    void createCategory(QPointer<CardDialog> dialog, QPointer<AppButton> save,
                        const Category& category);

    state::ProviderContainer& m_container;
    PagedListState* m_list = nullptr;
    QSet<QString> m_expanded;
    QList<CategoryTreeRow> m_pageRows;
    int m_visibleCount = 0;

    QLabel* m_summary = nullptr;
    ListPageFrame* m_frame = nullptr;
    ListQueryCache<Category, CategoryTreeQuery, CategoryTreeRow> m_visible;
    StickyResizableTable<CategoryTreeRow>* m_table = nullptr;
    // Recomputes the counts and the expansion the cells read, then renders.
    std::function<void()> m_refresh;
};

} // namespace kiv
