/*
 * Checks the plain functions behind the stock pages: grouping by threshold, overview figures,
 * dialog preselection and input parsing, level search, movement texts, paging and selection keys.
 * Small builders make products, levels, warehouses and movements with just the fields a case
 * needs, and the tests pass them straight to those functions without opening a page. Most tests
 * come in pairs: a slot ending in _data declares typed columns and fills rows, and the slot of the
 * same name fetches the values by column name and compares. No test leaves state behind for
 * another, so their order does not matter.
 */
#include "core/widgets/StockLevelState.h"
#include "features/inventory/presentation/inventory/MovementLogColumns.h"
#include "features/inventory/presentation/lowstock/LowStockGroups.h"
#include "features/inventory/presentation/overview/StockFigures.h"
#include "features/inventory/presentation/stock/StockDialogs.h"
#include "features/inventory/presentation/stock/StockLevelQuery.h"
#include "features/inventory/presentation/transfer/TransferRows.h"

#include <QTest>

using namespace kiv;

namespace {

// An empty name or SKU is replaced by one made from the id, so "p1" becomes "Product p1" with
// "SKU-p1". A search test has to pass its own texts, because the default name would match a query
// such as "prod".
Product ruleProduct(const QString& id, double low = 0, double critical = 0, double cost = 0,
                    const QString& name = {}, const QString& sku = {}) {
    Product p;
    p.id = id;
    p.name = name.isEmpty() ? QStringLiteral("Product ") + id : name;
    p.sku = sku.isEmpty() ? QStringLiteral("SKU-") + id : sku;
    p.lowThreshold = low;
    p.criticalThreshold = critical;
    p.cost = cost;
    return p;
}

// With the defaults, two levels of one product land in the same warehouse and bin. Tests that sum
// over warehouses or tell bins apart pass those arguments explicitly.
StockLevel ruleLevel(const QString& productId, double quantity,
                     const QString& warehouseId = QStringLiteral("w-1"),
                     const QString& bin = QStringLiteral("A-01")) {
    StockLevel level;
    level.productId = productId;
    level.warehouseId = warehouseId;
    level.binLocation = bin;
    level.quantity = quantity;
    return level;
}

// The name keeps the id's lower case while the code is upper case, so an expected text of "W1"
// proves that a cell shows the code and not the name or the id.
QList<WarehouseLocation> ruleWarehouses(const QStringList& ids) {
    QList<WarehouseLocation> list;
    for (const QString& id : ids) {
        WarehouseLocation w;
        w.id = id;
        w.name = id;
        w.code = id.toUpper();
        list.append(w);
    }
    return list;
}

// An empty optional stands for an end without a warehouse: no source for received goods, no
// destination for shipped ones. The type matters to paging, which counts "Transfer" and passes
// over "Procurement".
StockMovement ruleMovement(std::optional<QString> from, std::optional<QString> to,
                           double quantity = 5, const QString& type = QStringLiteral("Transfer")) {
    StockMovement m;
    m.productId = QStringLiteral("p");
    m.fromWarehouseId = std::move(from);
    m.toWarehouseId = std::move(to);
    m.quantity = quantity;
    m.type = type;
    return m;
}

// The group a product lands in: "critical", "low", "out" or "" for none.
QString groupOf(const lowstock::LowStockGroups& groups, const QString& id) {
    // The groups are asked in a fixed order and the first hit wins, so a product placed in two
    // groups would be reported under one of them. The caller therefore also compares the total
    // number of rows.
    const auto in = [&id](const QList<lowstock::LowStockRow>& rows) {
        return std::any_of(rows.begin(), rows.end(),
                           [&id](const lowstock::LowStockRow& r) { return r.product->id == id; });
    };
    if (in(groups.critical))
        return QStringLiteral("critical");
    if (in(groups.low))
        return QStringLiteral("low");
    if (in(groups.outOfStock))
        return QStringLiteral("out");
    return {};
}

} // namespace

