/*
 * Checks how procurement records are read from JSON, with no service or notifier involved. The
 * strict-rule test takes a complete record of one kind, changes one key by its path and notes
 * whether the reader throws a ReadError. The other tests read intact or lightly changed records,
 * or build them directly, and check defaults, display words, totals and the overdue rule. Since
 * the valid records are shared, a change to one of them affects both the strict rows and the tests
 * that compare its values.
 */
#include "core/utils/StrictJson.h"
#include "features/procurement/data/SupplierPaymentNotifier.h"
#include "features/procurement/domain/GoodsReceipt.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/PurchaseRequest.h"
#include "features/procurement/domain/Supplier.h"
#include "features/procurement/domain/SupplierBill.h"
#include "features/procurement/domain/SupplierPayment.h"

#include <QTest>

#include <functional>

using namespace kiv;

namespace {

// Complete, valid records; each test row breaks one of them at one key.
Json validOrder() {
    // The quantity is text and the unit cost a number, as both forms are accepted. The discount
    // percent "oops" is there on purpose: the order must still be read, which shows that this key
    // is not checked.
    return Json::parse(R"({
        "id": "o1", "orderNumber": "PO-1", "supplierId": "s1",
        "items": [{"id": "l1", "productId": "p1", "quantity": "5.0", "unitCost": 2,
                   "receivedQuantity": "0.0"}],
        "status": "sent", "expectedDelivery": "2026-03-01", "currencyCode": "USD",
        "warehouseId": "w1", "paymentTermId": "t1", "notes": null,
        "createdAt": "2026-02-01T09:00:00Z", "paymentTermName": "Net 30", "paymentDueDays": 30,
        "paymentDiscountPercent": "oops", "paymentDiscountDays": null})");
}
Json validSupplier() {
    // Holds only the keys a supplier cannot do without, so all other fields show their defaults.
    return Json::parse(R"({"id": "s1", "name": "Northwind"})");
}
Json validRequest() {
    // The three lines add up to 48: 4 × 10, 2 × 3.5 and 1 × 1. They mix numbers with text, and the
    // last one has no notes key, which is allowed.
    return Json::parse(R"({
        "id": "r1", "requestNumber": "PR-1", "department": "Sales", "costCenter": "CC-1",
        "status": "pending_approval", "urgency": "High", "requiredBy": "2026-03-10",
        "notes": null, "requestedBy": "Demo User", "createdAt": "2026-02-01T10:00:00Z",
        "rejectionReason": null, "approvedAt": null, "purchaseOrderId": null,
        "items": [{"productId": "p1", "quantity": 4, "estimatedUnitCost": "10", "notes": "x"},
                  {"productId": "p2", "quantity": "2", "estimatedUnitCost": 3.5, "notes": "blue"},
                  {"productId": "p3", "quantity": 1, "estimatedUnitCost": 1}]})");
}
Json validReceipt() {
    return Json::parse(R"({
        "id": "g1", "receiptNumber": "GR-1", "purchaseOrderId": "o1", "warehouseId": "w1",
        "status": "posted", "supplierDeliveryNote": null, "receivedAt": "2026-02-03T10:00:00Z",
        "receivedBy": "Demo User", "notes": null})");
}
Json validBill() {
    return Json::parse(R"({
        "id": "b1", "billNumber": "BILL-1", "supplierInvoiceNumber": "INV-1", "supplierId": "s1",
        "currencyCode": "USD", "matchStatus": "matched", "status": "approved",
        "dueDate": "2026-03-01", "totalAmount": "100.0", "paidAmount": "40.0",
        "purchaseOrderId": "o1", "invoiceDate": "2026-02-01"})");
}
Json validPayment() {
    // There is no purchase order key here, and the payment test relies on its absence.
    return Json::parse(R"({
        "id": "pm1", "paymentNumber": "PMT-1", "supplierId": "s1", "amount": "120.5",
        "status": "pending_approval", "method": "Bank Transfer", "paymentDate": "2026-02-05",
        "reference": null})");
}

