#pragma once

#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace kiv {

// One visible row of the category tree.
struct CategoryTreeRow {
    Category category;
    int depth = 0;
    bool hasChildren = false;
    // Shown at the top level because its parent is not loaded or its parent ids form a cycle.
    bool detached = false;

    bool operator==(const CategoryTreeRow&) const = default;
};

// Active categories first, then by name in plain character-code order.
QList<Category> sortCategories(QList<Category> categories);

// The tree depth first, each category above its subtree, the subtree of a collapsed category
// hidden. A category whose parent is not loaded, or that lies on a cycle of parent ids, is
// shown at the top level after the roots rather than lost; no category shows twice.
QList<CategoryTreeRow> buildCategoryRows(const QList<Category>& categories,
                                         const QSet<QString>& expanded);

// The ids below the category, at any depth; a cycle ends where it returns.
QSet<QString> categoryDescendantIds(const QList<Category>& categories, const QString& id);

// The products (deleted ones too) whose primary category is the category or lies below it.
int categoryProductCount(const QList<Category>& categories, const QList<Product>& products,
                         const QString& id);

// The categories naming this one as their parent.
int directChildCount(const QList<Category>& categories, const QString& id);

// The parents a category may be given: every active category for a new one (editedId empty),
// else the active ones other than itself and its descendants; sorted.
QList<Category> availableParents(const QList<Category>& categories, const QString& editedId);

// The text that explains why the category cannot be deleted.
QString categoryDeletionText(const QString& name, int productCount, int childCount);

} // namespace kiv
