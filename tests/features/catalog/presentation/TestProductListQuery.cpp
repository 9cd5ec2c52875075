/*
 * Checks how the products page searches, filters and sorts its catalog, in two ways. A catalog of
 * five products has its expected ids written by hand, and a generated one of 10,000 products is
 * compared with a slow, plain version of the same rules. The query can run on products alone, with
 * prepared search keys, or through an index that also holds the stock, and the large comparison
 * sends each case through all three. Smaller tests cover outdated keys, status words, category
 * names and the copying of filters.
 */
#include "features/catalog/presentation/products/ProductListQuery.h"

#include <QTest>

#include <algorithm>

using namespace kiv;

// Both types are used as columns of the data tables, which keep their cells in QVariant.
Q_DECLARE_METATYPE(kiv::ProductCatalogFilters)
Q_DECLARE_METATYPE(kiv::ProductSortMode)

namespace {

Product product(const QString& id, const QString& name, const QString& sku,
                const QString& barcode = {}) {
    Product p;
    p.id = id;
    p.name = name;
    p.sku = sku;
    p.barcode = barcode;
    return p;
}

// Takes the product by value, so the caller's copy stays as it was and calls can be nested around
// product().
Product withStatus(Product p, const QString& status) {
    p.attributes.insert(QStringLiteral("Status"), status);
    return p;
}

QStringList idsOf(const QList<Product>& products) {
    QStringList ids;
    for (const Product& p : products)
        ids << p.id;
    return ids;
}

// A small catalog that tells the rules apart: case, blanks, categories by primary id only,
// statuses, stock at thresholds, a product stocked at one warehouse with quantity 0.
QList<Product> fixtureCatalog() {
    // The barcode is in capitals here and in small letters for the mouse. Searching abc must find
    // only the mouse, and ABC1 only the laptop.
    Product laptop = product("p1", "Zeta Laptop", "LAP-001", "ABC123");
    laptop.categoryIds = {"cat-a", "cat-b"};
    laptop.lowThreshold = 10;
    laptop.criticalThreshold = 3;
    laptop.brandName = "Lenovo";
    laptop.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0));

    Product mouse = product("p2", "alpha mouse", "mou-002", "abc999");
    mouse.primaryCategoryId = "cat-b"; // no category ids: the primary one counts
    // The mouse's total stock is 2, below this 5, so it is the one product that counts as low
    // stock.
    mouse.lowThreshold = 5;
    mouse.criticalThreshold = 2;
    mouse.attributes.insert("Manufacturer", "Logi Tech");
    mouse.createdAt = QDateTime(QDate(2026, 5, 1), QTime(9, 0));

    // The blank at the end of the name is meant: the query with a trailing blank finds it only if
    // neither side is trimmed.
    Product desk = withStatus(product("p3", "Desk ", "DSK-3"), "Archived");
    desk.primaryCategoryId = "cat-c";
    // A threshold of 0 and no stock level at all put the desk in two classes at once: 0 is at the
    // threshold, so in stock, and 0 is not above zero, so out of stock.
    desk.lowThreshold = 0;
    desk.createdAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0));

    Product old = withStatus(product("p4", "apple pen", "PEN-4"), "Deleted");
    old.lowThreshold = 4;
    old.createdAt = QDateTime(QDate(2026, 4, 1), QTime(9, 0));

    // The blanks around the status check that it is trimmed before it is compared.
    Product draft = withStatus(product("p5", "Bolt", "BLT-5"), " Draft ");
    draft.lowThreshold = 4;
    draft.attributes.insert("Brand", "Acme");
    draft.createdAt = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
    return {laptop, mouse, desk, old, draft};
}

ProductStockSummary fixtureStock() {
    return ProductStockSummary({
        {"p1", "wh-1", 6}, // total 10 = low threshold: in stock
        {"p1", "wh-2", 4},
        {"p2", "wh-1", 2},  // at the critical threshold: low stock
        {"p4", "wh-2", 0},  // a level at wh-2 with nothing in it
        {"p5", "wh-1", -1}, // negative: out of stock
    });
}

