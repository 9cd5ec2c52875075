/*
 * Plays a list of changes into a plain product list and into an identifier index side by side,
 * then asks the rules about a probe product. The answer must be the same from the list, from the
 * index kept change by change, and from an index built afresh from the final list. Each row of the
 * table supplies the changes, the probe and the expected messages.
 */
#include "features/catalog/domain/ProductIdentifierIndex.h"
#include "features/catalog/domain/ProductIdentifierRules.h"

#include <QTest>

using namespace kiv;

namespace {

// The suffix also serves as the variation's name, which the checks here do not look at.
Product held(const QString& id, const QString& sku, const QString& barcode = QString(),
             const QStringList& suffixes = {}) {
    Product p{.id = id, .sku = sku, .barcode = barcode};
    for (const QString& suffix : suffixes)
        p.variations.append(ProductVariation{.name = suffix, .skuSuffix = suffix});
    return p;
}

// One change of a list: a product appended, or the first row with the product's id taken out.
struct Change {
    bool add = true;
    Product product;
};

} // namespace

// The index kept row by row must answer as the rules answer over the list it follows.
class TestProductIdentifierIndex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersAsTheListDoes_data() {
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<Product>("probe");
        QTest::addColumn<QStringList>("messages");
        const Product abc = held("p1", "ABC", "400", {"RED"});
        // The probe's SKU is trimmed and compared without case, so " abc " meets ABC, and the
        // message shows the trimmed text as typed.
        QTest::newRow("added") << QList<Change>{{true, abc}} << held("n", " abc ", "400")
                               << QStringList{R"(SKU "abc" is already in use.)",
                                              R"(Barcode or QR value "400" is already in use.)"};
        QTest::newRow("removed again") << QList<Change>{{true, abc}, {false, abc}}
                                       << held("n", "ABC", "400", {"x"}) << QStringList{};
        QTest::newRow("variation sku of a removed product is free")
            << QList<Change>{{true, abc}, {false, abc}} << held("n", "abc-red") << QStringList{};
        // Two products hold the same SKU in different case. Taking out p1 must leave the key in
        // place for p2, so a plain set of keys would not be enough.
        QTest::newRow("another product still holds it")
            << QList<Change>{{true, abc}, {true, held("p2", "abc")}, {false, abc}}
            << held("n", "ABC") << QStringList{R"(SKU "ABC" is already in use.)"};
        QTest::newRow("replaced row holds only its new identifiers")
            << QList<Change>{{true, abc}, {false, abc}, {true, held("p1", "ABD", "401")}}
            << held("n", "abc", "400", {"RED"}) << QStringList{};
        // Both blank suffixes give the variation SKU MUG--, so one product enters the same key
        // twice and one removal has to undo both.
        QTest::newRow("a product's own key twice, removed once")
            << QList<Change>{{true, held("p3", "MUG-", "", {"", ""})},
                             {false, held("p3", "MUG-", "", {"", ""})}}
            << held("n", "mug-") << QStringList{};
        // Conflicts are judged by product id: the probe shares p1's id, so p1's identifiers do not
        // count against it.
        QTest::newRow("own stored row never conflicts")
            << QList<Change>{{true, abc}} << held("p1", "ABC", "400", {"RED"}) << QStringList{};
        // p9 shares its SKU and barcode with p1 but not its id, so the search in the list finds no
        // row and p1's SKU stays taken.
        QTest::newRow("removing what was never added changes nothing")
            << QList<Change>{{true, abc}, {false, held("p9", "ABC", "400")}} << held("n", "abc")
            << QStringList{R"(SKU "abc" is already in use.)"};
    }
    void answersAsTheListDoes() {
        QFETCH(QList<Change>, changes);
        QFETCH(Product, probe);
        QFETCH(QStringList, messages);
        QList<Product> list;
        ProductIdentifierIndex index;
        for (const Change& change : changes) {
            if (change.add) {
                list.append(change.product);
                index.add(change.product);
                continue;
            }
            // A row is matched by id and SKU together, so a change with the right id and another
            // SKU removes nothing.
            const auto at = std::find_if(list.cbegin(), list.cend(), [&](const Product& p) {
                return p.id == change.product.id && p.sku == change.product.sku;
            });
            if (at != list.cend()) {
                // The index must be told before the erase, because the iterator and the product it
                // points to are gone afterwards.
                index.remove(*at);
                list.erase(at);
            }
        }
        QCOMPARE(ProductIdentifierRules::validate(probe, list), messages);
        QCOMPARE(ProductIdentifierRules::validate(probe, index), messages);
        // The index built from the final list would differ from the stepwise one if add and remove
        // left something behind.
        QCOMPARE(ProductIdentifierRules::validate(probe, ProductIdentifierIndex(list)), messages);
    }
};

QTEST_GUILESS_MAIN(TestProductIdentifierIndex)
#include "TestProductIdentifierIndex.moc"