using Reader = std::function<void(const Json&)>;

// Pairs the function that makes a valid record with the reader for it. The reader drops the record
// it builds, because only a thrown error matters.
struct Kind {
    Json (*valid)();
    Reader read;
};

// A name that matches none of the tests below gets the payment pair, so a new kind needs its own
// branch before the last line.
Kind kindNamed(const QString& name) {
    if (name == u"order")
        return {validOrder, [](const Json& j) { PurchaseOrder::fromJson(j); }};
    if (name == u"supplier")
        return {validSupplier, [](const Json& j) { Supplier::fromJson(j); }};
    if (name == u"request")
        return {validRequest, [](const Json& j) { PurchaseRequest::fromJson(j); }};
    if (name == u"receipt")
        return {validReceipt, [](const Json& j) { GoodsReceipt::fromJson(j); }};
    if (name == u"bill")
        return {validBill, [](const Json& j) { SupplierBill::fromJson(j); }};
    return {validPayment, [](const Json& j) { SupplierPayment::fromJson(j); }};
}

// Sets the value at a path of keys and indexes ("items.0.quantity"); "-" erases the key.
void put(Json& json, const QString& path, const QString& value) {
    // For "items.0.quantity" the loop walks "items" and then index 0, and stops before the last
    // step, which is then set or erased in that line. A step that reads as a number is an array
    // index, except the last one, which is used as an object key.
    const QStringList steps = path.split(QLatin1Char('.'));
    Json* at = &json;
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        bool index = false;
        const int n = steps[i].toInt(&index);
        at = index ? &(*at)[size_t(n)] : &(*at)[steps[i].toStdString()];
    }
    if (value == u"-")
        at->erase(steps.last().toStdString());
    else
        (*at)[steps.last().toStdString()] = *parseJson(value.toUtf8());
}

} // namespace

class TestProcurementRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every strict rule that fails a record, the keys that are checked and not kept included.
    void strictRules_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value"); // JSON text, or "-" to remove the key
        QTest::addColumn<bool>("fails");

        // The row name is built from kind, path and value, so a failing row names the exact change
        // that caused it.
        const auto row = [](const char* kind, const char* path, const char* value, bool fails) {
            QTest::addRow("%s %s = %s", kind, path, value)
                << QString::fromLatin1(kind) << QString::fromLatin1(path)
                << QString::fromLatin1(value) << fails;
        };
        // Replaces the id with another proper text. These rows show that each valid record is
        // accepted as it stands, so a failure in the rows below comes from the changed key.
        for (const char* kind : {"order", "supplier", "request", "receipt", "bill", "payment"})
            row(kind, "id", "\"fine\"", false);

        row("supplier", "name", "null", true);
        row("supplier", "name", "-", true);
        row("supplier", "id", "7", true);
        row("supplier", "email", "3", true);
        // A null status falls back to the default, while a null name fails: only the name is
        // required.
        row("supplier", "status", "null", false);
        row("supplier", "defaultPaymentTermId", "[]", true);

        row("order", "createdAt", "-", true);
        row("order", "createdAt", "\"yesterday\"", true);
        row("order", "paymentTermName", "-", true);
        row("order", "paymentTermName", "30", true);
        row("order", "paymentDueDays", "-", true);
        row("order", "paymentDueDays", "\"30\"", true);
        // A whole number has to be written as one; 30.0 is refused although its value is whole.
        row("order", "paymentDueDays", "30.0", true);
        row("order", "paymentDiscountDays", "\"10\"", true);
        // A key that may be absent is still checked when it is there: the discount days may be
        // missing but not given as text.
        row("order", "paymentDiscountDays", "-", false);
        row("order", "paymentDiscountPercent", "-", false);
        row("order", "status", "-", false);
        row("order", "expectedDelivery", "-", true);
        // The text has the right shape, but February has no 30th day, so the calendar is checked
        // as well.
        row("order", "expectedDelivery", "\"2026-02-30\"", true);
        row("order", "currencyCode", "null", true);
        row("order", "items", "{}", true);
        // An order may have no lines, whereas the same empty list fails a request further down.
        row("order", "items", "[]", false);
        row("order", "items", "[\"l1\"]", true);
        row("order", "items.0.receivedQuantity", "-", true);
        row("order", "items.0.quantity", "\"5\"", false);
        row("order", "items.0.quantity", "5", false);
        row("order", "items.0.quantity", "\"5,0\"", true);
        row("order", "items.0.quantity", "\"NaN\"", true);
        // Text and plain numbers are both checked for range: 1e999 and 1e400 lie beyond the
        // largest double, about 1.8e308, and must not become infinity.
        row("order", "items.0.quantity", "\"1e999\"", true);
        row("order", "items.0.quantity", "1e400", true);
        row("order", "items.0.unitCost", "-1e400", true);
        row("order", "paymentDueDays", "1e400", true);
        row("order", "items.0.unitCost", "true", true);
        row("order", "items.0.id", "-", false);
        row("order", "warehouseId", "1", true);

        row("request", "items", "[]", true);
        row("request", "items", "-", true);
        row("request", "items.1.estimatedUnitCost", "-", true);
        row("request", "items.0.notes", "5", true);
        row("request", "status", "-", true);
        row("request", "requestedBy", "-", true);
        row("request", "createdAt", "-", true);
        row("request", "approvedAt", "\"soon\"", true);
        row("request", "approvedAt", "\"2026-02-02T08:00:00Z\"", false);
        row("request", "rejectionReason", "false", true);
        row("request", "purchaseOrderId", "12", true);
        row("request", "requiredBy", "\"2026-13-01\"", true);

        row("receipt", "receivedBy", "-", true);
        row("receipt", "notes", "1", true);
        row("receipt", "receivedAt", "-", true);
        row("receipt", "status", "null", true);

        row("bill", "purchaseOrderId", "-", true);
        row("bill", "invoiceDate", "-", true);
        row("bill", "totalAmount", "\"a lot\"", true);
        row("bill", "paidAmount", "null", true);
        // A due date may also be given with a time and an offset, not only as a plain day.
        row("bill", "dueDate", "\"2026-03-01T00:00:00+01:00\"", false);

        row("payment", "amount", "-", true);
        row("payment", "method", "-", true);
        // The digits would make a date, but they come as a number, and a date has to be text.
        row("payment", "paymentDate", "20260205", true);
        row("payment", "reference", "{}", true);
    }
    void strictRules() {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(bool, fails);
        const Kind k = kindNamed(kind);
        Json record = k.valid();
        put(record, path, value);
        bool failed = false;
        // Only a ReadError counts as a refusal. An exception of another type is not caught here
        // and so cannot pass for the expected failure.
        try {
            k.read(record);
        } catch (const strictjson::ReadError&) {
            failed = true;
        }
        QCOMPARE(failed, fails);
    }

    // One broken record fails the whole list it came in.
    void brokenRecordFailsItsList() {
        Json list = Json::array({validOrder(), validOrder()});
        // The intact list is read first, so the failure below can only come from the key erased
        // after it.
        QCOMPARE(strictjson::readObjects(list, "orders", PurchaseOrder::fromJson).size(), 2);
        list[1].erase("paymentTermName");
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError,
                                 strictjson::readObjects(list, "orders", PurchaseOrder::fromJson));
    }

    void supplierDefaults() {
        const Supplier plain = Supplier::fromJson(validSupplier());
        // The expected value sets nothing but id and name, so reading must fill the missing keys
        // with the same defaults as the struct has.
        QCOMPARE(plain, (Supplier{.id = "s1", .name = "Northwind"}));
        QCOMPARE(plain.defaultPaymentTerm, QStringLiteral("Net 30"));
        QVERIFY(!plain.defaultPaymentTermId);
        QCOMPARE(plain.status, QStringLiteral("active"));
        // The second argument takes the place of "Net 30" as the term shown when the record names
        // none.
        QCOMPARE(Supplier::fromJson(validSupplier(), "Net 60").defaultPaymentTerm,
                 QStringLiteral("Net 60"));
        // Only the fields given to copyWith change; the name is carried over.
        const Supplier renamed = plain.copyWith({.defaultPaymentTerm = "Net 45"});
        QCOMPARE(renamed.defaultPaymentTerm, QStringLiteral("Net 45"));
        QCOMPARE(renamed.name, plain.name);
    }

    void orderReading() {
        const PurchaseOrder order = PurchaseOrder::fromJson(validOrder());
        QCOMPARE(order.status, QStringLiteral("Sent"));
        QCOMPARE(order.items.size(), 1);
        QCOMPARE(order.items.first().quantity, 5.0);
        QCOMPARE(order.items.first().id, std::optional<QString>("l1"));
        QCOMPARE(order.expectedDelivery.date(), QDate(2026, 3, 1));
        QCOMPARE(order.warehouseId, std::optional<QString>("w1"));
        QVERIFY(!order.notes);
    }

    void orderStatusWords_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("shown");
        // An empty word makes the test erase the key, so this row covers a missing status and not
        // an empty one.
        QTest::newRow("absent") << ""
                                << "Draft";
        QTest::newRow("draft") << "draft"
                               << "Draft";
        QTest::newRow("pending") << "pending_approval"
                                 << "Pending Approval";
        QTest::newRow("partly received") << "partially_received"
                                         << "Partially Received";
        QTest::newRow("received") << "received"
                                  << "Received";
        QTest::newRow("cancelled") << "cancelled"
                                   << "Cancelled";
    }
    void orderStatusWords() {
        QFETCH(QString, word);
        QFETCH(QString, shown);
        Json order = validOrder();
        if (word.isEmpty())
            order.erase("status");
        else
            order["status"] = word.toStdString();
        QCOMPARE(PurchaseOrder::fromJson(order).status, shown);
    }

    void orderTotal() {
        PurchaseOrder order;
        QCOMPARE(order.totalAmount().decimalText(), QStringLiteral("0.0"));
        order.items = {PurchaseOrderItem{.productId = "a", .quantity = 2, .unitCost = 10.5},
                       PurchaseOrderItem{.productId = "b", .quantity = 3, .unitCost = 4}};
        // 2 × 10.5 + 3 × 4 = 33, shown with one decimal place, as is the total of an order without
        // lines.
        QCOMPARE(order.totalAmount().decimalText(), QStringLiteral("33.0"));
    }

    void requisitionLines() {
        const PurchaseRequest request = PurchaseRequest::fromJson(validRequest());
        QCOMPARE(request.status, QStringLiteral("Pending Approval"));
        // The first line is kept in the request's own fields and the other two in additionalLines;
        // items() joins them again into three.
        QCOMPARE(request.productId, QStringLiteral("p1"));
        QCOMPARE(request.quantity, 4.0);
        // This is the cost of the whole first line, 4 × 10, and not of one unit. items() has to
        // get back to the unit cost of 10 from it.
        QCOMPARE(request.estimatedCost, 40.0);
        QCOMPARE(request.additionalLines.size(), 2);
        QCOMPARE(request.additionalLines.first().notes, std::optional<QString>("blue"));
        const QList<PurchaseRequestLine> items = request.items();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.first(),
                 (PurchaseRequestLine{.productId = "p1", .quantity = 4, .estimatedUnitCost = 10}));
        QCOMPARE(request.totalEstimatedCost().decimalText(), QStringLiteral("48.0"));

        PurchaseRequest none = request;
        // With a quantity of 0 a unit cost cannot be found by dividing the line's cost of 40, so
        // items() must give 0 and not infinity.
        none.quantity = 0;
        QCOMPARE(none.items().first().estimatedUnitCost, 0.0);
    }

    void requisitionStatusWords_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("shown");
        QTest::newRow("draft") << "draft"
                               << "Draft";
        QTest::newRow("pending") << "pending_approval"
                                 << "Pending Approval";
        QTest::newRow("approved") << "approved"
                                  << "Approved";
        QTest::newRow("rejected") << "rejected"
                                  << "Rejected";
        QTest::newRow("sourced") << "sourced"
                                 << "Sourced";
        QTest::newRow("cancelled") << "cancelled"
                                   << "Cancelled";
        // A status word that is not known is shown unchanged, so a new one from the service stays
        // visible.
        QTest::newRow("unknown kept") << "on_hold"
                                      << "on_hold";
    }
    void requisitionStatusWords() {
        QFETCH(QString, word);
        QFETCH(QString, shown);
        QCOMPARE(PurchaseRequest::displayStatus(word), shown);
    }

    void billOverdue_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<int>("dueInDays");
        QTest::addColumn<bool>("overdue");
        QTest::newRow("paid in full, long due") << 100.0 << 100.0 << -30 << false;
        QTest::newRow("part paid, due yesterday") << 100.0 << 40.0 << -1 << true;
        QTest::newRow("part paid, due tomorrow") << 100.0 << 40.0 << 1 << false;
        // A bill is overdue only if its due date has passed and something is still owed; with 120
        // paid of 100 nothing is.
        QTest::newRow("overpaid, due yesterday") << 100.0 << 120.0 << -1 << false;
    }
    void billOverdue() {
        QFETCH(double, total);
        QFETCH(double, paid);
        QFETCH(int, dueInDays);
        QFETCH(bool, overdue);
        // One moment serves both as the base of the due date and as the time of the check, so the
        // rows do not depend on how long the test takes.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const SupplierBill bill{
            .dueDate = now.addDays(dueInDays), .totalAmount = total, .paidAmount = paid};
        QCOMPARE(bill.isOverdue(now), overdue);
    }

    void paymentStatusLabel_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("one word") << "completed"
                                  << "Completed";
        QTest::newRow("two words") << "partially_paid"
                                   << "Partially Paid";
        QTest::newRow("pending approval") << "pending_approval"
                                          << "Pending Approval";
        // The word is split at the underscores, and the empty pieces at both ends and between the
        // double ones add no spaces: "_on__hold_" becomes "On Hold".
        QTest::newRow("empty pieces skipped") << "_on__hold_"
                                              << "On Hold";
        // Only the first letter of each piece is raised and the rest keeps its case, so "sEPA"
        // becomes "SEPA" and not "Sepa".
        QTest::newRow("rest kept") << "sEPA_transfer"
                                   << "SEPA Transfer";
    }
    void paymentStatusLabel() {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QCOMPARE(SupplierPaymentNotifier::label(status), label);
        Json payment = validPayment();
        payment["status"] = status.toStdString();
        // Reading a payment has to give the same label as the notifier's function, so both show
        // one status alike.
        QCOMPARE(SupplierPayment::fromJson(payment).status, label);
    }

    void paymentReading() {
        const SupplierPayment payment = SupplierPayment::fromJson(validPayment());
        QCOMPARE(payment.amount, 120.5);
        // A missing purchase order becomes an empty text, while a null reference becomes an absent
        // value; code using them has to test each in its own way.
        QCOMPARE(payment.purchaseOrderId, QString());
        QVERIFY(!payment.reference);
    }
};

// Reading records needs no window system, so the tests run with a core application only.
QTEST_GUILESS_MAIN(TestProcurementRecords)
#include "TestProcurementRecords.moc"