// A catalog of 10,000 products that exercises every rule: names in mixed case with repeats and
// letters beyond ASCII, blank and padded statuses, products listing categories or only a
// primary one, brands and manufacturers in attributes, creation times that tie, and stock
// levels that are missing, zero, negative or spread over warehouses.
QList<Product> generatedCatalog() {
    // The last two words start with the capital and the small form of one letter, each stored as
    // two UTF-16 units. Changing case one unit at a time would miss that they belong together.
    const QStringList words = {"Lamp", "lamp", "CABLE", "Äpfel", "straße", "Hub", "İris",
                               "desk", "Desk", "Mouse", "pen",   "Zeta",   "𐐀ra", "𐐨ra"};
    // The empty entry gives a product without the attribute, while the entry of two blanks is
    // stored. Both must count as Active. The small draft is a status of its own, since case
    // matters.
    const QStringList statuses = {"", "Active", " Draft ", "Archived", "Deleted", "  ", "draft"};
    QList<Product> products;
    products.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        // Names combine two words and a number, so i = 56 gives Lamp Desk 56. Every third SKU is
        // in small letters, and the barcode pads its number to six digits: i = 123 gives
        // 21000123ab.
        Product p = product(QStringLiteral("p-%1").arg(i),
                            words[i % words.size()] + QLatin1Char(' ') +
                                words[(i / 7) % words.size()] + QStringLiteral(" %1").arg(i % 331),
                            (i % 3 ? QStringLiteral("SKU-%1") : QStringLiteral("sku-%1")).arg(i),
                            QStringLiteral("21%1ab").arg(i % 997, 6, 10, QLatin1Char('0')));
        if (const QString& status = statuses[i % statuses.size()]; !status.isEmpty())
            p.attributes.insert(QStringLiteral("Status"), status);
        p.primaryCategoryId = QStringLiteral("cat-%1").arg(i % 6);
        // Every fourth product keeps only its primary category, so the fallback from an empty list
        // is exercised. The others list two: i = 5 gives cat-5 and cat-1.
        if (i % 4)
            p.categoryIds = {p.primaryCategoryId, QStringLiteral("cat-%1").arg((i + 2) % 6)};
        if (i % 5 == 0)
            p.brandName = QStringLiteral("Acme");
        if (i % 7 == 0)
            p.attributes.insert(QStringLiteral("Manufacturer"), QStringLiteral("Logi Tech"));
        if (i % 11 == 0)
            p.attributes.insert(QStringLiteral("Brand"), QStringLiteral("Nordström"));
        // Low thresholds run from 0 to 12, so some products have a threshold of 0 and can be in
        // stock with nothing there.
        p.lowThreshold = i % 13;
        p.criticalThreshold = i % 4;
        // The times repeat after 2,500 products, so four products share each one. Sorting by
        // newest then has ties in which the catalog's order must hold.
        p.createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(qint64(i % 2500) * 3600);
        products << p;
    }
    return products;
}

// Returns raw levels rather than a summary, because the plain rules add them up themselves while
// the tested query gets them through ProductStockSummary.
QList<ProductStockSummary::Level> generatedStock(int products) {
    QList<ProductStockSummary::Level> levels;
    for (int i = 0; i < products * 3; ++i) {
        if (i % 17 == 0)
            continue; // some products have no level at some warehouse, a few none at all
        // Quantities run from -3 to 19, and with 10,000 products several levels fall on the same
        // one. For p-7 they are 2, 0 and -2, from i = 1, 10001 and 20001, so its total is 0 and it
        // is out of stock.
        levels.append({QStringLiteral("p-%1").arg((i * 7) % products),
                       QStringLiteral("wh-%1").arg(i % 4), double((i * 5) % 23) - 3.0});
    }
    return levels;
}

