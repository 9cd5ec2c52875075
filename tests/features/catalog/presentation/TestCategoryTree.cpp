/*
 * Checks the functions that turn a flat list of categories into the rows of a tree, count products
 * per branch, offer parents and word the deletion text. The input is built in memory by cat() and
 * productIn(), and shape() reduces each row to a short string, so one list comparison covers
 * order, depth and the detached flag. The shared tree lists children before their parents, so rows
 * left in input order would fail.
 */
#include "features/catalog/presentation/categories/CategoryTree.h"

#include <QTest>

using namespace kiv;

namespace {

// An empty parent becomes nullopt, which is what makes a root. Without a name the id serves as the
// name, so sorting by name gives id order in most cases.
Category cat(const QString& id, const QString& parent = {}, bool active = true,
             const QString& name = {}) {
    return Category{.id = id,
                    .name = name.isEmpty() ? id : name,
                    .parentId = parent.isEmpty() ? std::nullopt : std::optional<QString>(parent),
                    .isActive = active};
}

Product productIn(const QString& category) {
    Product product;
    product.primaryCategoryId = category;
    return product;
}

// One dash per level, then the id, then "!" on a detached row: A1 at depth 2 reads "--A1".
QStringList shape(const QList<CategoryTreeRow>& rows) {
    QStringList out;
    for (const CategoryTreeRow& row : rows)
        out << QString(row.depth, '-') + row.category.id + (row.detached ? "!" : "");
    return out;
}

// R has children A (with A1) and B; Z is a second root.
const QList<Category> tree = {cat("B", "R"), cat("A1", "A"), cat("A", "R"), cat("R"), cat("Z")};

} // namespace

class TestCategoryTree : public QObject {
    Q_OBJECT

private slots:
    void visibleRows_data() {
        QTest::addColumn<QList<Category>>("categories");
        QTest::addColumn<QStringList>("expanded");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("collapsed") << tree << QStringList{} << QStringList{"R", "Z"};
        QTest::newRow("root expanded")
            << tree << QStringList{"R"} << QStringList{"R", "-A", "-B", "Z"};
        QTest::newRow("all expanded")
            << tree << QStringList{"R", "A"} << QStringList{"R", "-A", "--A1", "-B", "Z"};
        // A is marked as expanded, but nothing of it may show while its parent R is closed.
        QTest::newRow("child expanded under a collapsed root")
            << tree << QStringList{"A"} << QStringList{"R", "Z"};
        // No category has the id "gone", so O moves to depth 0 and is marked. O1 still finds its
        // parent and stays an ordinary child.
        QTest::newRow("missing parent shown at the top")
            << QList<Category>{cat("R"), cat("O", "gone"), cat("O1", "O")} << QStringList{"O"}
            << QStringList{"R", "O!", "-O1"};
        // Neither category can be reached from a root. The tree is entered at C1, and C2 must not
        // list C1 again below itself.
        QTest::newRow("cycle shown once")
            << QList<Category>{cat("R"), cat("C1", "C2"), cat("C2", "C1")}
            << QStringList{"C1", "C2"} << QStringList{"R", "C1!", "-C2"};
        QTest::newRow("self parent")
            << QList<Category>{cat("S", "S")} << QStringList{"S"} << QStringList{"S!"};
        // W is not part of the cycle, so it belongs under X and is not lifted to the top. Y,
        // though expanded, must not lead back to X.
        QTest::newRow("branch hanging from a cycle shows below it")
            << QList<Category>{cat("X", "Y"), cat("Y", "X"), cat("W", "X")} << QStringList{"X", "Y"}
            << QStringList{"X!", "-W", "-Y"};
    }
    void visibleRows() {
        QFETCH(QList<Category>, categories);
        QFETCH(QStringList, expanded);
        const QList<CategoryTreeRow> rows =
            buildCategoryRows(categories, QSet<QString>(expanded.begin(), expanded.end()));
        QTEST(shape(rows), "rows");
    }

    // By character code "Z" (0x5A) comes before "a" (0x61), so Zeta precedes alpha; a comparison
    // that ignores case would swap them. Aardvark comes last only because it is inactive.
    void siblingsActiveFirstThenCodeOrder() {
        const QList<Category> categories = {cat("a", "R", false, "Aardvark"),
                                            cat("b", "R", true, "alpha"),
                                            cat("c", "R", true, "Zeta"), cat("R")};
        QCOMPARE(shape(buildCategoryRows(categories, {"R"})), (QStringList{"R", "-c", "-b", "-a"}));
    }

    void productCountCoversTheSubtree() {
        // R collects A1, A and B, which makes 3. The product without a category counts for no
        // branch.
        const QList<Product> products = {productIn("A1"), productIn("A"), productIn("B"),
                                         productIn("Z"), productIn("")};
        QCOMPARE(categoryProductCount(tree, products, "R"), 3);
        QCOMPARE(categoryProductCount(tree, products, "A"), 2);
        QCOMPARE(categoryProductCount(tree, products, "A1"), 1);
        // Only A and B count here; A1 is a grandchild.
        QCOMPARE(directChildCount(tree, "R"), 2);
        // A cycle ends: each member counts the products of both.
        const QList<Category> cycle = {cat("C1", "C2"), cat("C2", "C1")};
        QCOMPARE(categoryProductCount(cycle, {productIn("C1"), productIn("C2")}, "C1"), 2);
        // The walk comes back to C1, but a category is not its own descendant.
        QCOMPARE(categoryDescendantIds(cycle, "C1"), QSet<QString>{"C2"});
    }

    void availableParentsLeaveOutTheSubtree() {
        QList<Category> categories = tree;
        categories.append(cat("I", {}, false));
        QStringList ids;
        for (const Category& c : availableParents(categories, "A"))
            ids << c.id;
        QCOMPARE(ids, (QStringList{"B", "R", "Z"}));
        ids.clear();
        for (const Category& c : availableParents(categories, {}))
            ids << c.id;
        QCOMPARE(ids, (QStringList{"A", "A1", "B", "R", "Z"}));
    }

    void deletionText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("children");
        QTest::addColumn<QString>("text");
        QTest::newRow("no children")
            << "Tools" << 0
            << "\"Tools\" contains 4 product(s). Deletion requires a durable backend lifecycle "
               "contract and cannot be simulated locally.";
        QTest::newRow("children")
            << "Tools" << 2
            << "\"Tools\" contains 4 product(s) and 2 child category(s). Deletion requires a "
               "durable backend lifecycle contract and cannot be simulated locally.";
        // A placeholder inside the name stays as typed.
        QTest::newRow("placeholder in the name")
            << "50%2 off" << 0
            << "\"50%2 off\" contains 4 product(s). Deletion requires a durable backend "
               "lifecycle contract and cannot be simulated locally.";
    }
    // The product count is fixed at 4; without children the clause about them disappears. Chained
    // QString::arg calls would put a later value into a "%2" that came in with the name.
    void deletionText() {
        QFETCH(QString, name);
        QFETCH(int, children);
        QTEST(categoryDeletionText(name, 4, children), "text");
    }
};

QTEST_GUILESS_MAIN(TestCategoryTree)
#include "TestCategoryTree.moc"
