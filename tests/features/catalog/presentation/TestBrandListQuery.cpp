/*
 * Checks the plain functions behind the brand list: filtering and sorting by a query, counting a
 * brand's products, and deriving initials. Each pair of slots works as a Qt data-driven test,
 * where the _data slot fills a table and the slot of the same name runs once per row. The helpers
 * above the class build brands and products with just the fields a row needs, so no catalog or
 * service is involved.
 */
#include "features/catalog/presentation/brands/BrandListQuery.h"

#include <QTest>

using namespace kiv;

namespace {

Brand brandOf(const QString& name, bool active = true, const QString& origin = {},
              const QString& vendor = {}, const QString& description = {}) {
    return Brand{.id = name,
                 .name = name,
                 .description = description,
                 .origin = origin,
                 .vendor = vendor,
                 .isActive = active};
}

// A null attribute leaves the "Brand" key out, while an empty or blank one is stored.
// productOf("") and productOf("", "  ") are therefore different cases.
Product productOf(const QString& brandName, const QString& attribute = {}) {
    Product product;
    product.brandName = brandName;
    if (!attribute.isNull())
        product.attributes.insert(QStringLiteral("Brand"), attribute);
    return product;
}

QStringList namesOf(const QList<Brand>& brands) {
    QStringList names;
    for (const Brand& brand : brands)
        names << brand.name;
    return names;
}

} // namespace

class TestBrandListQuery : public QObject {
    Q_OBJECT

private slots:
    void searchAndOrder_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        // Active first, then plain code order: upper-case initials before lower-case ones.
        QTest::newRow("empty keeps all") << "" << QStringList{"Zeta", "alpha", "Aardvark"};
        QTest::newRow("blank keeps all") << "   " << QStringList{"Zeta", "alpha", "Aardvark"};
        QTest::newRow("name any case, trimmed") << "  ALP " << QStringList{"alpha"};
        QTest::newRow("origin") << "portugal" << QStringList{"Zeta"};
        // Both vendors contain the text. alpha comes first because it is active, although Aardvark
        // precedes it in the input.
        QTest::newRow("vendor") << "northwind" << QStringList{"alpha", "Aardvark"};
        QTest::newRow("description") << "LAMPS" << QStringList{"Aardvark"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void searchAndOrder() {
        QFETCH(QString, query);
        // The input is the exact reverse of the expected order, so a filter that forgot to sort
        // would fail the rows that keep everything.
        const QList<Brand> brands = {
            brandOf("Aardvark", false, "China", "Northwind", "Desk lamps"),
            brandOf("alpha", true, "Germany", "Northwind Supplies"),
            brandOf("Zeta", true, "Portugal", "Pacific"),
        };
        QTEST(namesOf(filterAndSortBrands(brands, query)), "names");
    }

    void productCount_data() {
        QTest::addColumn<qint64>("serviceCount");
        QTest::addColumn<QList<Product>>("products");
        QTest::addColumn<qint64>("count");
        // Four of these match by brand name once trimmed and compared without case. The fourth has
        // an empty brand name and matches through its attribute, giving 5, which beats the
        // service's 3.
        const QList<Product> five = {productOf("acme"), productOf(" ACME "), productOf("Acme"),
                                     productOf("", "acme"), productOf("aCmE\t")};
        QTest::newRow("local count wins") << qint64(3) << five << qint64(5);
        QTest::newRow("service count wins")
            << qint64(7) << QList<Product>{productOf("Acme"), productOf("Acme")} << qint64(7);
        QTest::newRow("attribute read only without brand name")
            << qint64(0) << QList<Product>{productOf("Other", "Acme")} << qint64(0);
        QTest::newRow("no brand text does not match the empty name")
            << qint64(0) << QList<Product>{productOf(""), productOf("", "  ")} << qint64(0);
        // The whole name has to match; a shared first word is not enough.
        QTest::newRow("other brand")
            << qint64(0) << QList<Product>{productOf("Acme Tools")} << qint64(0);
    }
    void productCount() {
        QFETCH(qint64, serviceCount);
        QFETCH(QList<Product>, products);
        Brand brand = brandOf("Acme");
        brand.productCount = serviceCount;
        QTEST(brandProductCount(brand, products), "count");
    }

    void blankNamedBrandMatchesNothing() {
        // A brand named only with blanks must not collect products without a brand.
        Brand brand = brandOf("   ");
        // Trimmed, all three names are empty and thus equal, so a plain comparison would count 2
        // here.
        QCOMPARE(brandProductCount(brand, {productOf(""), productOf("   ")}), qint64(0));
    }

    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "acme industrial supply"
                                   << "AI";
        // A capital inside a word does not start a new initial.
        QTest::newRow("one word") << "voltEdge"
                                  << "V";
        // Words are split on runs of blanks and tabs, and "&" counts as the second word, so "co."
        // is not reached.
        QTest::newRow("runs of blanks") << "  papermill \t  & co."
                                        << "P&";
        QTest::newRow("blanks only") << "   "
                                     << "?";
        QTest::newRow("empty") << ""
                               << "?";
    }
    void initials() {
        QFETCH(QString, name);
        QTEST(brandInitials(name), "initials");
    }
};

QTEST_GUILESS_MAIN(TestBrandListQuery)
#include "TestBrandListQuery.moc"
