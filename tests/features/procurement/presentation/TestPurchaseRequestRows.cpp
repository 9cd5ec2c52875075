/*
 * Checks the plain functions behind the requisition list without building a widget: counting
 * requests by status, choosing actions and a colour, making row texts and turning an approved
 * request into an order. Each test has a data function that fills a table of inputs and expected
 * results, and QTest runs the test once per row. Most inputs are built in place, so a status word
 * or a quantity in the table leads straight to the value compared. The order test passes its
 * number and year in as arguments, which makes the resulting id and order number predictable.
 */
#include "features/procurement/presentation/requests/PurchaseRequestRows.h"

#include <QSet>
#include <QTest>

using namespace kiv;

namespace {

// The id repeats the status, so a list with "Approved" twice holds two requests with the same id.
// Both must still be counted.
PurchaseRequest requestWithStatus(const QString& status) {
    return PurchaseRequest{.id = status, .status = status};
}

} // namespace

// QTest carries column values as QVariant, so these types are declared as metatypes. The macro has
// to stand at global scope, hence the full names.
Q_DECLARE_METATYPE(kiv::PurchaseRequestCounts)
Q_DECLARE_METATYPE(QList<kiv::PurchaseRequestAction>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestPurchaseRequestRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsPerStatus_data() {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<PurchaseRequestCounts>("counts");
        // The three counts are, in order, open requests, those pending approval and those
        // approved. The last two are also part of the first, so the numbers aren't meant to add
        // up.
        QTest::newRow("none") << QStringList{} << PurchaseRequestCounts{0, 0, 0};
        QTest::newRow("draft") << QStringList{"Draft"} << PurchaseRequestCounts{1, 0, 0};
        QTest::newRow("pending") << QStringList{"Pending Approval"}
                                 << PurchaseRequestCounts{1, 1, 0};
        QTest::newRow("approved") << QStringList{"Approved"} << PurchaseRequestCounts{1, 0, 1};
        QTest::newRow("cancelled counts as open only")
            << QStringList{"Cancelled"} << PurchaseRequestCounts{1, 0, 0};
        QTest::newRow("sourced counts nowhere")
            << QStringList{"Sourced"} << PurchaseRequestCounts{0, 0, 0};
        QTest::newRow("rejected counts nowhere")
            << QStringList{"Rejected"} << PurchaseRequestCounts{0, 0, 0};
        // Open works by exclusion: in this table only Sourced and Rejected drop out, so a word the
        // code doesn't know still counts.
        QTest::newRow("an unknown word is open")
            << QStringList{"on_hold"} << PurchaseRequestCounts{1, 0, 0};
        // Lower-case words match no known status. Both become unknown words, which gives two open
        // but none pending or approved.
        QTest::newRow("case matters")
            << QStringList{"approved", "pending approval"} << PurchaseRequestCounts{2, 0, 0};
        // Sourced and Rejected drop out of the six. Draft, Pending Approval and two Approved leave
        // 4 open, of which 1 is pending and 2 are approved.
        QTest::newRow("mixed") << QStringList{"Draft",   "Approved",         "Approved",
                                              "Sourced", "Pending Approval", "Rejected"}
                               << PurchaseRequestCounts{4, 1, 2};
    }
    void countsPerStatus() {
        QFETCH(QStringList, statuses);
        QFETCH(PurchaseRequestCounts, counts);
        QList<PurchaseRequest> requests;
        for (const QString& status : statuses)
            requests.append(requestWithStatus(status));
        QCOMPARE(countPurchaseRequests(requests), counts);
    }

    void actionsAndColours_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QList<PurchaseRequestAction>>("actions");
        QTest::addColumn<QColor>("colour");
        using A = PurchaseRequestAction;
        // QColor built from a number ignores the alpha byte and is opaque, so six hex digits are
        // enough.
        QTest::newRow("draft") << "Draft" << QList<A>{A::Submit} << QColor(0xF59E0B);
        QTest::newRow("pending") << "Pending Approval" << QList<A>{A::Approve, A::Reject}
                                 << QColor(0x3B82F6);
        QTest::newRow("approved") << "Approved" << QList<A>{A::CreateOrder} << QColor(0x10B981);
        QTest::newRow("rejected") << "Rejected" << QList<A>{} << QColor(0xEF4444);
        QTest::newRow("sourced") << "Sourced" << QList<A>{} << QColor(0xEF4444);
        QTest::newRow("cancelled") << "Cancelled" << QList<A>{} << QColor(0xEF4444);
        // An unknown word counts as open, yet it offers no action and shares the colour of the
        // closed statuses.
        QTest::newRow("unknown word") << "on_hold" << QList<A>{} << QColor(0xEF4444);
    }
    void actionsAndColours() {
        QFETCH(QString, status);
        QFETCH(QList<PurchaseRequestAction>, actions);
        QFETCH(QColor, colour);
        QCOMPARE(purchaseRequestActions(status), actions);
        QCOMPARE(purchaseRequestStatusColor(status), colour);
    }

    void rowTexts_data() {
        QTest::addColumn<QString>("productId");
        QTest::addColumn<QList<double>>("quantities"); // the first line's, then the others'
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("cost");
        QTest::newRow("one line") << "p1" << QList<double>{3} << "Cable"
                                  << "3"
                                  << "$6.00";
        QTest::newRow("three lines, first unknown")
            << "gone" << QList<double>{1, 2, 3} << "Unknown + 2 more"
            << "6"
            << "$12.00";
        // The sum is rounded, not each line: 1.5 + 2 = 3.5 shows as 4. The cost comes from the
        // unrounded amounts, 3 + 4 = 7.
        QTest::newRow("1.5 and 2 give 4") << "p1" << QList<double>{1.5, 2} << "Cable + 1 more"
                                          << "4"
                                          << "$7.00";
        // Rounding half to even would show 2 here.
        QTest::newRow("a half rounds away from zero") << "p1" << QList<double>{2.5} << "Cable"
                                                      << "3"
                                                      << "$5.00";
        // A name holding a placeholder is shown as it is.
        QTest::newRow("name with %1") << "p2" << QList<double>{1, 1} << "Cable 50%1 + 1 more"
                                      << "2"
                                      << "$4.00";
        // Chained arg() calls replace the lowest-numbered marker found in the text so far,
        // including one brought in by a name. With such calls the count could land inside the
        // product name, so both marker numbers are tried.
        QTest::newRow("name with %2") << "p3" << QList<double>{1, 1} << "Paper 100%2ply + 1 more"
                                      << "2"
                                      << "$4.00";
        // The quantity is beyond a 32-bit integer and must be written out in full, without an
        // exponent.
        QTest::newRow("ten to the twelfth") << "p1" << QList<double>{1e12} << "Cable"
                                            << "1000000000000"
                                            << "$2000000000000.00";
    }
    void rowTexts() {
        QFETCH(QString, productId);
        QFETCH(QList<double>, quantities);
        QFETCH(QString, product);
        QFETCH(QString, quantity);
        QFETCH(QString, cost);
        // The request itself carries its first line, with a cost for the whole line, while
        // additional lines carry a cost per unit. Doubling the first quantity prices every line at
        // 2 a unit, so the expected cost is twice the summed quantity.
        PurchaseRequest request{.id = "r1",
                                .productId = productId,
                                .quantity = quantities.first(),
                                .estimatedCost = quantities.first() * 2};
        for (qsizetype i = 1; i < quantities.size(); ++i)
            request.additionalLines.append(
                {.productId = "p1", .quantity = quantities[i], .estimatedUnitCost = 2});
        // "gone" is deliberately absent from this map, which leads to the "Unknown" text.
        const auto names = std::make_shared<const QHash<QString, QString>>(QHash<QString, QString>{
            {"p1", "Cable"}, {"p2", "Cable 50%1"}, {"p3", "Paper 100%2ply"}});
        // Only r1 is in the set of busy ids. The second request is there to show that busy is set
        // per row and not for the whole list.
        const QList<PurchaseRequestRow> rows =
            purchaseRequestRows({request, PurchaseRequest{.id = "r2"}}, names, {"r1"});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(purchaseRequestProductText(rows[0].request(), *rows[0].names), product);
        QCOMPARE(purchaseRequestQuantityText(rows[0].request()), quantity);
        QCOMPARE(purchaseRequestCostText(rows[0].request()), cost);
        QVERIFY(rows[0].busy);
        QVERIFY(!rows[1].busy);
    }

    void orderFromAnApprovedRequest_data() {
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::addColumn<QString>("orderNotes");
        QTest::newRow("with notes") << std::optional<QString>("Paper for the new desks.")
                                    << "Created from PR-2026-0012. Paper for the new desks.";
        QTest::newRow("without notes") << std::optional<QString>() << "Created from PR-2026-0012.";
        // Blank notes count as none, so no trailing spaces follow the full stop.
        QTest::newRow("notes of blanks")
            << std::optional<QString>("   ") << "Created from PR-2026-0012.";
    }
    void orderFromAnApprovedRequest() {
        QFETCH(std::optional<QString>, notes);
        QFETCH(QString, orderNotes);
        const QDateTime requiredBy(QDate(2026, 12, 28), QTime(0, 0));
        const PurchaseRequest request{
            .id = "r-12",
            .requestNumber = "PR-2026-0012",
            .productId = "p3",
            .quantity = 3,
            .estimatedCost = 3 * 0.7,
            .status = "Approved",
            .requiredBy = requiredBy,
            .notes = notes,
            .additionalLines = {
                {.productId = "p1", .quantity = 25, .estimatedUnitCost = 3.2, .notes = "Black"}}};
        const Supplier supplier{.id = "s2", .defaultPaymentTermId = "t5"};
        // The order id ends in the whole number passed in, and the order number takes the given
        // year and that number's last five digits, 12345.
        const std::optional<PurchaseOrder> order =
            orderFromRequest(request, supplier, 1767225612345, 2026);
        QVERIFY(order);
        QCOMPARE(order->id, QStringLiteral("po-1767225612345"));
        QCOMPARE(order->orderNumber, QStringLiteral("PO-2026-12345"));
        QCOMPARE(order->supplierId, QStringLiteral("s2"));
        QCOMPARE(order->paymentTermId, std::optional<QString>("t5"));
        // The order keeps the id of its request, not the readable number, which appears only in
        // the notes.
        QCOMPARE(order->sourceRequestId, std::optional<QString>("r-12"));
        QCOMPARE(order->expectedDelivery, requiredBy);
        QCOMPARE(order->warehouseId, std::nullopt);
        QCOMPARE(order->status, QStringLiteral("Draft"));
        QCOMPARE(order->notes, std::optional<QString>(orderNotes));
        QCOMPARE(order->items.size(), 2);
        QCOMPARE(order->items[0].unitCost, 0.7); // as typed, not 0.6999999999999998
        QCOMPARE(order->items[1].quantity, 25.0);
        QCOMPARE(order->items[1].receivedQuantity, 0.0);
        // Items leave here without an id.
        QCOMPARE(order->items[1].id, std::nullopt);

        // A supplier without a default payment term yields no order at all, rather than one with
        // an empty term.
        QCOMPARE(orderFromRequest(request, Supplier{.id = "s9"}, 1, 2026), std::nullopt);
    }
};

// QColor is a plain value, so a core application is enough. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPurchaseRequestRows)
#include "TestPurchaseRequestRows.moc"