// The rules of the products page written out plainly, one product at a time: what the page's
// query must give, however it gets there.
QList<qsizetype> referenceQuery(const QList<Product>& products,
                                const QList<ProductStockSummary::Level>& levels,
                                const QString& query, const ProductCatalogFilters& filters,
                                ProductSortMode sort) {
    // A missing status and one of blanks both read as Active. Other texts are only trimmed and
    // keep their case.
    const auto statusOf = [](const Product& p) {
        const QString status = p.attributes.value(QStringLiteral("Status")).trimmed();
        return status.isEmpty() ? QStringLiteral("Active") : status;
    };
    // Trimmed, unlike the search text. A filter of blanks becomes empty and then narrows nothing.
    const QString manufacturer = filters.manufacturer.trimmed().toLower();
    QHash<QString, double> totals;
    // Records that a level exists, whatever its quantity, so a product with 0 at a warehouse still
    // belongs to it.
    QHash<QString, QSet<QString>> warehouses;
    for (const ProductStockSummary::Level& level : levels) {
        totals[level.productId] += level.quantity;
        warehouses[level.productId].insert(level.warehouseId);
    }
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < products.size(); ++i) {
        const Product& p = products[i];
        // Name and SKU are compared in lower case, the barcode exactly as typed. The query is used
        // with its blanks, and one hit in any of the three is enough.
        if (!query.isEmpty() && !p.name.toLower().contains(query.toLower()) &&
            !p.sku.toLower().contains(query.toLower()) && !p.barcode.contains(query))
            continue;
        if (!filters.categoryIds.isEmpty()) {
            // The primary category counts only when the list is empty. One shared category is
            // enough to keep the product.
            const QStringList categories =
                p.categoryIds.isEmpty() ? QStringList{p.primaryCategoryId} : p.categoryIds;
            bool any = false;
            for (const QString& id : categories)
                any = any || filters.categoryIds.contains(id);
            if (!any)
                continue;
        }
        if (filters.warehouseId && !warehouses.value(p.id).contains(*filters.warehouseId))
            continue;
        // The three texts are joined by blanks before the search, so a filter can run across them.
        // With an empty Brand attribute two blanks meet, as in acme  logi tech for i = 35.
        if (!manufacturer.isEmpty() && !(p.brandName + ' ' + p.attributes.value("Brand") + ' ' +
                                         p.attributes.value("Manufacturer"))
                                            .toLower()
                                            .contains(manufacturer))
            continue;
        const QString status = statusOf(p);
        // Each line rejects a product for one chosen status. A filter value that is not named here
        // lets every product through.
        if ((filters.catalogStatus == ProductCatalogStatusFilter::Active && status != "Active") ||
            (filters.catalogStatus == ProductCatalogStatusFilter::Draft && status != "Draft") ||
            (filters.catalogStatus == ProductCatalogStatusFilter::Archived &&
             status != "Archived") ||
            (filters.catalogStatus == ProductCatalogStatusFilter::Deleted && status != "Deleted"))
            continue;
        // The total runs over all warehouses, even when one is chosen. A product without levels
        // gets 0.
        const double stock = totals.value(p.id);
        // In stock means at or above the low threshold, low stock means above 0 and below it, out
        // of stock means 0 or less. The conditions are written as negations of these. The critical
        // threshold plays no part.
        if ((filters.stockStatus == ProductStockFilter::InStock && !(stock >= p.lowThreshold)) ||
            (filters.stockStatus == ProductStockFilter::LowStock &&
             !(stock > 0 && stock < p.lowThreshold)) ||
            (filters.stockStatus == ProductStockFilter::OutOfStock && !(stock <= 0)))
            continue;
        kept << i;
    }
    // Case is ignored first and decides only between names that are otherwise equal. Without that
    // second step apple and Apple would tie and stay in catalog order.
    const auto name = [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded : a.compare(b, Qt::CaseSensitive);
    };
    // The sort must be stable, since products that compare equal have to keep the order of the
    // catalog.
    std::stable_sort(kept.begin(), kept.end(), [&](qsizetype a, qsizetype b) {
        const Product& left = products[a];
        const Product& right = products[b];
        switch (sort) {
        case ProductSortMode::RecentlyAdded:
            return left.createdAt > right.createdAt;
        case ProductSortMode::NameAZ:
            return name(left.name, right.name) < 0;
        case ProductSortMode::NameZA:
            // Turns the comparison round instead of reversing the finished list. Reversing would
            // also turn round products with equal names.
            return name(left.name, right.name) > 0;
        case ProductSortMode::StockHighLow:
            return totals.value(left.id) > totals.value(right.id);
        case ProductSortMode::StockLowHigh:
            return totals.value(left.id) < totals.value(right.id);
        }
        return false;
    });
    return kept;
}

} // namespace

// Tests that compare whole lists check the order as well as the choice of products, so a tie that
// falls the other way is a failure too.
class TestProductListQuery : public QObject {
    Q_OBJECT

private slots:
    void filtersAndSorts_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<ProductCatalogFilters>("filters");
        QTest::addColumn<ProductSortMode>("sort");
        QTest::addColumn<QStringList>("expected");

