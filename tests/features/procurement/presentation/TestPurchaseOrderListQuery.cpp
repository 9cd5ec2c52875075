/*
 * Checks which purchase orders a list shows for a given search, filter set and mode, and which
 * actions each order status offers. Orders, suppliers and products are first turned into one
 * search text per order; the matching step then takes the orders, those texts and a query, and
 * returns row indices into the order list. Bulk actions build on these indices, keeping just the
 * selected orders that also match. The texts and the orders must stay parallel, so both are built
 * from the same list in each test. The fixed lists below are rebuilt on every call, so the slots
 * share no state.
 */
#include "features/procurement/presentation/orders/PurchaseOrderActions.h"
#include "features/procurement/presentation/orders/PurchaseOrderListQuery.h"

#include <QTest>

using namespace kiv;

// Registers both structs with Qt's meta-type system, through which addColumn and QFETCH store and
// return the table values.
Q_DECLARE_METATYPE(kiv::PurchaseOrderFilters)
Q_DECLARE_METATYPE(kiv::PurchaseOrderQuery)

namespace {

// Builds an order whose id is its number in lower case, so "PO-1" has the id "po-1"; the tests use
// the upper case form for numbers and the lower case form for ids. The expected delivery is
// midnight UTC at the start of the given day.
PurchaseOrder listedOrder(const QString& number, const QString& status, const QString& supplier,
                          std::optional<QString> warehouse, QDate expected, QStringList products) {
    PurchaseOrder order{.id = number.toLower(),
                        .orderNumber = number,
                        .supplierId = supplier,
                        .status = status,
                        .expectedDelivery = QDateTime(expected, QTime(0, 0), Qt::UTC),
                        .currencyCode = QStringLiteral("USD"),
                        .warehouseId = std::move(warehouse)};
    // One line is added per product, in the order given, which is also the order in which the
    // names appear in the search text.
    for (const QString& product : products)
        order.items.append(PurchaseOrderItem{.productId = product, .quantity = 1});
    return order;
}

// Seven orders, one per status, and one with an unknown word, no warehouse and an unknown
// supplier and product.
QList<PurchaseOrder> listedOrders() {
    const QString main = QStringLiteral("wh-main");
    const QString side = QStringLiteral("wh-side");
    return {
        listedOrder("PO-1", "Draft", "sup-a", main, QDate(2026, 3, 1), {"p-cable"}),
        listedOrder("PO-2", "Pending Approval", "sup-b", main, QDate(2026, 3, 5), {"p-mouse"}),
        listedOrder("PO-3", "Approved", "sup-a", side, QDate(2026, 3, 8), {"p-paper", "p-cable"}),
        listedOrder("PO-4", "Sent", "sup-b", main, QDate(2026, 3, 8), {"p-mouse"}),
        listedOrder("PO-5", "Partially Received", "sup-a", side, QDate(2026, 3, 9), {"p-paper"}),
        listedOrder("PO-6", "Received", "sup-b", main, QDate(2026, 3, 12), {"p-cable"}),
        listedOrder("PO-7", "Cancelled", "sup-a", main, QDate(2026, 3, 20), {"p-mouse"}),
        listedOrder("PO-8", "On Hold", "sup-gone", std::nullopt, QDate(2026, 4, 1), {"p-gone"}),
    };
}

// The id "sup-a" occurs twice on purpose: the first entry has to win, so the name of the later one
// must never reach a search text.
QList<Supplier> listedSuppliers() {
    return {Supplier{.id = "sup-a", .name = "Northwind Supplies"},
            Supplier{.id = "sup-b", .name = "Contoso Electronics"},
            Supplier{.id = "sup-a", .name = "A later duplicate"}};
}

// No product has the id "p-gone", which the last order uses. The SKUs share no searched text with
// the names, so a hit on one would show that SKUs are being searched.
QList<Product> listedProducts() {
    return {Product{.id = "p-cable", .name = "USB-C Cable 1 m", .sku = "CAB-USBC-1M"},
            Product{.id = "p-mouse", .name = "Wireless Mouse", .sku = "MOU-WL-01"},
            Product{.id = "p-paper", .name = "A4 Paper, 500 sheets", .sku = "PAP-A4-500"}};
}

} // namespace

class TestPurchaseOrderListQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsOrders_data() {
        QTest::addColumn<PurchaseOrderQuery>("query");
        QTest::addColumn<QStringList>("numbers");
        // Wraps filters into a query with no search text and receiving mode left at its default,
        // so such rows test the filters alone.
        const auto with = [](PurchaseOrderFilters filters) {
            return PurchaseOrderQuery{.filters = std::move(filters)};
        };
        const QStringList all{"PO-1", "PO-2", "PO-3", "PO-4", "PO-5", "PO-6", "PO-7", "PO-8"};
        QTest::newRow("nothing asked: every order in the service's order")
            << PurchaseOrderQuery{} << all;
        // A search of nothing but blanks counts as no search and hides no order.
        QTest::newRow("blank search") << PurchaseOrderQuery{.search = "   "} << all;
        // Both the blanks around the text and its case are ignored: " po-4 " finds PO-4.
        QTest::newRow("order number, any case")
            << PurchaseOrderQuery{.search = " po-4 "} << QStringList{"PO-4"};
        QTest::newRow("supplier name, first of the id")
            << PurchaseOrderQuery{.search = "contoso"} << QStringList{"PO-2", "PO-4", "PO-6"};
        QTest::newRow("a later supplier of the same id is not searched")
            << PurchaseOrderQuery{.search = "duplicate"} << QStringList{};
        // PO-3 is found through its second line, as the cable comes after the paper there.
        QTest::newRow("product name of any line")
            << PurchaseOrderQuery{.search = "usb-c"} << QStringList{"PO-1", "PO-3", "PO-6"};
        QTest::newRow("SKUs are not searched")
            << PurchaseOrderQuery{.search = "CAB-USBC"} << QStringList{};
        // The search runs over the joined text "po-2 contoso electronics wireless mouse", so a
        // phrase may span the end of the number and the start of the supplier name.
        QTest::newRow("across number and supplier")
            << PurchaseOrderQuery{.search = "po-2 contoso"} << QStringList{"PO-2"};
        QTest::newRow("two statuses")
            << with({.statuses = {"Sent", "Received"}}) << QStringList{"PO-4", "PO-6"};
        // The status filter and the receiving state must both hold: the statuses leave PO-4 and
        // PO-6, and "Not received" then drops PO-6, which is already received.
        QTest::newRow("statuses with the receiving state Not received")
            << with({.statuses = {"Sent", "Received"},
                     .receivingState = ReceivingStateFilter::NotReceived})
            << QStringList{"PO-4"};
        QTest::newRow("receiving state Partially received")
            << with({.receivingState = ReceivingStateFilter::PartiallyReceived})
            << QStringList{"PO-5"};
        QTest::newRow("receiving state Complete")
            << with({.receivingState = ReceivingStateFilter::Complete}) << QStringList{"PO-6"};
        QTest::newRow("supplier") << with({.supplierId = "sup-b"})
                                  << QStringList{"PO-2", "PO-4", "PO-6"};
        QTest::newRow("warehouse: an order without one fails it")
            << with({.warehouseId = "wh-side"}) << QStringList{"PO-3", "PO-5"};
        QTest::newRow("from a date, inclusive")
            << with({.expectedFrom = QDate(2026, 3, 12)}) << QStringList{"PO-6", "PO-7", "PO-8"};
        // PO-3 and PO-4 are due on 8 March itself and stay in, so the bound covers the whole day.
        QTest::newRow("up to a date, orders due that day included")
            << with({.expectedTo = QDate(2026, 3, 8)})
            << QStringList{"PO-1", "PO-2", "PO-3", "PO-4"};
        // Equal bounds select a single day, because both ends are inclusive.
        QTest::newRow("one day") << with({.expectedFrom = QDate(2026, 3, 8),
                                          .expectedTo = QDate(2026, 3, 8)})
                                 << QStringList{"PO-3", "PO-4"};
        QTest::newRow("filters and search together")
            << PurchaseOrderQuery{.search = "mouse", .filters = {.supplierId = "sup-b"}}
            << QStringList{"PO-2", "PO-4"};
        QTest::newRow("receiving mode: sent, partially received and received only")
            << PurchaseOrderQuery{.receivingMode = true} << QStringList{"PO-4", "PO-5", "PO-6"};
        // Receiving mode leaves PO-4, PO-5 and PO-6. The status filter can narrow that set but not
        // widen it, so "Approved" does not bring PO-3 back.
        QTest::newRow("receiving mode before the status filter")
            << PurchaseOrderQuery{.receivingMode = true,
                                  .filters = {.statuses = {"Approved", "Received"}}}
            << QStringList{"PO-6"};
        QTest::newRow("nothing matches") << PurchaseOrderQuery{.search = "zzz"} << QStringList{};
    }
    void listsOrders() {
        QFETCH(PurchaseOrderQuery, query);
        QFETCH(QStringList, numbers);
        const QList<PurchaseOrder> orders = listedOrders();
        const QStringList texts =
            purchaseOrderSearchTexts(orders, listedSuppliers(), listedProducts());
        QStringList shown;
        // The result holds indices into orders, not ids or copies, so it is valid just for the
        // list it was computed from.
        for (int row : matchingPurchaseOrders(orders, texts, query))
            shown << orders[row].orderNumber;
        QCOMPARE(shown, numbers);
    }

    // Selected orders hidden by the search or the filters are not acted on; list order holds.
    void bulkTargets() {
        const QList<PurchaseOrder> orders = listedOrders();
        const QStringList texts =
            purchaseOrderSearchTexts(orders, listedSuppliers(), listedProducts());
        // The supplier filter leaves PO-2, PO-4 and PO-6 as the matching rows.
        const QList<int> matching = matchingPurchaseOrders(
            orders, texts, PurchaseOrderQuery{.filters = {.supplierId = "sup-b"}});
        // "po-1" is selected but hidden by the filter, "po-gone" is in no row, and "po-4" matches
        // but is not selected. That leaves two ids, returned in list order and not in the order of
        // selection.
        QCOMPARE(selectedMatchingIds(orders, matching, {"po-6", "po-1", "po-2", "po-gone"}),
                 (QStringList{"po-2", "po-6"}));
        QVERIFY(selectedMatchingIds(orders, matching, {}).isEmpty());
    }

    void searchTextOfUnknownSupplierAndProduct() {
        const QStringList texts =
            purchaseOrderSearchTexts(listedOrders(), listedSuppliers(), listedProducts());
        // A supplier or product that cannot be found adds an empty name but keeps its separating
        // blank, hence the two blanks at the end.
        QCOMPARE(texts.last(), QStringLiteral("po-8  "));
        // The parts are the number, the supplier name and then the product names in line order,
        // all in lower case and joined by single blanks.
        QCOMPARE(texts[2], QStringLiteral("po-3 northwind supplies a4 paper, 500 sheets usb-c "
                                          "cable 1 m"));
    }

    // The count adds one per chosen status, one each for supplier, warehouse and receiving state,
    // and one for the date range however many of its bounds are set.
    void filterCount_data() {
        QTest::addColumn<PurchaseOrderFilters>("filters");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << PurchaseOrderFilters{} << 0;
        QTest::newRow("each status counts")
            << PurchaseOrderFilters{.statuses = {"Sent", "Received"}} << 2;
        QTest::newRow("two statuses and a receiving state")
            << PurchaseOrderFilters{.statuses = {"Sent", "Received"},
                                    .receivingState = ReceivingStateFilter::NotReceived}
            << 3;
        QTest::newRow("supplier") << PurchaseOrderFilters{.supplierId = "sup-a"} << 1;
        QTest::newRow("warehouse") << PurchaseOrderFilters{.warehouseId = "wh-main"} << 1;
        QTest::newRow("the upper bound alone")
            << PurchaseOrderFilters{.expectedTo = QDate(2026, 3, 8)} << 1;
        QTest::newRow("the lower bound alone")
            << PurchaseOrderFilters{.expectedFrom = QDate(2026, 3, 8)} << 1;
        QTest::newRow("both bounds count as one")
            << PurchaseOrderFilters{.expectedFrom = QDate(2026, 3, 1),
                                    .expectedTo = QDate(2026, 3, 8)}
            << 1;
        // One status, supplier, warehouse, receiving state and a lower date bound make 1 + 1 + 1 +
        // 1 + 1 = 5.
        QTest::newRow("everything")
            << PurchaseOrderFilters{.statuses = {"Draft"},
                                    .supplierId = "sup-a",
                                    .warehouseId = "wh-main",
                                    .receivingState = ReceivingStateFilter::Complete,
                                    .expectedFrom = QDate(2026, 3, 1)}
            << 5;
    }
    void filterCount() {
        QFETCH(PurchaseOrderFilters, filters);
        QFETCH(int, count);
        QCOMPARE(filters.activeCount(), count);
    }

    // The menu depends on the exact status word and on the mode. Outside receiving mode each open
    // order can be cancelled and most have one step forward; in receiving mode "Receive goods" is
    // the only entry that can appear.
    void rowActions_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("receivingMode");
        QTest::addColumn<QStringList>("menu");
        const QStringList none;
        QTest::newRow("draft") << "Draft" << false << QStringList{"Submit", "Cancel"};
        QTest::newRow("pending approval")
            << "Pending Approval" << false << QStringList{"Approve", "Cancel"};
        QTest::newRow("approved") << "Approved" << false
                                  << QStringList{"Send to supplier", "Cancel"};
        QTest::newRow("sent") << "Sent" << false << QStringList{"Receive goods", "Cancel"};
        QTest::newRow("partially received")
            << "Partially Received" << false << QStringList{"Receive goods", "Cancel"};
        QTest::newRow("received") << "Received" << false << none;
        QTest::newRow("cancelled") << "Cancelled" << false << none;
        // A status the client does not know offers no step forward but can still be cancelled.
        QTest::newRow("unknown word") << "On Hold" << false << QStringList{"Cancel"};
        // "draft" is not "Draft", so it is treated like an unknown word and has no "Submit".
        QTest::newRow("compared exactly") << "draft" << false << QStringList{"Cancel"};
        QTest::newRow("receiving: sent") << "Sent" << true << QStringList{"Receive goods"};
        QTest::newRow("receiving: partially received")
            << "Partially Received" << true << QStringList{"Receive goods"};
        QTest::newRow("receiving: received") << "Received" << true << none;
        // Receiving mode gives a draft no menu at all, not even "Cancel".
        QTest::newRow("receiving: draft") << "Draft" << true << none;
        QTest::newRow("receiving: unknown word") << "On Hold" << true << none;
    }
    void rowActions() {
        QFETCH(QString, status);
        QFETCH(bool, receivingMode);
        QFETCH(QStringList, menu);
        QStringList labels;
        for (PurchaseOrderAction action : purchaseOrderRowActions(status, receivingMode))
            labels << purchaseOrderActionLabel(action);
        QCOMPARE(labels, menu);
    }

    // Every action but receiving reaches the service as its word; only cancelling has a reason.
    void actionWords() {
        QStringList bulk;
        QStringList words;
        for (PurchaseOrderAction action : purchaseOrderBulkActions()) {
            bulk << purchaseOrderBulkActionLabel(action);
            // Joins word and reason with a colon, so "cancel:Cancelled by user" has a reason and
            // "submit:" has none. A "-" before the colon would reveal a bulk action without a
            // service word.
            words << purchaseOrderActionWord(action).value_or("-") +
                         purchaseOrderActionReason(action).value_or("").prepend(':');
        }
        QCOMPARE(bulk, (QStringList{"Submit selected drafts", "Approve selected orders",
                                    "Send selected orders", "Cancel selected orders"}));
        QCOMPARE(words, (QStringList{"submit:", "approve:", "send:", "cancel:Cancelled by user"}));
        // Receiving has no action word, which is why it is also absent from the bulk actions
        // above.
        QVERIFY(!purchaseOrderActionWord(PurchaseOrderAction::Receive));
    }
};

// Runs without a GUI application, so the functions under test must not come to depend on widgets.
QTEST_GUILESS_MAIN(TestPurchaseOrderListQuery)
#include "TestPurchaseOrderListQuery.moc"
