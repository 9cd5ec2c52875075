/*
 * Checks the rules that keep SKUs, barcodes and variation SKUs unique across a catalog. A small
 * fixed catalog holds one product for each special case, and the tables compare a candidate
 * product or a single SKU with it. A variation's SKU is the product SKU, a hyphen and the suffix,
 * and it shares one namespace with product SKUs, while barcodes are compared among themselves.
 * Messages are compared as complete lists, so their order matters too.
 */
#include "features/catalog/domain/ProductIdentifierRules.h"

#include <QTest>

using namespace kiv;

namespace {

// id, SKU, barcode and the variation suffixes; status "Deleted" when deleted.
Product item(const QString& id, const QString& sku, const QString& barcode = QString(),
             const QStringList& suffixes = {}, bool deleted = false) {
    Product p{.id = id, .sku = sku, .barcode = barcode};
    for (const QString& suffix : suffixes)
        p.variations.append(ProductVariation{.name = suffix, .skuSuffix = suffix});
    // The status is set in both cases, since the rows below expect a deleted product to keep its
    // identifiers occupied.
    p.attributes.insert(QStringLiteral("Status"),
                        deleted ? QStringLiteral("Deleted") : QStringLiteral("Active"));
    return p;
}

// Rows are referred to by index and by value in the tests: p3 is deleted, p4 has a variation but
// no SKU and so holds -X, and p5 has a blank suffix and so holds MUG-.
const QList<Product> catalog{
    item("p1", "ABC", "4006381333931"),
    item("p2", "TSHIRT", "", {"RED", "Blue-L"}),
    item("p3", "OLD-1", "OLDCODE", {}, true),
    item("p4", "", "", {"X"}),
    item("p5", "MUG", "", {""}),
};

} // namespace

class TestProductIdentifierRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validate_data() {
        QTest::addColumn<Product>("product");
        QTest::addColumn<QStringList>("messages");
        // p2 is compared with a catalog that contains p2 itself, so without the exception for its
        // own id it would report its SKU and both variations.
        QTest::newRow("own stored row unchanged") << catalog[1] << QStringList{};
        QTest::newRow("new unique product") << item("n", "NEW-1", "123") << QStringList{};
        QTest::newRow("sku taken, other case and blanks")
            << item("n", "  abc ") << QStringList{R"(SKU "abc" is already in use.)"};
        QTest::newRow("sku of a deleted product")
            << item("n", "old-1") << QStringList{R"(SKU "old-1" is already in use.)"};
        QTest::newRow("sku equals another's variation sku")
            << item("n", "tshirt-red") << QStringList{R"(SKU "tshirt-red" is already in use.)"};
        // p4 has an empty SKU and the suffix X, which joins to -X and matches -x without regard to
        // case.
        QTest::newRow("sku equals a variation sku of an empty product sku")
            << item("n", "-x") << QStringList{R"(SKU "-x" is already in use.)"};
        QTest::newRow("sku equals the hyphen form of a blank suffix")
            << item("n", "mug-") << QStringList{R"(SKU "mug-" is already in use.)"};
        QTest::newRow("empty sku") << item("n", "  ") << QStringList{"SKU is required."};
        // The missing SKU does not end the check: -X collides with p4, while -Y is free and gives
        // no message.
        QTest::newRow("empty sku still checks variations")
            << item("n", "", "", {"X", "Y"})
            << QStringList{"SKU is required.", R"(Variation SKU "-X" is already in use.)"};
        QTest::newRow("barcode taken")
            << item("n", "Z1", " 4006381333931 ")
            << QStringList{R"(Barcode or QR value "4006381333931" is already in use.)"};
        QTest::newRow("barcode of a deleted product, other case")
            << item("n", "Z2", "oldcode")
            << QStringList{R"(Barcode or QR value "oldcode" is already in use.)"};
        // p2, p4 and p5 have empty barcodes as well, so blank values must be left out of the
        // comparison.
        QTest::newRow("empty barcodes may repeat") << item("n", "Z3", "  ") << QStringList{};
        // ABC is the SKU of p1, which is no conflict for a barcode.
        QTest::newRow("barcode never compared with skus")
            << item("n", "Z4", "ABC") << QStringList{};
        // CAP-red and CAP-RED are the same key. The message is raised once and shows the second
        // spelling, where the repetition is found.
        QTest::newRow("repeated suffix in other case")
            << item("n", "CAP", "", {"red", "RED"})
            << QStringList{R"(Variation SKU "CAP-RED" is repeated.)"};
        // The blank suffix gets its own message and no comparison, and the checks go on to the
        // next variation.
        QTest::newRow("blank suffix is not compared")
            << item("n", "TSHIRT", "", {" ", "RED"})
            << QStringList{R"(SKU "TSHIRT" is already in use.)",
                           "Each variation needs a SKU suffix.",
                           R"(Variation SKU "TSHIRT-RED" is already in use.)"};
        QTest::newRow("variation sku taken by another variation")
            << item("n", " Tshirt ", "", {" blue-l "})
            << QStringList{R"(SKU "Tshirt" is already in use.)",
                           R"(Variation SKU "Tshirt-blue-l" is already in use.)"};
        // OLD and 1 join to OLD-1, the plain SKU of the deleted p3, so variations are compared
        // with product SKUs as well.
        QTest::newRow("variation sku taken by another product sku")
            << item("n", "OLD", "", {"1"})
            << QStringList{R"(Variation SKU "OLD-1" is already in use.)"};
        // Messages come in a fixed order: SKU, barcode, then the variations as listed. The suffix
        // q passes and Q repeats it.
        QTest::newRow("all at once, in order")
            << item("p9", "abc", "OLDCODE", {"", "q", "Q"})
            << QStringList{R"(SKU "abc" is already in use.)",
                           R"(Barcode or QR value "OLDCODE" is already in use.)",
                           "Each variation needs a SKU suffix.",
                           R"(Variation SKU "abc-Q" is repeated.)"};
    }
    void validate() {
        QFETCH(Product, product);
        // QTEST compares the result with the messages column of the current row.
        QTEST(ProductIdentifierRules::validate(product, catalog), "messages");
    }

    void sameIdNeverConflicts() {
        // An edited row checks against everything but its own stored row, even with the
        // stored row's old identifiers in the catalog.
        Product edited = catalog[0].copyWith({.sku = QStringLiteral("abc ")});
        QCOMPARE(ProductIdentifierRules::validate(edited, catalog), QStringList{});
        // The same content under another id now meets p1's stored row, which proves that the id
        // alone kept it quiet before.
        edited = edited.copyWith({.id = QStringLiteral("other")});
        QCOMPARE(ProductIdentifierRules::validate(edited, catalog),
                 (QStringList{R"(SKU "abc" is already in use.)",
                              R"(Barcode or QR value "4006381333931" is already in use.)"}));
    }

    void isSkuTaken_data() {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<bool>("taken");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("product sku, other case and blanks") << " abc " << true;
        QTest::newRow("variation sku") << "tshirt-red" << true;
        QTest::newRow("variation sku with typed case") << "TSHIRT-blue-l" << true;
        QTest::newRow("deleted product") << "old-1" << true;
        QTest::newRow("hyphen form of an empty product sku") << "-x" << true;
        QTest::newRow("hyphen form of a blank suffix") << "MUG-" << true;
        // A bare hyphen would need an empty product SKU together with a blank suffix; p4 has the
        // first and p5 the second, but no product has both.
        QTest::newRow("a bare hyphen is nobody's") << "-" << false;
        QTest::newRow("unknown") << "tshirt-green" << false;
        // The whole SKU must match, so the beginning of ABC is not taken.
        QTest::newRow("prefix only") << "ab" << false;
    }
    void isSkuTaken() {
        QFETCH(QString, sku);
        QTEST(ProductIdentifierRules::isSkuTaken(sku, catalog), "taken");
    }

    // Blanks and tabs go from both ends of each part before joining, and the hyphen stays even
    // when the product SKU is empty.
    void variationSkuTrimsBothParts() {
        QCOMPARE(ProductIdentifierRules::variationSku(QStringLiteral(" TSHIRT "),
                                                      QStringLiteral(" RED-L\t")),
                 QStringLiteral("TSHIRT-RED-L"));
        QCOMPARE(ProductIdentifierRules::variationSku(QString(), QStringLiteral("X")),
                 QStringLiteral("-X"));
    }
};

QTEST_GUILESS_MAIN(TestProductIdentifierRules)
#include "TestProductIdentifierRules.moc"