        // A filter set with nothing chosen. The rows derive theirs from it with copyWith(), which
        // leaves it unchanged.
        const ProductCatalogFilters none;
        const auto az = ProductSortMode::NameAZ;
        QTest::newRow("everything, newest first") << "" << none << ProductSortMode::RecentlyAdded
                                                  << QStringList{"p2", "p4", "p1", "p5", "p3"};
        QTest::newRow("names ignore case, A-Z")
            << "" << none << az << QStringList{"p2", "p4", "p5", "p3", "p1"};
        QTest::newRow("names Z-A")
            << "" << none << ProductSortMode::NameZA << QStringList{"p1", "p3", "p5", "p4", "p2"};
        // The totals are 10, 2, 0, 0 and -1. Desk and pen tie at 0, so p3 stays before p4 here and
        // in the opposite direction below.
        QTest::newRow("stock high-low") << "" << none << ProductSortMode::StockHighLow
                                        << QStringList{"p1", "p2", "p3", "p4", "p5"};
        QTest::newRow("stock low-high") << "" << none << ProductSortMode::StockLowHigh
                                        << QStringList{"p5", "p3", "p4", "p2", "p1"};
        QTest::newRow("lower-case query finds upper-case SKU")
            << "lap" << none << az << QStringList{"p1"};
        QTest::newRow("upper-case query finds lower-case name and SKU")
            << "MOU" << none << az << QStringList{"p2"};
        QTest::newRow("barcode compares case") << "abc" << none << az << QStringList{"p2"};
        QTest::newRow("barcode exact case") << "ABC1" << none << az << QStringList{"p1"};
        QTest::newRow("query is not trimmed") << "desk " << none << az << QStringList{"p3"};
        // No name has a blank before Zeta, since it is the laptop's first word. Trimming the query
        // would wrongly find p1.
        QTest::newRow("leading blank matches nothing") << " zeta" << none << az << QStringList{};

        QTest::newRow("category by ids")
            << "" << none.copyWith({.categoryIds = QSet<QString>{"cat-a"}}) << az
            << QStringList{"p1"};
        QTest::newRow("category by primary id when ids are empty")
            << "" << none.copyWith({.categoryIds = QSet<QString>{"cat-b"}}) << az
            << QStringList{"p2", "p1"};
        // The pen's only level is 0 at wh-2, and the laptop has 4 there. Filtering by warehouse
        // asks for a level, not for goods.
        QTest::newRow("warehouse keeps a level of quantity 0")
            << "" << none.copyWith({.warehouseId = QString("wh-2")}) << az
            << QStringList{"p4", "p1"};
        QTest::newRow("manufacturer from the attribute, trimmed, any case")
            << "" << none.copyWith({.manufacturer = QString("  logi ")}) << az << QStringList{"p2"};
        QTest::newRow("manufacturer from the brand attribute")
            << "" << none.copyWith({.manufacturer = QString("acme")}) << az << QStringList{"p5"};
        QTest::newRow("manufacturer of blanks narrows nothing")
            << "" << none.copyWith({.manufacturer = QString("   ")}) << az
            << QStringList{"p2", "p4", "p5", "p3", "p1"};

        const auto status = [&](ProductCatalogStatusFilter s) {
            return none.copyWith({.catalogStatus = s});
        };
        QTest::newRow("active counts a product without status")
            << "" << status(ProductCatalogStatusFilter::Active) << az << QStringList{"p2", "p1"};
        QTest::newRow("draft status is trimmed")
            << "" << status(ProductCatalogStatusFilter::Draft) << az << QStringList{"p5"};
        QTest::newRow("archived") << "" << status(ProductCatalogStatusFilter::Archived) << az
                                  << QStringList{"p3"};
        QTest::newRow("trash") << "" << status(ProductCatalogStatusFilter::Deleted) << az
                               << QStringList{"p4"};

