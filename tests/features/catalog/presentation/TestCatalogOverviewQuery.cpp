/*
 * Exercises the catalog overview's plain functions directly on values, with no window and no
 * server: filtering a product list, working out a gross margin and turning quick-add form text
 * into a product. The filter test runs once per data row, which pairs a query and a category with
 * the SKUs that must remain. The margin and quick-add tests call their functions with fixed
 * inputs.
 */
#include "features/catalog/presentation/overview/CatalogOverviewQuery.h"

#include <QTest>

using namespace kiv;

namespace {

// The SKU doubles as the id, and each product also lists the category "other", so a filter that
// looked at categoryIds would let all of them through.
Product overviewProduct(const QString& name, const QString& sku, const QString& barcode,
                        const QString& category) {
    Product product;
    product.id = sku;
    product.name = name;
    product.sku = sku;
    product.barcode = barcode;
    product.primaryCategoryId = category;
    product.categoryIds = {QStringLiteral("other")};
    return product;
}

} // namespace

class TestCatalogOverviewQuery : public QObject {
    Q_OBJECT

private slots:
    void filter_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("skus");
        QTest::newRow("everything") << ""
                                    << "all" << QStringList{"LMP-1", "MUG-1", "PEN-1"};
        QTest::newRow("name any case") << "LAMP"
                                       << "all" << QStringList{"LMP-1"};
        QTest::newRow("sku any case") << "mug-"
                                      << "all" << QStringList{"MUG-1"};
        // Name and SKU match in any case, but a barcode must match in its own case: AB12 finds the
        // pen and ab12 finds nothing.
        QTest::newRow("barcode exact case") << "AB12"
                                            << "all" << QStringList{"PEN-1"};
        QTest::newRow("barcode other case") << "ab12"
                                            << "all" << QStringList{};
        // The query isn't trimmed. " lamp" is found inside "Desk Lamp", blank included, while "mug
        // " fails because nothing follows the g in "Mug".
        QTest::newRow("blanks are kept") << " lamp"
                                         << "all" << QStringList{"LMP-1"};
        QTest::newRow("trailing blank misses") << "mug "
                                               << "all" << QStringList{};
        QTest::newRow("primary category only") << ""
                                               << "office" << QStringList{"LMP-1", "PEN-1"};
        QTest::newRow("other category ids ignored") << ""
                                                    << "other" << QStringList{};
    }
    void filter() {
        QFETCH(QString, query);
        QFETCH(QString, category);
        // The expected lists follow this order, so the filter has to keep the order of its input.
        const QList<Product> products = {overviewProduct("Desk Lamp", "LMP-1", "210001", "office"),
                                         overviewProduct("Mug", "MUG-1", "", "kitchen"),
                                         overviewProduct("Pen", "PEN-1", "AB12", "office")};
        QStringList skus;
        for (const Product& p : filterCatalogOverview(products, query, category))
            skus << p.sku;
        QTEST(skus, "skus");
    }

    void margin() {
        // (50 - 20) / 50 gives 60 percent. A price of zero or below gives 0, so there is no
        // division by zero.
        QCOMPARE(grossMarginPercent(50, 20), 60.0);
        QCOMPARE(grossMarginPercent(0, 20), 0.0);
        QCOMPARE(grossMarginPercent(-5, 1), 0.0);
    }

    void quickAddBuildsTheProduct() {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1765000000000);
        // No barcode is given, so the number passed as second argument supplies it as well as the
        // id. The low threshold "x" isn't a number and becomes 10, while "2" is read as 2.
        QuickAddFields fields{.name = " Lamp ",
                              .sku = "LMP-9",
                              .categoryId = "cat",
                              .price = 12.5,
                              .cost = 4,
                              .lowThreshold = "x",
                              .criticalThreshold = "2"};
        Product product = quickAddProduct(fields, 1765000000000, now);
        QCOMPARE(product.id, QString("prod-1765000000000"));
        QCOMPARE(product.name, QString(" Lamp ")); // as typed
        QCOMPARE(product.barcode, QString("1765000000000"));
        QCOMPARE(product.primaryCategoryId, QString("cat"));
        QVERIFY(product.categoryIds.isEmpty());
        QCOMPARE(product.lowThreshold, 10.0);
        QCOMPARE(product.criticalThreshold, 2.0);
        QCOMPARE(product.attributes.size(), 2);
        QCOMPARE(product.attributes.value("Created"), QString("Manual"));
        QCOMPARE(product.createdAt, now);
        // A typed barcode wins over the generated number, here 1.
        fields.barcode = "999";
        QCOMPARE(quickAddProduct(fields, 1, now).barcode, QString("999"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogOverviewQuery)
#include "TestCatalogOverviewQuery.moc"
