#include "CatalogTestSupport.h"

#include "features/catalog/data/BrandNotifier.h"
#include "features/catalog/utils/ProductCsvCodec.h"
#include "features/procurement/data/ProcurementNotifier.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;

// The demo workspace survives its own export: every brand, supplier and category a seeded
// product names is one the import accepts.
class TestDemoCatalogRoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void demoExportImportsWithoutARefusedRow_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("store");
        QTest::newRow("central store") << centralCompany << centralStore;
        QTest::newRow("north depot") << northCompany << northStore;
    }
    void demoExportImportsWithoutARefusedRow() {
        QFETCH(QString, company);
        QFETCH(QString, store);
        StandInFixture f;
        QVERIFY(f.started);
        signInTo(f, company, store);

        runToEnd(brandProvider.notifier(f.container).refresh());
        runToEnd(procurementProvider.notifier(f.container).refreshSuppliers());
        QVERIFY(!f.container.read(brandProvider).errorMessage);
        QVERIFY(!f.container.read(procurementProvider).suppliersError);
        QStringList brands;
        for (const Brand& brand : f.container.read(brandProvider).brands)
            if (brand.isActive)
                brands << brand.name;
        QStringList suppliers;
        for (const Supplier& supplier : f.container.read(procurementProvider).suppliers)
            if (supplier.status.toLower() == QLatin1String("active"))
                suppliers << supplier.name;

        // The store's whole catalog as the client reads it, as the page lists and exports it:
        // deleted products only in their own view, which the import has no status for.
        const standin::Json& catalog = standin::storeCatalog(f.server, store);
        QList<Product> products;
        for (const standin::Json& entry : catalog["products"]) {
            Product product = Product::fromJson(entry);
            if (product.attributes.value(QStringLiteral("Status")) != QLatin1String("Deleted"))
                products.append(std::move(product));
        }
        QList<Category> categories;
        for (const standin::Json& entry : catalog["categories"])
            categories.append(Category::fromJson(entry));
        QVERIFY(products.size() > 100);

        // Into a catalog that has none of these SKUs yet.
        const QString text = ProductCsvCodec::encode(products, categories);
        const ProductCsvImportResult result =
            ProductCsvCodec::decode(brands, suppliers, categories, text, {});
        QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.mid(0, 5).join(u'\n')));
        QCOMPARE(result.products.size(), products.size());
    }
};

QTEST_MAIN(TestDemoCatalogRoundTrip)
#include "TestDemoCatalogRoundTrip.moc"
