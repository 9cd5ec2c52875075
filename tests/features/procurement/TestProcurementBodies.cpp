/*
 * Checks the JSON bodies built for procurement writes: purchase orders, receipts, requisitions,
 * actions, supplier bills, payments and suppliers. Builders that can meet unusable input return an
 * optional, and an empty one means nothing may be sent. The tests start from a valid record, spoil
 * one thing at a time and expect no body. Good bodies are compared as dumped text, which also
 * fixes the order of keys and the spelling of numbers.
 */
#include "features/procurement/data/ProcurementBodies.h"

#include <QFloat16>
#include <QTest>

#include <cmath>
#include <limits>

using namespace kiv;

Q_DECLARE_METATYPE(kiv::Json)

namespace {

// JSON has no form for NaN or infinity, so a builder has to refuse these values before they reach
// a body.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// The order of the three items matters: tests change items by index, and the receiving lists are
// matched to them by position. Delivery is at 23:30 local time, so a conversion to UTC would move
// the date to the next day in zones west of Greenwich.
PurchaseOrder threeLineOrder() {
    return PurchaseOrder{
        .id = "o1",
        .orderNumber = "PO-1",
        .supplierId = "s1",
        .items = {PurchaseOrderItem{.id = "l1", .productId = "p1", .quantity = 5, .unitCost = 2},
                  PurchaseOrderItem{.id = "l2", .productId = "p2", .quantity = 2, .unitCost = 3},
                  PurchaseOrderItem{.id = "l3", .productId = "p3", .quantity = 1, .unitCost = 4}},
        .expectedDelivery = QDateTime(QDate(2026, 3, 1), QTime(23, 30), Qt::LocalTime),
        .currencyCode = "USD",
        .paymentTermId = "t1",
    };
}

} // namespace

