/*
 * Checks how the raw text of an order form becomes a draft purchase order, and which texts and
 * colours an overview card shows. A slot whose name ends in _data fills a table, and Qt Test then
 * runs the slot with the matching name once per row, which reads its columns through QFETCH. The
 * slots call free functions directly and share no state, so they can run in any order.
 */
#include "features/procurement/presentation/overview/ProcurementOverviewTexts.h"
#include "features/procurement/presentation/overview/PurchaseOrderDraft.h"

#include <QTest>

using namespace kiv;
namespace overview = kiv::procurement_overview;

namespace {

Supplier draftSupplier(std::optional<QString> termId) {
    Supplier supplier;
    supplier.id = QStringLiteral("sup-1");
    supplier.name = QStringLiteral("Northwind Supplies");
    supplier.defaultPaymentTermId = std::move(termId);
    return supplier;
}

} // namespace

class TestPurchaseOrderDraft : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Blank text counts as missing and gets its own message, while zero, negatives and unreadable
    // text share another. An empty error means the amount is accepted.
    void amountRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << overview::required;
        QTest::newRow("blanks") << "   " << overview::required;
        QTest::newRow("whole") << "12"
                               << "";
        // Surrounding blanks are ignored, so this is accepted as 2.5.
        QTest::newRow("decimal with blanks") << " 2.5 "
                                             << "";
        QTest::newRow("zero") << "0" << overview::aboveZero;
        QTest::newRow("negative") << "-3" << overview::aboveZero;
        QTest::newRow("not a number") << "abc" << overview::aboveZero;
        // A comma is not taken as a decimal sign, so the text is refused rather than read as 2.5
        // or 25.
        QTest::newRow("decimal comma") << "2,5" << overview::aboveZero;
    }
    void amountRules() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(draftAmountError(text), error);
    }

    // The number is the year followed by the last three digits of the time in milliseconds:
    // 1781524800123 falls in June 2026 and ends in 123, which gives PO-2026-123. Both times are
    // noon UTC in mid-June, so the year does not depend on the time zone of the machine.
    void orderNumberCarriesTheCurrentYear_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("number");
        QTest::newRow("2026") << QDateTime::fromMSecsSinceEpoch(1781524800123, Qt::UTC)
                              << "PO-2026-123";
        QTest::newRow("2027") << QDateTime::fromMSecsSinceEpoch(1813060800456, Qt::UTC)
                              << "PO-2027-456";
    }
    void orderNumberCarriesTheCurrentYear() {
        QFETCH(QDateTime, now);
        QFETCH(QString, number);
        QCOMPARE(draftOrderNumber(now), number);
    }

    void draftOrder() {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1767225600123);
        const auto order =
            draftPurchaseOrder({draftSupplier(QStringLiteral("term-1")), QStringLiteral("prod-1"),
                                QStringLiteral("4"), QStringLiteral(" 12.5 ")},
                               now);
        QVERIFY(order);
        // The id carries the whole millisecond count, where the order number keeps just its last
        // three digits.
        QCOMPARE(order->id, QStringLiteral("po-1767225600123"));
        QCOMPARE(order->supplierId, QStringLiteral("sup-1"));
        QCOMPARE(order->status, QStringLiteral("Draft"));
        QCOMPARE(order->currencyCode, QStringLiteral("USD"));
        QCOMPARE(order->paymentTermId, std::optional<QString>(QStringLiteral("term-1")));
        // 432000 seconds are five days of 24 hours, 5 * 86400.
        QCOMPARE(order->expectedDelivery, now.addSecs(432000));
        QCOMPARE(order->items.size(), 1);
        QCOMPARE(order->items.first().productId, QStringLiteral("prod-1"));
        QCOMPARE(order->items.first().quantity, 4.0);
        QCOMPARE(order->items.first().unitCost, 12.5);
        // The line has no id yet, and order fields the form does not supply stay unset instead of
        // becoming empty strings.
        QVERIFY(!order->items.first().id);
        QVERIFY(!order->warehouseId && !order->notes && !order->sourceRequestId);

        // Without a default term the order travels without one, and the notifier refuses it.
        const auto termless = draftPurchaseOrder(
            {draftSupplier(std::nullopt), QStringLiteral("prod-1"), "1", "1"}, now);
        QVERIFY(termless && !termless->paymentTermId);
    }

    void draftRefusesIncompleteInput_data() {
        QTest::addColumn<QString>("supplierId");
        QTest::addColumn<QString>("productId");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("cost");
        QTest::newRow("no supplier") << ""
                                     << "p"
                                     << "1"
                                     << "1";
        QTest::newRow("no product") << "s"
                                    << ""
                                    << "1"
                                    << "1";
        QTest::newRow("zero quantity") << "s"
                                       << "p"
                                       << "0"
                                       << "1";
        QTest::newRow("cost not a number") << "s"
                                           << "p"
                                           << "1"
                                           << "abc";
        QTest::newRow("negative cost") << "s"
                                       << "p"
                                       << "1"
                                       << "-1";
    }
    void draftRefusesIncompleteInput() {
        QFETCH(QString, supplierId);
        QFETCH(QString, productId);
        QFETCH(QString, quantity);
        QFETCH(QString, cost);
        // Starts from a complete supplier and replaces just the id, so each row has a single
        // reason to be refused.
        Supplier supplier = draftSupplier(QStringLiteral("t"));
        supplier.id = supplierId;
        QVERIFY(!draftPurchaseOrder({supplier, productId, quantity, cost},
                                    QDateTime::currentDateTime()));
    }

    void cardTexts_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        QTest::newRow("Draft") << "Draft" << QColor(0xF5, 0x9E, 0x0B);
        QTest::newRow("Sent") << "Sent" << QColor(0x3B, 0x82, 0xF6);
        QTest::newRow("Received") << "Received" << QColor(0x10, 0xB9, 0x81);
        QTest::newRow("Partially Received") << "Partially Received" << QColor(0xEF, 0x44, 0x44);
        // Status words are compared with case: "sent" misses the blue of "Sent" and gets the same
        // red as "Partially Received".
        QTest::newRow("unknown word") << "sent" << QColor(0xEF, 0x44, 0x44);
    }
    void cardTexts() {
        QFETCH(QString, status);
        QFETCH(QColor, color);
        QCOMPARE(overviewStatusColor(status), color);
        // Month and day are written without a leading zero, and an invalid date gives an empty
        // text.
        QCOMPARE(overviewDateText(QDateTime(QDate(2026, 3, 5), QTime(0, 0))),
                 QStringLiteral("2026-3-5"));
        QCOMPARE(overviewDateText(QDateTime()), QString());
        Supplier supplier = draftSupplier(std::nullopt);
        supplier.contactName = QStringLiteral("Maria");
        supplier.phone = QStringLiteral("+1 555");
        QCOMPARE(supplierContactText(supplier), QStringLiteral("Maria • +1 555"));
    }
};

// The generated moc file has to follow the class, because Q_OBJECT is used here in a source file
// and not in a header.
QTEST_MAIN(TestPurchaseOrderDraft)
#include "TestPurchaseOrderDraft.moc"
