/*
 * Checks the plain functions behind the order form: which supplier, payment term and warehouse are
 * chosen by default, how line amounts are added up, and how a draft becomes a purchase order. They
 * take lists and texts and return values, so no window or service is needed. Defaults are applied
 * again after a supplier is chosen by hand, and the tables follow that order of calls.
 */
#include "features/procurement/presentation/neworder/OrderFormChoices.h"

#include <QTest>

using namespace kiv;

namespace {

PaymentTerm choiceTerm(const QString& id, const QString& name, bool active = true) {
    return PaymentTerm{.id = id, .code = name.toUpper(), .displayName = name, .isActive = active};
}

// A supplier names its default term by the display name, not by the id, so the name may match an
// inactive term or none at all.
Supplier choiceSupplier(const QString& id, const QString& term) {
    return Supplier{.id = id, .name = QStringLiteral("Supplier ") + id, .defaultPaymentTerm = term};
}

// "Net 60" is inactive on purpose: a supplier with this default has to fall back to the first
// active term, "Net 15".
const QList<PaymentTerm> choiceTerms{choiceTerm("t15", "Net 15"), choiceTerm("t30", "Net 30"),
                                     choiceTerm("t60", "Net 60", false)};

} // namespace

// Needed so that these types can be stored in the columns of a data table and fetched again.
Q_DECLARE_METATYPE(kiv::OrderFormChoices)
Q_DECLARE_METATYPE(kiv::OrderFormLine)

class TestOrderFormChoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultTerm_data() {
        QTest::addColumn<OrderFormChoices>("start");
        QTest::addColumn<QString>("chosenSupplier"); // empty: none chosen by hand
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("term");
        QTest::newRow("first supplier, default active") << OrderFormChoices{} << ""
                                                        << "a"
                                                        << "Net 30";
        QTest::newRow("chosen supplier, default inactive: first active")
            << OrderFormChoices{} << "b"
            << "b"
            << "Net 15";
        // The start already has "Net 15", which is active and would stay. Choosing supplier "a"
        // afterwards puts its own "Net 30" in place of it.
        QTest::newRow("term chosen by hand, then a supplier: its default replaces it")
            << OrderFormChoices{.supplierId = "b", .term = "Net 15"} << "a"
            << "a"
            << "Net 30";
        QTest::newRow("term chosen by hand stays while active")
            << OrderFormChoices{.supplierId = "a", .term = "Net 15"} << ""
            << "a"
            << "Net 15";
        QTest::newRow("default unknown to the terms: first active") << OrderFormChoices{} << "c"
                                                                    << "c"
                                                                    << "Net 15";
        // Falling back to another supplier also resets the term: "Net 15" is still active, yet
        // "Net 30" of supplier "a" takes its place.
        QTest::newRow("supplier no longer listed: the first again")
            << OrderFormChoices{.supplierId = "gone", .term = "Net 15"} << ""
            << "a"
            << "Net 30";
    }
    void defaultTerm() {
        QFETCH(OrderFormChoices, start);
        QFETCH(QString, chosenSupplier);
        QFETCH(QString, supplier);
        QFETCH(QString, term);
        const QList<Supplier> suppliers{choiceSupplier("a", "Net 30"),
                                        choiceSupplier("b", "Net 60"),
                                        choiceSupplier("c", "Due on receipt")};
        // Applies the defaults as on opening the form. If the row names a supplier, the loop then
        // chooses it and applies the defaults again, which settles the term for that supplier.
        OrderFormChoices choices = withOrderDefaults(start, suppliers, choiceTerms, {});
        for (const Supplier& s : suppliers) {
            if (s.id == chosenSupplier)
                choices =
                    withOrderDefaults(withSupplierChosen(choices, s), suppliers, choiceTerms, {});
        }
        QCOMPARE(choices.supplierId, std::optional<QString>(supplier));
        QCOMPARE(choices.term, std::optional<QString>(term));
    }

    void emptyListsChooseNothing() {
        const OrderFormChoices none = withOrderDefaults({}, {}, {}, {});
        QCOMPARE(none, OrderFormChoices{});
        // The only term is inactive, so no term is chosen even though the supplier asks for it.
        const OrderFormChoices noActive = withOrderDefaults(
            {}, {choiceSupplier("a", "Net 60")}, {choiceTerm("t60", "Net 60", false)}, {});
        QCOMPARE(noActive.term, std::nullopt);
        // A warehouse that is not in the list is replaced by the first one that is.
        const OrderFormChoices warehouse =
            withOrderDefaults({.warehouseId = "gone"}, {}, {},
                              {WarehouseLocation{.id = "w1"}, WarehouseLocation{.id = "w2"}});
        QCOMPARE(warehouse.warehouseId, std::optional<QString>("w1"));
    }

    void totals_data() {
        QTest::addColumn<QList<OrderFormLine>>("lines");
        QTest::addColumn<QString>("total"); // exact, then to the cent
        QTest::addColumn<QString>("shown");
        QTest::newRow("2 x 3.5") << QList<OrderFormLine>{{"p", "2", "3.5"}} << "7.0"
                                 << "7.00";
        QTest::newRow("empty texts") << QList<OrderFormLine>{{"p", "", ""}} << "0.0"
                                     << "0.00";
        // A quantity that cannot be read counts as zero, so the other line's 2 x 3.5 = 7.0 remains
        // the total.
        QTest::newRow("two lines, one unreadable")
            << QList<OrderFormLine>{{"p", "2", "3.5"}, {"q", "x", "4"}} << "7.0"
            << "7.00";
        // 1.5 x 0.37 is exactly 0.555; the exact text keeps it, and the text in cents rounds up to
        // 0.56.
        QTest::newRow("a half cent rounds up")
            << QList<OrderFormLine>{{"p", "1.5", "0.37"}} << "0.555"
            << "0.56";
        // Rounding happens once, on the sum: 3 x 0.005 = 0.015 becomes 0.02. Rounding each line to
        // 0.01 first would give 0.03.
        QTest::newRow("half cents of three lines add up")
            << QList<OrderFormLine>{{"p", "1", "0.005"}, {"q", "1", "0.005"}, {"r", "1", "0.005"}}
            << "0.015"
            << "0.02";
    }
    void totals() {
        QFETCH(QList<OrderFormLine>, lines);
        QFETCH(QString, total);
        QFETCH(QString, shown);
        QCOMPARE(orderFormTotal(lines).decimalText(), total);
        QCOMPARE(orderFormTotal(lines).centsText(), shown);
    }

    void draftOrder() {
        const QDateTime expected(QDate(2026, 12, 23), QTime(9, 30));
        // The time in milliseconds and the year are passed in, so id and number are predictable.
        // The order number joins the year with the last five digits of the time: 1767225612345
        // gives PO-2026-12345.
        const PurchaseOrder order = draftOrderOf(
            {.supplierId = "a", .term = "Net 30", .warehouseId = "w1"},
            {{"p1", " 2 ", "3.5"}, {"p2", "1", "0.25"}}, expected, "   ",
            {choiceTerm("old", "Net 30", false), choiceTerm("t30", "Net 30")}, 1767225612345, 2026);
        QCOMPARE(order.id, QStringLiteral("po-1767225612345"));
        QCOMPARE(order.orderNumber, QStringLiteral("PO-2026-12345"));
        QCOMPARE(order.status, QStringLiteral("Draft"));
        QCOMPARE(order.currencyCode, QStringLiteral("USD"));
        QCOMPARE(order.expectedDelivery, expected);
        QCOMPARE(order.warehouseId, std::optional<QString>("w1"));
        // The first term of the name, active or not.
        QCOMPARE(order.paymentTermId, std::optional<QString>("old"));
        QCOMPARE(order.notes, std::nullopt);
        QCOMPARE(order.items.size(), 2);
        QCOMPARE(order.items[0].quantity, 2.0);
        QCOMPARE(order.items[1].unitCost, 0.25);
        // New items carry no id of their own yet.
        QCOMPARE(order.items[1].id, std::nullopt);

        // No term is called "Net 31", so the order is still built but has no term id. Notes with
        // text lose only the spaces around them.
        const PurchaseOrder renamed = draftOrderOf({.supplierId = "a", .term = "Net 31"}, {},
                                                   expected, " Call first ", choiceTerms, 1, 2026);
        QCOMPARE(renamed.paymentTermId, std::nullopt);
        QCOMPARE(renamed.notes, std::optional<QString>("Call first"));
    }
};

// Runs without a graphical application, since nothing tested here uses a widget.
QTEST_GUILESS_MAIN(TestOrderFormChoices)
#include "TestOrderFormChoices.moc"