class TestProcurementBodies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The change column names the edit made to a valid order; the empty text leaves the order as
    // built.
    void purchaseOrderBody_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("sent");
        QTest::newRow("as built") << "" << true;
        QTest::newRow("no payment term") << "no term" << false;
        QTest::newRow("quantity not a number") << "notANumber quantity" << false;
        QTest::newRow("unit cost infinite") << "inf cost" << false;
        QTest::newRow("no delivery date") << "no date" << false;
    }
    void purchaseOrderBody() {
        QFETCH(QString, change);
        QFETCH(bool, sent);
        PurchaseOrder order = threeLineOrder();
        if (change == u"no term")
            order.paymentTermId.reset();
        if (change == u"notANumber quantity")
            order.items[1].quantity = notANumber;
        if (change == u"inf cost")
            order.items[2].unitCost = infinite;
        if (change == u"no date")
            order.expectedDelivery = QDateTime();
        // The kiv:: prefix is needed: inside the class the plain name finds this test slot, which
        // hides the free function. The same holds for the other slots named after the builder they
        // test.
        const std::optional<Json> body = kiv::purchaseOrderBody(order);
        QCOMPARE(body.has_value(), sent);
        if (!sent)
            return;
        // Keys in order; the local id, the status and received quantities are not sent; the
        // delivery keeps its local date even late in the evening.
        const Json expected = Json::parse(R"({
            "orderNumber": "PO-1", "supplierId": "s1", "warehouseId": null,
            "currencyCode": "USD", "expectedDelivery": "2026-03-01", "paymentTermId": "t1",
            "notes": null, "sourceRequestId": null,
            "items": [{"productId": "p1", "quantity": "5.0", "unitCost": "2.0"},
                      {"productId": "p2", "quantity": "2.0", "unitCost": "3.0"},
                      {"productId": "p3", "quantity": "1.0", "unitCost": "4.0"}]})");
        // The expected text is parsed and dumped again only to drop its line breaks and spaces.
        // Its keys keep the order written above, so a reordered body fails.
        QCOMPARE(body->dump(), expected.dump());
    }

    // The three optional fields that the built order sends as null are sent as plain text once
    // they are set.
    void sourceRequestIsSent() {
        PurchaseOrder order = threeLineOrder();
        order.sourceRequestId = "r7";
        order.warehouseId = "w1";
        order.notes = "Rush";
        const Json body = *kiv::purchaseOrderBody(order);
        QCOMPARE(body.at("sourceRequestId"), Json("r7"));
        QCOMPARE(body.at("warehouseId"), Json("w1"));
        QCOMPARE(body.at("notes"), Json("Rush"));
    }

    // The accepted, bins and rejected lists run parallel to the order's items l1, l2 and l3. An
    // empty lines column stands for no result, not for an empty list.
    void receivingLines_data() {
        QTest::addColumn<QList<double>>("accepted");
        QTest::addColumn<QStringList>("bins");
        QTest::addColumn<QList<double>>("rejected");
        QTest::addColumn<int>("reasons");       // how many reasons are given
        QTest::addColumn<QStringList>("lines"); // "line accepted rejected", none: nothing sent

        const QStringList bins{"b1", "b2", "b3"};
        // Line l3 has neither accepted nor rejected goods, so it is left out instead of being sent
        // with zeros.
        QTest::newRow("accepted 5, rejected 2 on the next line")
            << QList<double>{5, 0, 0} << bins << QList<double>{0, 2, 0} << 3
            << QStringList{"l1 5.0 0.0", "l2 0.0 2.0"};
        // One line may carry both quantities: of the 2 ordered on l2, 1.5 are accepted and 0.5
        // rejected.
        QTest::newRow("all lines") << QList<double>{5, 1.5, 1} << bins << QList<double>{0, 0.5, 0}
                                   << 3 << QStringList{"l1 5.0 0.0", "l2 1.5 0.5", "l3 1.0 0.0"};
        // A receipt without any goods gives no value at all, so no empty receipt can be posted.
        QTest::newRow("nothing received")
            << QList<double>{0, 0, 0} << bins << QList<double>{0, 0, 0} << 3 << QStringList{};
        // Every list must have one entry per order item. A length other than 3 refuses the whole
        // receipt, even when the missing entry belongs to a line with no goods, as l3 here.
        QTest::newRow("bin list shorter") << QList<double>{5, 0, 0} << QStringList{"b1", "b2"}
                                          << QList<double>{0, 2, 0} << 3 << QStringList{};
        QTest::newRow("accepted list longer")
            << QList<double>{5, 0, 0, 1} << bins << QList<double>{0, 2, 0} << 3 << QStringList{};
        QTest::newRow("rejected list shorter")
            << QList<double>{5, 0, 0} << bins << QList<double>{0, 2} << 3 << QStringList{};
        QTest::newRow("reason list shorter")
            << QList<double>{5, 0, 0} << bins << QList<double>{0, 2, 0} << 2 << QStringList{};
        // One bad number refuses the whole receipt; the valid 5 on l1 is not sent without it.
        QTest::newRow("negative accepted")
            << QList<double>{5, -1, 0} << bins << QList<double>{0, 2, 0} << 3 << QStringList{};
        QTest::newRow("rejected not a number")
            << QList<double>{5, 0, 0} << bins << QList<double>{0, notANumber, 0} << 3
            << QStringList{};
        QTest::newRow("accepted infinite") << QList<double>{infinite, 0, 0} << bins
                                           << QList<double>{0, 0, 0} << 3 << QStringList{};
        // A bin of blanks counts as no bin, and accepted goods need somewhere to go.
        QTest::newRow("accepted goods without a bin")
            << QList<double>{5, 0, 0} << QStringList{" ", "b2", "b3"} << QList<double>{0, 2, 0} << 3
            << QStringList{};
        // Rejected goods are not put into stock, so the same blank bins do no harm when nothing is
        // accepted.
        QTest::newRow("rejected goods need no bin")
            << QList<double>{0, 0, 0} << QStringList{"", "", ""} << QList<double>{0, 2, 0} << 3
            << QStringList{"l2 0.0 2.0"};
    }
    void receivingLines() {
        QFETCH(QList<double>, accepted);
        QFETCH(QStringList, bins);
        QFETCH(QList<double>, rejected);
        QFETCH(int, reasons);
        QFETCH(QStringList, lines);
        ReceivingInput input{.accepted = accepted, .binIds = bins, .rejected = rejected};
        // The reason sits at index 1 because the rows reject goods on l2. With a count of 2 that
        // reason is still there, so the refusal comes from the list's length alone.
        for (int i = 0; i < reasons; ++i)
            input.reasons.append(i == 1 ? std::optional<QString>("Damaged") : std::nullopt);
        const std::optional<Json> out = kiv::receivingLines(threeLineOrder(), input);
        QCOMPARE(out.has_value(), !lines.isEmpty());
        if (!out)
            return;
        QStringList got;
        for (const Json& line : *out) {
            // Reading with get<std::string>() throws if a quantity is a JSON number, so this also
            // holds the builder to sending quantities as text.
            got.append(QString::fromStdString(line.at("purchaseOrderLineId").get<std::string>() +
                                              " " + line.at("acceptedQuantity").get<std::string>() +
                                              " " +
                                              line.at("rejectedQuantity").get<std::string>()));
        }
        QCOMPARE(got, lines);
    }

    // Fixes the whole line, where the rows above look only at ids and quantities. A zero quantity
    // is sent as "0.0" and a missing reason as null, so each line has the same five keys.
    void receivingLineShape() {
        const ReceivingInput input{.accepted = {5, 0, 0},
                                   .binIds = {"b1", "b2", "b3"},
                                   .rejected = {0, 2, 0},
                                   .reasons = {std::nullopt, "Damaged", std::nullopt}};
        const Json lines = *kiv::receivingLines(threeLineOrder(), input);
        QCOMPARE(lines.dump(), Json::parse(R"([
            {"purchaseOrderLineId": "l1", "stockLocationId": "b1", "acceptedQuantity": "5.0",
             "rejectedQuantity": "0.0", "rejectionReason": null},
            {"purchaseOrderLineId": "l2", "stockLocationId": "b2", "acceptedQuantity": "0.0",
             "rejectedQuantity": "2.0", "rejectionReason": "Damaged"}])")
                                   .dump());
        // receivingBody adds the order and the warehouse around the lines and leaves the lines
        // themselves as they are.
        QCOMPARE(kiv::receivingBody("o1", "w1", lines).dump(),
                 (Json{{"purchaseOrderId", "o1"}, {"warehouseId", "w1"}, {"lines", lines}}).dump());
    }

    // The body names order lines by id, so goods received on a line without one cannot be sent,
    // and the whole receipt is refused.
    void lineWithoutIdIsNotSent() {
        PurchaseOrder order = threeLineOrder();
        order.items[0].id.reset();
        const ReceivingInput input{.accepted = {5, 0, 0},
                                   .binIds = {"b1", "b2", "b3"},
                                   .rejected = {0, 0, 0},
                                   .reasons = {std::nullopt, std::nullopt, std::nullopt}};
        QVERIFY(!kiv::receivingLines(order, input));
    }

    // The first line is stored as quantity and total, so its unit cost is worked out as 10 / 4 =
    // 2.5; additional lines already hold a unit cost. The request's id, number and status are not
    // sent. A quarter past midnight local time would fall on the previous day in UTC for zones
    // east of Greenwich.
    void requisitionBody() {
        const PurchaseRequest request{
            .id = "pr-1",
            .requestNumber = "Draft",
            .department = "Sales",
            .costCenter = "CC-1",
            .productId = "p1",
            .quantity = 4,
            .estimatedCost = 10,
            .status = "Draft",
            .urgency = "High",
            .requiredBy = QDateTime(QDate(2026, 4, 2), QTime(0, 15), Qt::LocalTime),
            .additionalLines = {PurchaseRequestLine{
                .productId = "p2", .quantity = 1, .estimatedUnitCost = 7.25, .notes = "Blue"}},
        };
        const std::optional<Json> body = kiv::requisitionBody(request);
        QVERIFY(body);
        QCOMPARE(body->dump(), Json::parse(R"({
            "department": "Sales", "costCenter": "CC-1", "urgency": "High",
            "requiredBy": "2026-04-02", "notes": null,
            "items": [{"productId": "p1", "quantity": "4.0", "estimatedUnitCost": "2.5",
                       "notes": null},
                      {"productId": "p2", "quantity": "1.0", "estimatedUnitCost": "7.25",
                       "notes": "Blue"}]})")
                                   .dump());

        // Each broken request starts from a fresh copy, so only one fault is present at a time. A
        // bad number in an additional line counts as much as one in the first.
        PurchaseRequest broken = request;
        broken.additionalLines[0].quantity = notANumber;
        QVERIFY(!kiv::requisitionBody(broken));
        broken = request;
        broken.requiredBy = QDateTime();
        QVERIFY(!kiv::requisitionBody(broken));
    }

    // Without a reason the key is still sent, with null as its value.
    void actionBody() {
        QCOMPARE(kiv::actionBody("submit", std::nullopt).dump(),
                 R"({"action":"submit","reason":null})");
        QCOMPARE(kiv::actionBody("cancel", "Cancelled by user").dump(),
                 R"({"action":"cancel","reason":"Cancelled by user"})");
    }

    // A bill needs finite amounts and a valid invoice date; zero tax is an ordinary amount and is
    // sent.
    void supplierBillBody_data() {
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("tax");
        QTest::addColumn<bool>("validDate");
        QTest::addColumn<bool>("sent");
        QTest::newRow("whole amounts") << 250.0 << 0.0 << true << true;
        QTest::newRow("subtotal not a number") << notANumber << 0.0 << true << false;
        QTest::newRow("tax infinite") << 250.0 << infinite << true << false;
        QTest::newRow("no invoice date") << 250.0 << 0.0 << false << false;
    }
    void supplierBillBody() {
        QFETCH(double, subtotal);
        QFETCH(double, tax);
        QFETCH(bool, validDate);
        QFETCH(bool, sent);
        // The draft sets neither freight nor notes: freight goes out as "0.0" and notes as null.
        const SupplierBillDraft bill{
            .currencyCode = "USD",
            .invoiceDate =
                validDate ? QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC) : QDateTime(),
            .purchaseOrderId = "o1",
            .subtotal = subtotal,
            .supplierId = "s1",
            .supplierInvoiceNumber = "INV-9",
            .taxAmount = tax,
        };
        const std::optional<Json> body = kiv::supplierBillBody(bill);
        QCOMPARE(body.has_value(), sent);
        if (!sent)
            return;
        QCOMPARE(body->dump(), Json::parse(R"({
            "supplierInvoiceNumber": "INV-9", "supplierId": "s1", "purchaseOrderId": "o1",
            "invoiceDate": "2026-02-01", "currencyCode": "USD", "subtotal": "250.0",
            "taxAmount": "0.0", "freightAmount": "0.0", "notes": null})")
                                   .dump());
    }

    // A payment settles one bill, and its amount appears only inside the single allocation, not at
    // the top level of the body.
    void supplierPaymentBody() {
        SupplierPaymentDraft payment{
            .amount = 120.5,
            .billId = "b1",
            .method = "Bank Transfer",
            .paymentDate = QDateTime(QDate(2026, 2, 5), QTime(9, 0), Qt::UTC),
            .reference = "TRX-1",
            .supplierId = "s1",
        };
        QCOMPARE(kiv::supplierPaymentBody(payment)->dump(), Json::parse(R"({
            "supplierId": "s1", "paymentDate": "2026-02-05", "method": "Bank Transfer",
            "reference": "TRX-1", "allocations": [{"billId": "b1", "amount": "120.5"}]})")
                                                                .dump());
        payment.amount = notANumber;
        QVERIFY(!kiv::supplierPaymentBody(payment));
        // The amount is made valid again first, so that the missing date alone causes the refusal.
        payment.amount = 10;
        payment.paymentDate = QDateTime();
        QVERIFY(!kiv::supplierPaymentBody(payment));
    }

    // Text fields that are not set go out as empty strings, while a missing payment term goes out
    // as null. The supplier's own id is not part of the body.
    void supplierBody() {
        const Supplier supplier{.id = "sup-1", .name = "Northwind", .email = "a@b.example"};
        QCOMPARE(kiv::supplierBody(supplier).dump(), Json::parse(R"({
            "name": "Northwind", "contactName": "", "email": "a@b.example", "phone": "",
            "address": "", "defaultPaymentTermId": null})")
                                                         .dump());
    }
};

QTEST_GUILESS_MAIN(TestProcurementBodies)
#include "TestProcurementBodies.moc"
