/*
 * Turns the flat category list into indented table rows and answers questions about the tree, such
 * as product counts and permitted parents. Parent links may point to categories that are not
 * loaded or may form cycles, so the walks remember the ids they have met. Building rows takes two
 * stages: first tops are chosen so that every category hangs below one or is one, then the
 * expanded branches are written out from there.
 */
#include "features/catalog/presentation/categories/CategoryTree.h"
#include "features/catalog/presentation/CatalogPageParts.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace kiv {

namespace {

using ChildMap = QHash<QString, QList<Category>>;

// The children of each id, sorted.
ChildMap childrenById(const QList<Category>& sorted) {
    // Lists keep the input's order, so only sorted input gives sorted children. A key may be the
    // id of a parent that is not loaded.
    ChildMap children;
    for (const Category& category : sorted) {
        if (category.parentId)
            children[*category.parentId].append(category);
    }
    return children;
}

// Adds all descendants of the id to the set. For A and B as each other's parent, starting at A
// adds B, then A, then finds B again and stops.
void collect(const ChildMap& children, const QString& id, QSet<QString>& seen) {
    for (const Category& child : children.value(id)) {
        if (seen.contains(child.id))
            continue;
        seen.insert(child.id);
        collect(children, child.id, seen);
    }
}

} // namespace

// Works on its own copy; categories that compare equal keep their given order.
QList<Category> sortCategories(QList<Category> categories) {
    std::stable_sort(categories.begin(), categories.end(),
                     [](const Category& a, const Category& b) {
                         return activeFirstByName(a.isActive, a.name, b.isActive, b.name);
                     });
    return categories;
}

QList<CategoryTreeRow> buildCategoryRows(const QList<Category>& categories,
                                         const QSet<QString>& expanded) {
    const QList<Category> sorted = sortCategories(categories);
    const ChildMap children = childrenById(sorted);
    QSet<QString> loaded;
    for (const Category& category : sorted)
        loaded.insert(category.id);

    // The tops: the roots, then what no root reaches (a missing parent first, then cycles).
    QList<std::pair<Category, bool>> tops;
    QSet<QString> reached;
    auto addTop = [&](const Category& category, bool detached) {
        // The tops are marked by full reach, ignoring expansion, so children hidden in a closed
        // branch never turn into tops.
        reached.insert(category.id);
        collect(children, category.id, reached);
        tops.append({category, detached});
    };
    for (const Category& category : sorted) {
        if (!category.parentId)
            addTop(category, false);
    }
    for (const Category& category : sorted) {
        if (category.parentId && !loaded.contains(*category.parentId) &&
            !reached.contains(category.id))
            addTop(category, true);
    }
    QHash<QString, Category> byId;
    for (const Category& category : sorted)
        byId.insert(category.id, category);
    for (const Category& category : sorted) {
        if (reached.contains(category.id))
            continue;
        // What is left hangs from a cycle: enter it at the first id the walk up repeats.
        QSet<QString> walked;
        // If X hangs from A, and A and B are each other's parent, the walk goes X, A, B and
        // returns to A. A becomes the top, with X and B below it.
        QString at = category.id;
        while (!walked.contains(at)) {
            walked.insert(at);
            const std::optional<QString> parent = byId.value(at).parentId;
            if (!parent || !byId.contains(*parent))
                break;
            at = *parent;
        }
        addTop(byId.value(at), true);
    }

    QList<CategoryTreeRow> rows;
    QSet<QString> shown;
    std::function<void(const Category&, int, bool)> addBranch = [&](const Category& category,
                                                                    int depth, bool detached) {
        shown.insert(category.id);
        const QList<Category> below = children.value(category.id);
        // Noted before the expansion test, so a closed row still gets its toggle.
        rows.append({category, depth, !below.isEmpty(), detached});
        if (!expanded.contains(category.id))
            return;
        for (const Category& child : below) {
            // Breaks cycles while writing rows: a top met again further down is not listed twice.
            if (!shown.contains(child.id))
                addBranch(child, depth + 1, false);
        }
    };
    for (const auto& [category, detached] : tops) {
        if (!shown.contains(category.id))
            addBranch(category, 0, detached);
    }
    return rows;
}

QSet<QString> categoryDescendantIds(const QList<Category>& categories, const QString& id) {
    QSet<QString> seen;
    collect(childrenById(categories), id, seen);
    seen.remove(id); // on a cycle the walk comes back to the category itself
    return seen;
}

// A product counts for its category and every ancestor: 2 in a parent and 3 in its child give 5
// and 3, so the counts must not be summed.
int categoryProductCount(const QList<Category>& categories, const QList<Product>& products,
                         const QString& id) {
    QSet<QString> ids = categoryDescendantIds(categories, id);
    ids.insert(id);
    return int(std::count_if(products.cbegin(), products.cend(), [&](const Product& product) {
        return !product.primaryCategoryId.isEmpty() && ids.contains(product.primaryCategoryId);
    }));
}

int directChildCount(const QList<Category>& categories, const QString& id) {
    // A root's absent parent never equals an id, so roots are not counted.
    return int(std::count_if(categories.cbegin(), categories.cend(),
                             [&](const Category& c) { return c.parentId == id; }));
}

// Leaves out the edited category and its descendants, as choosing one would close a cycle. With A
// over B over C, editing B offers A but not C.
QList<Category> availableParents(const QList<Category>& categories, const QString& editedId) {
    const QSet<QString> below =
        editedId.isEmpty() ? QSet<QString>() : categoryDescendantIds(categories, editedId);
    QList<Category> parents;
    for (const Category& category : categories) {
        if (category.isActive && category.id != editedId && !below.contains(category.id))
            parents.append(category);
    }
    return sortCategories(parents);
}

QString categoryDeletionText(const QString& name, int productCount, int childCount) {
    // Both values go into one arg call, so a "%2" inside a name stays as typed.
    QString text =
        QStringLiteral("\"%1\" contains %2 product(s)").arg(name, QString::number(productCount));
    if (childCount >= 1)
        text += QStringLiteral(" and %1 child category(s)").arg(childCount);
    return text + QStringLiteral(". Deletion requires a durable backend lifecycle contract and "
                                 "cannot be simulated locally.");
}

} // namespace kiv