// Qt Test calls the private slots as tests, and a slot with a _data partner runs once for each row
// that partner adds. The part before _data must match the test's name exactly, or the test runs
// without its rows and its fetches fail.
class TestStockPageRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows agree with one order of checks on the summed stock: above the low threshold means
    // no group, then zero or less means out, then up to the critical threshold means critical, and
    // what remains is low. Both thresholds are inclusive: with low 10 and critical 3, stock 3 is
    // critical, 4 and 10 are low, and 11 is in no group.
    void lowStockClassification_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("critical");
        QTest::addColumn<QList<double>>("levels");
        QTest::addColumn<QString>("group");
        using L = QList<double>;
        QTest::newRow("no level is out of stock") << 5.0 << 2.0 << L{} << "out";
        QTest::newRow("no level, threshold 0") << 0.0 << 0.0 << L{} << "out";
        QTest::newRow("at the critical threshold") << 10.0 << 3.0 << L{3} << "critical";
        QTest::newRow("just above zero") << 10.0 << 3.0 << L{0.5} << "critical";
        QTest::newRow("one above critical") << 10.0 << 3.0 << L{4} << "low";
        QTest::newRow("at the low threshold") << 10.0 << 3.0 << L{10} << "low";
        QTest::newRow("one above low") << 10.0 << 3.0 << L{11} << "";
        // Either level alone would be under the low threshold of 5, but 3 + 4 = 7 is above it. The
        // next row keeps the same levels and raises the threshold to 8, which turns the result to
        // low.
        QTest::newRow("summed over warehouses") << 5.0 << 1.0 << L{3, 4} << "";
        QTest::newRow("summed to low") << 8.0 << 1.0 << L{3, 4} << "low";
        QTest::newRow("negative stock") << 5.0 << 1.0 << L{-3} << "out";
        QTest::newRow("sum cancels to zero") << 5.0 << 1.0 << L{-3, 3} << "out";
        // Stock 0 is above a low threshold of -1, so the product is in no group although nothing
        // is there. This fixes the low threshold as the first check, ahead of the one for empty
        // stock.
        QTest::newRow("negative low, stock 0") << -1.0 << -5.0 << L{} << "";
        QTest::newRow("negative low, stock below it") << -1.0 << -5.0 << L{-2} << "out";
        // Stock 7 is within the critical threshold of 9 but above the low one of 5, and the low
        // threshold decides. At 4 it is under both, and critical takes precedence over low.
        QTest::newRow("critical above low, between") << 5.0 << 9.0 << L{7} << "";
        QTest::newRow("critical above low, below both") << 5.0 << 9.0 << L{4} << "critical";
        QTest::newRow("fractional stock above low") << 5.0 << 1.0 << L{5.25} << "";
    }
    void lowStockClassification() {
        QFETCH(double, low);
        QFETCH(double, critical);
        QFETCH(QList<double>, levels);
        QFETCH(QString, group);
        QList<StockLevel> stock;
        // The levels go to warehouses w-0, w-1 and so on, so a row with two numbers tests the sum
        // across warehouses rather than two bins of one.
        for (int i = 0; i < levels.size(); ++i)
            stock.append(ruleLevel(QStringLiteral("p"), levels[i], QStringLiteral("w-%1").arg(i)));
        // A level of a product the catalog does not hold changes nothing.
        stock.append(ruleLevel(QStringLiteral("gone"), -50));
        const lowstock::LowStockGroups groups =
            lowstock::lowStockGroups({ruleProduct(QStringLiteral("p"), low, critical)}, stock);
        QCOMPARE(groupOf(groups, QStringLiteral("p")), group);
        // The sum over the three groups catches a product listed twice and a row made for the
        // level of "gone", neither of which groupOf would reveal.
        QCOMPARE(groups.critical.size() + groups.low.size() + groups.outOfStock.size(),
                 group.isEmpty() ? 0 : 1);
    }

    // Catalog order in each group; deleted products are products too.
    void lowStockGroupsKeepCatalogOrder() {
        // The levels below name d before b, so a grouping that followed the levels would put d
        // first. With low 5 and critical 2, stock 1 makes b and d critical, stock 4 makes c low,
        // and a, which has no level, is out of stock.
        const QList<Product> products{ruleProduct("a", 5, 2), ruleProduct("b", 5, 2),
                                      ruleProduct("c", 5, 2), ruleProduct("d", 5, 2)};
        const lowstock::LowStockGroups groups = lowstock::lowStockGroups(
            products, {ruleLevel("d", 1), ruleLevel("b", 1), ruleLevel("c", 4)});
        QCOMPARE(groups.critical.size(), 2);
        QCOMPARE(groups.critical[0].product->id, QStringLiteral("b"));
        QCOMPARE(groups.critical[1].product->id, QStringLiteral("d"));
        QCOMPARE(groups.low.first().stock, 4.0);
        QCOMPARE(groups.outOfStock.first().product->id, QStringLiteral("a"));
    }

    void overviewFigures_data() {
        QTest::addColumn<QList<Product>>("products");
        QTest::addColumn<QList<StockLevel>>("levels");
        QTest::addColumn<qsizetype>("skus");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("value");
        // A holds 4 + 6 = 10 units at 2.5, worth 25, and B holds -3 at 10, worth -30. That gives 7
        // units and a value of -5, and just A counts as a SKU because its stock is above zero. The
        // counts are written as qsizetype(1) because Qt Test checks a value's type against its
        // column and a plain int would not match.
        QTest::newRow("two products")
            << QList<Product>{ruleProduct("A", 0, 0, 2.5), ruleProduct("B", 0, 0, 10)}
            << QList<StockLevel>{ruleLevel("A", 4), ruleLevel("A", 6, "w-2"), ruleLevel("B", -3)}
            << qsizetype(1) << "7"
            << "$-5.00";
        // The ghost level's 100 units reach neither the units nor the value. The remaining 2.5
        // units are shown as the whole number 3, while the value keeps its cents.
        QTest::newRow("levels of unknown products count nowhere")
            << QList<Product>{ruleProduct("A", 0, 0, 1)}
            << QList<StockLevel>{ruleLevel("A", 2.5), ruleLevel("ghost", 100)} << qsizetype(1)
            << "3"
            << "$2.50";
        QTest::newRow("nothing loaded")
            << QList<Product>{} << QList<StockLevel>{} << qsizetype(0) << "0"
            << "$0.00";
    }
    void overviewFigures() {
        QFETCH(QList<Product>, products);
        QFETCH(QList<StockLevel>, levels);
        QFETCH(qsizetype, skus);
        QFETCH(QString, units);
        QFETCH(QString, value);
        // The warehouse count is handed in as a number, here 3 for each row, and has to come back
        // unchanged even when no product or level is loaded.
        const stockoverview::StockFigures figures =
            stockoverview::stockFigures(products, levels, 3);
        QCOMPARE(figures.totalSkus, skus);
        QCOMPARE(stockQuantityText(figures.totalUnits), units);
        QCOMPARE(stockoverview::stockValueText(figures.totalValue), value);
        QCOMPARE(figures.warehouses, qsizetype(3));
    }

    // An empty prefilled value means that nothing was given. The expected destination is the first
    // loaded warehouse that differs from the source: w1 gives w2, while w2 and w3 both give w1.
    void transferPreselection_data() {
        QTest::addColumn<QStringList>("warehouses");
        QTest::addColumn<QString>("prefilledProduct");
        QTest::addColumn<QString>("prefilledWarehouse");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        const QStringList three{"w1", "w2", "w3"};
        QTest::newRow("nothing given: first and second") << three << ""
                                                         << ""
                                                         << "p1"
                                                         << "w1"
                                                         << "w2";
        QTest::newRow("row of the first warehouse") << three << "p2"
                                                    << "w1"
                                                    << "p2"
                                                    << "w1"
                                                    << "w2";
        QTest::newRow("row of the second warehouse") << three << "p2"
                                                     << "w2"
                                                     << "p2"
                                                     << "w2"
                                                     << "w1";
        QTest::newRow("row of the third warehouse") << three << "p1"
                                                    << "w3"
                                                    << "p1"
                                                    << "w3"
                                                    << "w1";
        // Ids that are in neither list are kept as the product and source instead of being
        // replaced by the first entries. No loaded warehouse equals w-gone, so the destination is
        // simply the first one.
        QTest::newRow("row of a warehouse not loaded") << three << "p-gone"
                                                       << "w-gone"
                                                       << "p-gone"
                                                       << "w-gone"
                                                       << "w1";
    }
    void transferPreselection() {
        QFETCH(QStringList, warehouses);
        QFETCH(QString, prefilledProduct);
        QFETCH(QString, prefilledWarehouse);
        QFETCH(QString, product);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        // The columns hold plain strings, so an empty one is turned into an empty optional here.
        // Passed as it is, it would count as a given id.
        const auto given = [](const QString& id) {
            return id.isEmpty() ? std::nullopt : std::optional(id);
        };
        const stockdialog::TransferChoices choices = stockdialog::transferChoices(
            {ruleProduct("p1"), ruleProduct("p2")}, ruleWarehouses(warehouses),
            given(prefilledProduct), given(prefilledWarehouse));
        QCOMPARE(choices.productId, product);
        QCOMPARE(choices.sourceId, source);
        QCOMPARE(choices.destinationId, destination);
    }

    // The refused rows use std::optional<double>() because the column's type is the optional
    // itself; a bare std::nullopt has another type and would not fit the column.
    void transferInputs_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("quantity");
        QTest::newRow("whole") << "4" << std::optional(4.0);
        // Surrounding blanks are dropped before parsing, and the fraction is not rounded.
        QTest::newRow("fraction kept") << " 2.75 " << std::optional(2.75);
        QTest::newRow("zero") << "0" << std::optional<double>();
        QTest::newRow("negative") << "-2" << std::optional<double>();
        QTest::newRow("letters") << "abc" << std::optional<double>();
        QTest::newRow("blanks") << "   " << std::optional<double>();
        // Infinity is above zero, so a check for a positive number alone would accept it.
        QTest::newRow("not finite") << "inf" << std::optional<double>();
    }
    void transferInputs() {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, quantity);
        QCOMPARE(stockdialog::transferQuantity(typed), quantity);
    }

    // A null string gets the default note, but a string of blanks is kept as typed, so the notes
    // are neither trimmed nor checked for blankness. The reference is the number in full after
    // "TR-"; this one does not fit in 32 bits, so a narrower parameter would change the text.
    void transferNotesAndReference() {
        QCOMPARE(stockdialog::transferNotes(QString()),
                 QStringLiteral("Inter-warehouse rebalance"));
        QCOMPARE(stockdialog::transferNotes(QStringLiteral("   ")), QStringLiteral("   "));
        QCOMPARE(stockdialog::transferNotes(QStringLiteral("Dock 4")), QStringLiteral("Dock 4"));
        QCOMPARE(stockdialog::transferReference(1767600000123), QStringLiteral("TR-1767600000123"));
    }

    // The two bool columns say whether the action is allowed. An adjustment needs a product and
    // one warehouse, a transfer a product and two.
    void blockers_data() {
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("warehouses");
        QTest::addColumn<bool>("adjustment");
        QTest::addColumn<bool>("transfer");
        QTest::newRow("none") << 0 << 0 << false << false;
        QTest::newRow("no product") << 0 << 2 << false << false;
        QTest::newRow("one warehouse") << 1 << 1 << true << false;
        QTest::newRow("two warehouses") << 1 << 2 << true << true;
    }
    void blockers() {
        QFETCH(int, products);
        QFETCH(int, warehouses);
        QFETCH(bool, adjustment);
        QFETCH(bool, transfer);
        // A blocker result that tests as false means nothing stands in the way, hence the
        // negation. The adjustment takes two yes-or-no answers, while the transfer takes counts
        // because it has to tell one warehouse from two.
        QCOMPARE(!stockdialog::adjustmentBlocker(products > 0, warehouses > 0), adjustment);
        QCOMPARE(!stockdialog::transferBlocker(products, warehouses), transfer);
    }

    void stockSearch_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("bins");
        // X1 belongs to a product that is not in the list, so it has no name or SKU to match. It
        // appears while the query is empty and drops out as soon as anything is typed.
        QTest::newRow("empty lists every level, unknown products too")
            << "" << QStringList{"A1", "A2", "B1", "X1"};
        QTest::newRow("sku in any case") << "prod" << QStringList{"A1", "A2"};
        QTest::newRow("name") << "MOUSE" << QStringList{"B1"};
        // The leading blank stays part of the query, and "Wireless Mouse" has no blank before its
        // first word, so nothing matches.
        QTest::newRow("not trimmed") << " wireless" << QStringList{};
        QTest::newRow("barcode is not searched") << "4006381333931" << QStringList{};
    }
    void stockSearch() {
        QFETCH(QString, query);
        QFETCH(QStringList, bins);
        Product cable = ruleProduct("a", 0, 0, 0, "USB Cable", "SKU-PROD-001");
        // The barcode is set to exactly what one row searches for, so the empty result shows that
        // the field is left out of the search and not that the value was absent.
        cable.barcode = QStringLiteral("4006381333931");
        const QList<Product> products{cable, ruleProduct("b", 0, 0, 0, "Wireless Mouse", "MOU-1")};
        const QList<StockLevel> levels{
            ruleLevel("a", 1, "w-1", "A1"), ruleLevel("a", 2, "w-2", "A2"),
            ruleLevel("b", 3, "w-1", "B1"), ruleLevel("ghost", 4, "w-1", "X1")};
        const stocklevels::StockLevelQuery q{query, stocklevels::stockLookups(products, {})};
        QStringList shown;
        // The result holds pointers to levels, so the list given to apply has to outlive the loop.
        // The comparison also fixes the order: matches keep the order of that list.
        for (const StockLevel* level : q.apply(levels))
            shown << level->binLocation;
        QCOMPARE(shown, bins);
    }

    void indexedSearchMatchesPlainSearch_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("empty") << "";
        QTest::newRow("sku") << "prod";
        QTest::newRow("name") << "MOUSE";
        QTest::newRow("both products") << "u";
        QTest::newRow("none") << "zz";
    }
    void indexedSearchMatchesPlainSearch() {
        QFETCH(QString, query);
        // Two products share the id "a", and both search paths have to resolve it to the same one.
        // The query "prod" tells them apart, since it occurs in SKU-PROD-001 but not in the
        // duplicate's name or SKU.
        const QList<Product> products{ruleProduct("a", 0, 0, 0, "USB Cable", "SKU-PROD-001"),
                                      ruleProduct("b", 0, 0, 0, "Wireless Mouse", "MOU-1"),
                                      ruleProduct("a", 0, 0, 0, "Shadowed Duplicate", "DUP-1")};
        const QList<StockLevel> levels{
            ruleLevel("a", 1, "w-1", "A1"), ruleLevel("b", 3, "w-1", "B1"),
            ruleLevel("ghost", 4, "w-1", "X1"), ruleLevel("a", 2, "w-2", "A2"),
            ruleLevel("b", 5, "w-2", "B2")};
        const auto lookups = stocklevels::stockLookups(products, {});
        const stocklevels::StockLevelQuery plain{query, lookups};
        const stocklevels::StockLevelQuery indexed{
            query, lookups, stocklevels::stockLevelProducts(levels, lookups)};
        // The results are lists of pointers, so equality means the same elements in the same
        // order, not merely levels with equal content.
        QCOMPARE(indexed.apply(levels), plain.apply(levels));
        // An index of another list is not used.
        const QList<StockLevel> other = levels.mid(1);
        QCOMPARE(indexed.apply(other), plain.apply(other));
    }

    // The two route texts treat a missing end differently. The movement log writes "Logistics" for
    // no warehouse and "Unknown" for an id that is not loaded, while the transfer route writes "-"
    // for both.
    void movementCells_data() {
        QTest::addColumn<std::optional<QString>>("from");
        QTest::addColumn<std::optional<QString>>("to");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("transferRoute");
        using O = std::optional<QString>;
        QTest::newRow("received") << O() << O("w1") << "Logistics ➔ W1"
                                  << "+5 units"
                                  << "- → W1";
        // A source without a destination is the one case with a minus sign. A move between two
        // warehouses, or one with neither end, keeps the plus.
        QTest::newRow("shipped") << O("w1") << O() << "W1 ➔ Logistics"
                                 << "-5 units"
                                 << "W1 → -";
        QTest::newRow("moved") << O("w1") << O("w2") << "W1 ➔ W2"
                               << "+5 units"
                               << "W1 → W2";
        QTest::newRow("warehouse not loaded") << O("w-gone") << O("w2") << "Unknown ➔ W2"
                                              << "+5 units"
                                              << "- → W2";
        QTest::newRow("neither") << O() << O() << "Logistics ➔ Logistics"
                                 << "+5 units"
                                 << "- → -";
    }
    void movementCells() {
        QFETCH(std::optional<QString>, from);
        QFETCH(std::optional<QString>, to);
        QFETCH(QString, route);
        QFETCH(QString, quantity);
        QFETCH(QString, transferRoute);
        const auto lookups = stocklevels::stockLookups({}, ruleWarehouses({"w1", "w2"}));
        // The quantity 4.6 is rounded to 5 in the text; cutting off the fraction would give 4 and
        // fail.
        const StockMovement movement = ruleMovement(from, to, 4.6);
        QCOMPARE(inventorypage::routeText(movement, *lookups), route);
        QCOMPARE(inventorypage::signedQuantityText(movement), quantity);
        QCOMPARE(stocktransfer::transferRouteText(movement, *lookups), transferRoute);
    }
    // The direction alone sets the sign, and the quantity adds just its size. An outgoing -2 must
    // not become "--2", and an incoming -2 reads "+2".
    void negativeQuantityHasOneSign() {
        // The service may send an outgoing movement's quantity already negative.
        const StockMovement shipped = ruleMovement(QStringLiteral("w1"), std::nullopt, -2);
        QCOMPARE(inventorypage::signedQuantityText(shipped), QStringLiteral("-2 units"));
        const StockMovement received = ruleMovement(std::nullopt, QStringLiteral("w1"), -2);
        QCOMPARE(inventorypage::signedQuantityText(received), QStringLiteral("+2 units"));
    }

    // The page columns are zero-based indexes, so "page 3" in the first row name is index 2.
    // There, 25 transfers at 10 a page make three pages, and the last holds 25 - 20 = 5 rows.
    void transferPaging_data() {
        QTest::addColumn<int>("transfers");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("shownPage");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("rows");
        QTest::newRow("25 by 10, page 3") << 25 << 2 << 10 << 2 << 3 << 5;
        QTest::newRow("page 3 then 25 a page") << 25 << 0 << 25 << 0 << 1 << 25;
        // Eight transfers fill one page, so index 2 no longer exists and the paging falls back to
        // index 0.
        QTest::newRow("rows gone under page 3") << 8 << 2 << 10 << 0 << 1 << 8;
        // An empty list still has one page, so the page count never drops to 0 in these cases.
        QTest::newRow("none") << 0 << 0 << 10 << 0 << 1 << 0;
    }
    // Only transfers count; other movements between them change nothing.
    void transferPaging() {
        QFETCH(int, transfers);
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(int, shownPage);
        QFETCH(int, pages);
        QFETCH(int, rows);
        QList<StockMovement> movements;
        for (int i = 0; i < transfers; ++i) {
            // The loop counter becomes the quantity, which numbers the transfers. The first row of
            // a page must then carry page times size, for example 2 * 10 = 20, and a Procurement
            // entry slipping in between would shift it.
            movements.append(ruleMovement(QStringLiteral("w1"), QStringLiteral("w2"), i));
            movements.append(
                ruleMovement(std::nullopt, QStringLiteral("w1"), 1, QStringLiteral("Procurement")));
        }
        const stocktransfer::TransferPage shown =
            stocktransfer::transferPage(movements, TablePaging(page, size));
        QCOMPARE(shown.paging.pageIndex(), shownPage);
        QCOMPARE(shown.pageCount, pages);
        QCOMPARE(shown.rows.size(), rows);
        QCOMPARE(shown.total, transfers);
        // Calling first() on an empty list is not allowed, so the page without rows skips this
        // comparison.
        if (rows > 0)
            QCOMPARE(shown.rows.first().quantity, double(shownPage * size));
    }

    // Variant and bin are left out of the key, so two levels that differ just in those are
    // selected together. The key is the product id, an underscore and the warehouse id.
    void selectionJoinsProductAndWarehouse() {
        StockLevel first = ruleLevel("p", 1, "w", "A-01");
        first.productVariantId = QStringLiteral("v1");
        StockLevel second = ruleLevel("p", 2, "w", "B-02");
        second.productVariantId = QStringLiteral("v2");
        QCOMPARE(stocklevels::selectionKey(first), QStringLiteral("p_w"));
        QCOMPARE(stocklevels::selectionKey(first), stocklevels::selectionKey(second));
    }
};

// This main creates a QCoreApplication, so a widget cannot be built in these tests. The generated
// include that follows is required because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestStockPageRules)
#include "TestStockPageRules.moc"