        const auto stock = [&](ProductStockFilter s) { return none.copyWith({.stockStatus = s}); };
        // The laptop's total of 10 meets its threshold of 10 exactly, and the desk's 0 meets its
        // threshold of 0.
        QTest::newRow("in stock: total at the low threshold, and threshold 0 with nothing")
            << "" << stock(ProductStockFilter::InStock) << az << QStringList{"p3", "p1"};
        QTest::newRow("low stock: above 0, below the low threshold")
            << "" << stock(ProductStockFilter::LowStock) << az << QStringList{"p2"};
        QTest::newRow("out of stock: zero, none and negative")
            << "" << stock(ProductStockFilter::OutOfStock) << az << QStringList{"p4", "p5", "p3"};
        // At wh-2 alone the laptop has 4, below its threshold of 10. It is kept because the total
        // of 6 + 4 counts.
        QTest::newRow("stock class judged on the total with a warehouse chosen")
            << ""
            << none.copyWith(
                   {.stockStatus = ProductStockFilter::InStock, .warehouseId = QString("wh-2")})
            << az << QStringList{"p1"};
    }

    void filtersAndSorts() {
        QFETCH(QString, query);
        QFETCH(ProductCatalogFilters, filters);
        QFETCH(ProductSortMode, sort);
        QFETCH(QStringList, expected);
        QCOMPARE(
            idsOf(filterAndSortProducts(fixtureCatalog(), fixtureStock(), query, filters, sort)),
            expected);
    }

    // Ignoring case, the two apples are equal, and the exact comparison puts the capital first.
    // The expected order is therefore alpha, Apple, apple, Zeta, although apple comes earlier in
    // the list.
    void namesWithTheSameLettersKeepATotalOrder() {
        const QList<Product> products = {product("1", "apple", "A"), product("2", "Apple", "B"),
                                         product("3", "Zeta", "C"), product("4", "alpha", "D")};
        QCOMPARE(idsOf(filterAndSortProducts(products, {}, {}, {}, ProductSortMode::NameAZ)),
                 (QStringList{"4", "2", "1", "3"}));
    }

    // The kept name order sorts a generated catalog exactly as comparing the names would:
    // repeated names keep the catalog's order in both directions, case variants stay apart.
    void nameSortsMatchComparingNames_data() {
        QTest::addColumn<ProductSortMode>("sort");
        QTest::addColumn<QString>("query");
        QTest::newRow("A-Z, everything") << ProductSortMode::NameAZ << QString();
        QTest::newRow("Z-A, everything") << ProductSortMode::NameZA << QString();
        QTest::newRow("A-Z, a search") << ProductSortMode::NameAZ << QStringLiteral("7");
        QTest::newRow("Z-A, a search") << ProductSortMode::NameZA << QStringLiteral("7");
    }
    void nameSortsMatchComparingNames() {
        QFETCH(ProductSortMode, sort);
        QFETCH(QString, query);
        const QStringList words = {"lamp",  "Lamp",  "LAMP", "cable",
                                   "Cable", "äpfel", "Zeta", "hub"};
        QList<Product> products;
        for (int i = 0; i < 10000; ++i) {
            // The eight words and 97 numbers repeat together after 776 products, so each name
            // occurs 12 or 13 times. Products 0 and 776 are both lamp 0 and must stay in that
            // order.
            products << product(QString::number(i),
                                words[i % words.size()] + QStringLiteral(" %1").arg(i % 97),
                                QStringLiteral("SKU-%1").arg(i));
        }
        // The keys are built once and handed to both calls below, so the second call can find what
        // the first one left behind.
        const ProductSearchKeys keys(products);
        const QList<qsizetype> shown =
            filterAndSortProductPositions(products, keys, {}, query, {}, sort);
        QList<qsizetype> expected;
        for (qsizetype i = 0; i < products.size(); ++i) {
            // A plain search is enough for the expected rows: the query is a digit or empty, so
            // case does not matter, and these products have no barcode.
            if (query.isEmpty() || products[i].name.contains(query) ||
                products[i].sku.contains(query))
                expected << i;
        }
        const bool ascending = sort == ProductSortMode::NameAZ;
        std::stable_sort(expected.begin(), expected.end(), [&](qsizetype a, qsizetype b) {
            const QString& left = products[a].name;
            const QString& right = products[b].name;
            int order = left.compare(right, Qt::CaseInsensitive);
            if (order == 0)
                order = left.compare(right, Qt::CaseSensitive);
            // The descending case uses the opposite comparison on a stable sort, so equal names
            // keep the catalog's order here as well.
            return ascending ? order < 0 : order > 0;
        });
        QCOMPARE(shown, expected);
        // A second sort reuses the kept order and gives the same rows.
        QCOMPARE(filterAndSortProductPositions(products, keys, {}, query, {}, sort), expected);
    }

    // Over a generated catalog the page's query gives exactly what the plain rules give, in
    // the same order, for every sort and for searches and filters alone and together.
    void matchesThePlainRulesOverAGeneratedCatalog_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<ProductCatalogFilters>("filters");
        QTest::addColumn<ProductSortMode>("sort");
        const ProductCatalogFilters none;
        // The unfiltered list and a one-letter search run under every sort mode, since these give
        // the longest results and so the most ties.
        for (const ProductSortMode sort : allProductSortModes) {
            QTest::addRow("everything, %s", qPrintable(productSortModeLabel(sort)))
                << QString() << none << sort;
            QTest::addRow("one letter, %s", qPrintable(productSortModeLabel(sort)))
                << "c" << none << sort;
        }
        // Each of the others under one sort, in turn.
        int row = 0;
        // Hands out the sort modes in turn, starting again after the last. A row inserted in the
        // middle therefore changes the sort of all the rows after it.
        const auto add = [&](const char* name, const QString& query,
                             const ProductCatalogFilters& filters) {
            QTest::newRow(name) << query << filters
                                << allProductSortModes[row++ % std::size(allProductSortModes)];
        };
        add("two letters", "ca", none);
        // In lower case this is found in Lamp Desk 56, across the blank between the two words.
        add("upper case finds lower", "LAMP D", none);
        add("beyond ASCII", "äp", none);
        // Lower-casing leaves the sharp s as one letter, so strasse does not match straße. The
        // tested query must not be more generous than the plain rules.
        add("sharp s", "STRASSE", none);
        add("dotted capital I", "i̇ris", none);
        add("SKU in either case", "sku-12", none);
        // The barcodes end in small letters, so the capitals here match nothing; the next row
        // finds them with the case right.
        add("barcode keeps its case", "21000123AB", none);
        add("barcode exact", "000123ab", none);
        add("no match", "zzzz", none);
        add("categories", {}, none.copyWith({.categoryIds = QSet<QString>{"cat-1", "cat-4"}}));
        add("warehouse", {}, none.copyWith({.warehouseId = QString("wh-2")}));
        add("unknown warehouse", {}, none.copyWith({.warehouseId = QString("wh-9")}));
        add("manufacturer", {}, none.copyWith({.manufacturer = QString(" LOGI ")}));
        add("manufacturer across the joined words", {},
            none.copyWith({.manufacturer = QString("acme  nord")}));
        add("manufacturer beyond ASCII", {}, none.copyWith({.manufacturer = QString("STRÖM")}));
        add("status active", {},
            none.copyWith({.catalogStatus = ProductCatalogStatusFilter::Active}));
        add("status draft", {},
            none.copyWith({.catalogStatus = ProductCatalogStatusFilter::Draft}));
        add("status archived", {},
            none.copyWith({.catalogStatus = ProductCatalogStatusFilter::Archived}));
        add("status deleted", {},
            none.copyWith({.catalogStatus = ProductCatalogStatusFilter::Deleted}));
        add("in stock", {}, none.copyWith({.stockStatus = ProductStockFilter::InStock}));
        add("low stock", {}, none.copyWith({.stockStatus = ProductStockFilter::LowStock}));
        add("out of stock", {}, none.copyWith({.stockStatus = ProductStockFilter::OutOfStock}));
        add("everything at once", "a",
            none.copyWith({.catalogStatus = ProductCatalogStatusFilter::Draft,
                           .categoryIds = QSet<QString>{"cat-2", "cat-3", "cat-5"},
                           .manufacturer = QString("tech"),
                           .stockStatus = ProductStockFilter::LowStock,
                           .warehouseId = QString("wh-1")}));
    }
    void matchesThePlainRulesOverAGeneratedCatalog() {
        QFETCH(QString, query);
        QFETCH(ProductCatalogFilters, filters);
        QFETCH(ProductSortMode, sort);
        // These are static so that the 10,000 products, their levels and the keys are built once
        // and shared by the rows. They are const because a change made in one row would reach the
        // next.
        static const QList<Product> products = generatedCatalog();
        static const QList<ProductStockSummary::Level> levels = generatedStock(10000);
        static const ProductStockSummary stock(levels);
        static const ProductSearchKeys keys(products);
        // Worked out anew for each row from the raw products and levels, without the keys or the
        // stock summary, so an error in those cannot hide in both results.
        const QList<qsizetype> expected = referenceQuery(products, levels, query, filters, sort);
        // Compares positions in the catalog, first with prepared keys. The call further down takes
        // no keys and returns products, so its ids are compared.
        QCOMPARE(filterAndSortProductPositions(products, keys, stock, query, filters, sort),
                 expected);
        QStringList expectedIds;
        for (const qsizetype i : expected)
            expectedIds << products[i].id;
        QCOMPARE(idsOf(filterAndSortProducts(products, stock, query, filters, sort)), expectedIds);
        // The page's own path: the query value over an index of both states.
        static const auto index = std::make_shared<const ProductListIndex>(
            products, std::make_shared<const ProductSearchKeys>(products), stock);
        QCOMPARE((ProductListQuery{query, filters, sort, index}.apply(products)), expected);
    }

    // Search keys belong to the list they were built from. When a changed list comes with old
    // keys, the query must notice it and read the names of the list it was given.
    void keysOfAnotherListAreNotUsed() {
        const QList<Product> before = fixtureCatalog();
        const ProductSearchKeys keys(before);
        QList<Product> after = before;
        // Writing to the copy detaches it, so the first list keeps its name at this place and the
        // keys still fit it.
        after[1] = after[1].copyWith({.name = QString("Kettle")});
        QVERIFY(keys.isFor(before));
        QVERIFY(!keys.isFor(after));
        // Finding kettle at position 1 shows that the new name is read. The search for mouse below
        // must find nothing, though the old keys still know that name.
        QCOMPARE(
            filterAndSortProductPositions(after, keys, {}, "kettle", {}, ProductSortMode::NameAZ),
            QList<qsizetype>{1});
        QCOMPARE(
            filterAndSortProductPositions(after, keys, {}, "mouse", {}, ProductSortMode::NameAZ),
            QList<qsizetype>{});
    }

    void statusWords_data() {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("deleted");
        // A null text means that no Status attribute is set at all, while the row of blanks does
        // set one.
        QTest::newRow("missing") << QString() << "Active" << false << false;
        QTest::newRow("blank") << "  "
                               << "Active" << false << false;
        QTest::newRow("archived, trimmed") << " Archived "
                                           << "Archived" << true << false;
        // The small spelling is passed on as it is and does not count as deleted. Only the exact
        // word does.
        QTest::newRow("case matters") << "deleted"
                                      << "deleted" << false << false;
        QTest::newRow("deleted") << "Deleted"
                                 << "Deleted" << false << true;
    }

    void statusWords() {
        QFETCH(QString, attribute);
        QFETCH(QString, status);
        QFETCH(bool, archived);
        QFETCH(bool, deleted);
        Product p = product("p", "n", "s");
        if (!attribute.isNull())
            p.attributes.insert("Status", attribute);
        QCOMPARE(productStatusOf(p), status);
        QCOMPARE(isProductArchived(p), archived);
        QCOMPARE(isProductDeleted(p), deleted);
    }

    // The name is looked up by primary category id. A product without one and a product whose
    // category is no longer in the list both show as Unassigned.
    void categoryName() {
        const QList<Category> categories = {{.id = "c1", .name = "Tools"}};
        Product p = product("p", "n", "s");
        QCOMPARE(productCategoryName(p, categories), QString("Unassigned"));
        p.primaryCategoryId = "c1";
        QCOMPARE(productCategoryName(p, categories), QString("Tools"));
        p.primaryCategoryId = "gone";
        QCOMPARE(productCategoryName(p, categories), QString("Unassigned"));
    }

    void filterCountAndCopies() {
        ProductCatalogFilters filters;
        QCOMPARE(filters.activeCount(), 0);
        // Categories, stock status and warehouse make three. The copy replaces only the members it
        // is given and takes the rest from the original.
        filters = filters.copyWith({.categoryIds = QSet<QString>{"a"},
                                    .stockStatus = ProductStockFilter::LowStock,
                                    .warehouseId = QString("w")});
        QCOMPARE(filters.activeCount(), 3);
        // The count takes the manufacturer as given, so a single blank counts as the fourth
        // filter, though the query trims it.
        QCOMPARE(filters.copyWith({.manufacturer = QString(" ")}).activeCount(), 4);
        // Clearing the warehouse wins over a warehouse given in the same copy.
        const auto cleared =
            filters.copyWith({.clearWarehouse = true, .warehouseId = QString("x")});
        // The warehouse is unset, not empty, and the categories chosen before are still there.
        QVERIFY(!cleared.warehouseId);
        QCOMPARE(cleared.categoryIds, QSet<QString>{"a"});
    }
};

// Provides main() with an application object that has no GUI. The moc file has to follow because
// the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestProductListQuery)
#include "TestProductListQuery.moc"
