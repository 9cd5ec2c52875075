#include "ProcurementFormsTestSupport.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/DateField.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/NumberField.h"
#include "features/procurement/presentation/neworder/NewPurchaseOrderScreen.h"
#include "features/procurement/presentation/neworder/NewPurchaseOrderTexts.h"
#include "features/procurement/presentation/neworder/OrderLineRow.h"

#include <QFloat16>
#include <QLabel>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace orderTexts = kiv::new_purchase_order;

namespace {

// Builds products p0, p1 and so on with matching names. A smaller count gives the same products
// without the last ones, which is how a test makes a chosen product disappear; 0 gives an empty
// catalog.
CatalogState orderCatalog(int count) {
    CatalogState state;
    for (int i = 0; i < count; ++i)
        state.products.append(Product{.id = QStringLiteral("p%1").arg(i),
                                      .name = QStringLiteral("Product %1").arg(i),
                                      .sku = QStringLiteral("SKU-%1").arg(i)});
    return state;
}

// The lists held, the page open in a window.
struct HeldOrderPage {
    // Declared before the window so that it is destroyed after it: the page inside the window was
    // built on this container.
    state::ProviderContainer container;
    // Held by pointer because it can be made only after the overrides are in place in the
    // constructor body.
    std::unique_ptr<FormWindow> w;
    NewPurchaseOrderScreen* page = nullptr;

    explicit HeldOrderPage(int products = 2) {
        // Must come first: holding a list casts the notifier to its held type, which is right only
        // once the overrides are set.
        holdProcurementFormStates(container);
        w = std::make_unique<FormWindow>(container);
        holdCatalog(container, orderCatalog(products));
        holdProcurement(
            container,
            ProcurementState{
                .suppliers =
                    {Supplier{.id = "s1", .name = "Northwind", .defaultPaymentTerm = "Net 30"},
                     Supplier{.id = "s2", .name = "Contoso", .defaultPaymentTerm = "Net 60"}},
                .isLoadingSuppliers = false,
                .isLoadingPurchaseOrders = false});
        // Net 60 is inactive although it is Contoso's default term, so choosing that supplier
        // exercises the case of a default that cannot be offered.
        holdPaymentTerms(
            container,
            {PaymentTerm{.id = "t15", .code = "N15", .displayName = "Net 15"},
             PaymentTerm{.id = "t30", .code = "N30", .displayName = "Net 30"},
             PaymentTerm{.id = "t60", .code = "N60", .displayName = "Net 60", .isActive = false}});
        // The lists are already held at this point, so the page finds its defaults when it is
        // built. show makes the page a child of the window, which deletes it.
        page = w->show(new NewPurchaseOrderScreen(container));
    }
    QString total() { return w->find<QLabel>(orderTexts::totalLabel)->text(); }
};

} // namespace

class TestNewPurchaseOrderScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogArrivingLaterGivesTheFirstLine() {
        // Only the catalog is empty; suppliers and terms are there. With no product to choose, the
        // page has no line and offers no way to add one.
        HeldOrderPage p(0);
        QCOMPARE(p.page->lineCount(), 0);
        QVERIFY(!p.w->find<AppButton>(orderTexts::addLineButton)->isEnabled());
        // The page is already open, so the first line has to come from its reaction to the changed
        // list.
        holdCatalog(p.container, orderCatalog(3));
        QCOMPARE(p.page->lineCount(), 1);
        QCOMPARE(p.page->lines().first().productId, QStringLiteral("p0"));
        QVERIFY(p.w->find<AppButton>(orderTexts::addLineButton)->isEnabled());
        QCOMPARE(p.w->find<AppComboBox>(orderTexts::productBox.arg(0))->currentText(),
                 QStringLiteral("Product 0"));
        // Defaults as the lists arrived: the first supplier and its active default term.
        QCOMPARE(p.w->find<AppComboBox>(orderTexts::supplierBox)->currentText(),
                 QStringLiteral("Northwind"));
        QCOMPARE(p.w->find<AppComboBox>(orderTexts::termsBox)->currentText(),
                 QStringLiteral("Net 30"));
        QCOMPARE(p.w->find<AppComboBox>(orderTexts::termsBox)->count(), 2); // active terms only
        QCOMPARE(p.page->expectedDelivery().date(), QDate::currentDate().addDays(7));
        QCOMPARE(p.w->find<DateField>(orderTexts::expectedField)->text(),
                 QDate::currentDate().addDays(7).toString(Qt::ISODate));
    }

    void supplierChoiceBringsItsActiveTerm() {
        HeldOrderPage p;
        auto* terms = p.w->find<AppComboBox>(orderTexts::termsBox);
        auto* supplier = p.w->find<AppComboBox>(orderTexts::supplierBox);
        terms->setCurrentIndex(0);
        // Qt sends activated when the user picks an entry, not when the index is set from code, so
        // the test sends it by hand after each setCurrentIndex.
        Q_EMIT terms->activated(0);
        QCOMPARE(p.page->choices().term, std::optional<QString>("Net 15"));
        supplier->setCurrentIndex(1);
        Q_EMIT supplier->activated(1); // Contoso: its default term is inactive
        // Net 60 is not on offer, so the earlier choice stays instead of being cleared.
        QCOMPARE(p.page->choices().term, std::optional<QString>("Net 15"));
        supplier->setCurrentIndex(0);
        Q_EMIT supplier->activated(0); // Northwind: Net 30 replaces the hand-chosen term
        QCOMPARE(terms->currentText(), QStringLiteral("Net 30"));
    }

    void totalFollowsTyping() {
        HeldOrderPage p;
        QCOMPARE(p.total(), QStringLiteral("Order total: USD 0.00"));
        p.w->type(orderTexts::quantityField.arg(0), "2");
        p.w->type(orderTexts::unitCostField.arg(0), "3.5");
        // 2 × 3.5 = 7.
        QCOMPARE(p.total(), QStringLiteral("Order total: USD 7.00"));
        QTest::mouseClick(p.w->find<AppButton>(orderTexts::addLineButton), Qt::LeftButton);
        p.w->type(orderTexts::quantityField.arg(1), "1000000000000");
        p.w->type(orderTexts::unitCostField.arg(1), "0.5");
        // 1000000000000 × 0.5 = 500000000000, plus 7 from the first line. A large total has to be
        // written out in full, without an exponent or separators.
        QCOMPARE(p.total(), QStringLiteral("Order total: USD 500000000007.00"));
        // Keystrokes that cannot make a number are refused.
        p.w->type(orderTexts::quantityField.arg(1), "1e3x");
        // The field judges each key by itself: of 1, e, 3 and x the two letters are dropped and
        // the digits stay.
        QCOMPARE(p.w->find<QLineEdit>(orderTexts::quantityField.arg(1))->text(),
                 QStringLiteral("13"));
    }

    void removeRules() {
        HeldOrderPage p;
        QCOMPARE(p.page->lineCount(), 1);
        // An order keeps at least one line, so the button is disabled while there is only one.
        QVERIFY(!p.w->find<QToolButton>(orderTexts::removeButton.arg(0))->isEnabled());
        QTest::mouseClick(p.w->find<AppButton>(orderTexts::addLineButton), Qt::LeftButton);
        QCOMPARE(p.page->lineCount(), 2);
        // Marks the second line, so that it can be told apart once the first is gone.
        p.w->type(orderTexts::quantityField.arg(1), "5");
        QVERIFY(p.w->find<QToolButton>(orderTexts::removeButton.arg(0))->isEnabled());
        // Object names carry the line's index, so removing the first line has to rename the
        // widgets of the one that remains from 1 to 0.
        QTest::mouseClick(p.w->find<QToolButton>(orderTexts::removeButton.arg(0)), Qt::LeftButton);
        QCOMPARE(p.page->lineCount(), 1);
        // The other line is now the first, with what was typed in it.
        QCOMPARE(p.w->find<QLineEdit>(orderTexts::quantityField.arg(0))->text(),
                 QStringLiteral("5"));
        QVERIFY(!p.w->find<QToolButton>(orderTexts::removeButton.arg(0))->isEnabled());
    }

    void removedLineGivesBackItsHeight() {
        HeldOrderPage p;
        const QWidget* list = p.page->lineAt(0)->parentWidget();
        QTest::mouseClick(p.w->find<AppButton>(orderTexts::addLineButton), Qt::LeftButton);
        // Four turns give the layout time to settle, so that this height is a sound measure for
        // the comparison at the end.
        const int twoLines = heightAfterTurns(list, 4);
        QTest::mouseClick(p.w->find<AppButton>(orderTexts::addLineButton), Qt::LeftButton);
        QVERIFY(heightAfterTurns(list, 4) > twoLines);
        QTest::mouseClick(p.w->find<QToolButton>(orderTexts::removeButton.arg(1)), Qt::LeftButton);
        // Just one turn is allowed here. With more, a list that kept its old height for a while
        // would pass unnoticed.
        QCOMPARE(heightAfterTurns(list, 1), twoLines);
    }

    // Each row gives what is typed into the two fields and the error expected under each. Zero is
    // refused for the unit cost as well as for the quantity.
    void checksStopTheSave_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unitCost");
        QTest::addColumn<QString>("quantityError");
        QTest::addColumn<QString>("unitCostError");
        const QString above = QStringLiteral("Enter a value above zero");
        QTest::newRow("empty") << ""
                               << "" << above << above;
        QTest::newRow("unit cost 0") << "2"
                                     << "0"
                                     << "" << above;
        QTest::newRow("quantity 0") << "0"
                                    << "1" << above << "";
        // The field lets a point through, since it may be the start of a number such as .5, so the
        // check on saving has to catch it when nothing follows.
        QTest::newRow("a lone point") << "."
                                      << "1" << above << "";
    }
    void checksStopTheSave() {
        QFETCH(QString, quantity);
        QFETCH(QString, unitCost);
        QFETCH(QString, quantityError);
        QFETCH(QString, unitCostError);
        HeldOrderPage p;
        p.w->type(orderTexts::quantityField.arg(0), quantity);
        p.w->type(orderTexts::unitCostField.arg(0), unitCost);
        QTest::mouseClick(p.w->find<AppButton>(orderTexts::saveButton), Qt::LeftButton);
        OrderLineRow* line = p.page->lineAt(0);
        // Both fields are checked in one press: a fault in the quantity does not hide the one in
        // the unit cost.
        QCOMPARE(line->quantityField()->error(), quantityError);
        QCOMPARE(line->unitCostField()->error(), unitCostError);
        QVERIFY(!p.w->find<AppButton>(orderTexts::saveButton)->isLoading()); // nothing sent
        QCOMPARE(p.w->visited, QStringList());
    }

    void productOrTermMissingFromTheirLists() {
        // Three products, so that the last one, p2, can be chosen and then be absent from the
        // catalog of two.
        HeldOrderPage p(3);
        auto* product = p.w->find<AppComboBox>(orderTexts::productBox.arg(0));
        product->setCurrentIndex(2);
        Q_EMIT product->activated(2);
        p.w->type(orderTexts::quantityField.arg(0), "2");
        p.w->type(orderTexts::unitCostField.arg(0), "3");
        // The catalog reloads without the chosen product: the line shows none and cannot go.
        holdCatalog(p.container, orderCatalog(2));
        // Falling back to another product would order something the user did not choose, so the
        // box must be left without a choice.
        QCOMPARE(product->currentIndex(), -1);
        QTest::mouseClick(p.w->find<AppButton>(orderTexts::saveButton), Qt::LeftButton);
        // Quantity and unit cost are valid, which leaves the missing product as the reason the
        // line is stopped.
        QCOMPARE(p.page->lineAt(0)->productBox()->error(), orderTexts::required);
        QCOMPARE(p.page->lineCount(), 1);
        // Without an active term "Payment terms" asks for one.
        holdPaymentTerms(p.container,
                         {PaymentTerm{.id = "t", .displayName = "Old", .isActive = false}});
        // The terms offered before are gone and the one that is left is inactive, so the choice
        // has to become empty and not keep a term that is no longer listed.
        QCOMPARE(p.page->choices().term, std::nullopt);
        QTest::mouseClick(p.w->find<AppButton>(orderTexts::saveButton), Qt::LeftButton);
        QCOMPARE(p.w->find<QLabel>(orderTexts::termsBox + QStringLiteral("Error"))->text(),
                 orderTexts::required);
    }

    void savedDraftIsListed() {
        FormServiceFixture f;
        QVERIFY(f.listsLoaded());
        // Declared after the fixture, so the window and its page go before the container they use.
        FormWindow w(f.container);
        auto* page = w.show(new NewPurchaseOrderScreen(f.container));
        QCOMPARE(page->choices().supplierId, f.supplier("Northwind Supplies")->id);
        QCOMPARE(page->choices().term, std::optional<QString>("Net 30"));
        w.type(orderTexts::quantityField.arg(0), "2");
        w.type(orderTexts::unitCostField.arg(0), "3.5");
        // Notes of blanks alone count as no notes: the body must carry null, not the spaces.
        w.type(orderTexts::notesField, "   ");
        QTest::mouseClick(w.find<AppButton>(orderTexts::saveButton), Qt::LeftButton);
        // Busy until the answer: a second press sends nothing.
        QVERIFY(w.find<AppButton>(orderTexts::saveButton)->isLoading());
        QTest::mouseClick(w.find<AppButton>(orderTexts::saveButton), Qt::LeftButton);
        // Waits for the answer, after which the page must have gone to the order list exactly
        // once.
        QTRY_COMPARE(w.visited, QStringList{orderTexts::ordersLocation});
        QCOMPARE(f.requestCount("POST", ProcurementNotifier::purchaseOrdersPath), 1);
        const standin::Json body = f.lastBody("POST", ProcurementNotifier::purchaseOrdersPath);
        // The order number is already in the request, so it is made on this side; its prefix holds
        // the current year, and the toast names the same number.
        const QString number = QString::fromStdString(body.at("orderNumber").get<std::string>());
        QVERIFY(number.startsWith(QStringLiteral("PO-%1-").arg(QDate::currentDate().year())));
        QCOMPARE(w.toast(), orderTexts::saved.arg(number));
        QVERIFY(body.at("notes").is_null());
        QCOMPARE(body.at("currencyCode"), "USD");
        QCOMPARE(body.at("expectedDelivery"),
                 QDate::currentDate().addDays(7).toString(Qt::ISODate).toStdString());
        // Typed text is sent as a decimal string, so "2" becomes "2.0" while "3.5" stays as it is.
        // The page can still be read after the save because FormWindow only records the location
        // and does not close anything.
        QCOMPARE(body.at("items").dump(), R"([{"productId":")" +
                                              page->lines().first().productId.toStdString() +
                                              R"(","quantity":"2.0","unitCost":"3.5"}])");
        QVERIFY(!body.contains("id"));
        // Looked up without a further wait: the order must be listed by the time the page moves
        // on.
        const std::optional<PurchaseOrder> listed = f.order(number);
        QVERIFY(listed);
        QCOMPARE(listed->status, QStringLiteral("Draft"));
        QVERIFY(!listed->id.startsWith(QStringLiteral("po-")));
    }

    // Opened in one store, the form never writes into the next one.
    void storeSwitchSendsNothing() {
        FormServiceFixture f;
        QVERIFY(f.listsLoaded());
        FormWindow w(f.container);
        w.show(new NewPurchaseOrderScreen(f.container));
        w.type(orderTexts::quantityField.arg(0), "2");
        w.type(orderTexts::unitCostField.arg(0), "3.5");
        // The form is complete and valid at this point, so the change of store is the one thing
        // that can stop the save.
        f.grantFor(f.container, northCompany, northStore);
        QTest::mouseClick(w.find<AppButton>(orderTexts::saveButton), Qt::LeftButton);
        // Compared at once, without waiting: the page refuses before it sends anything.
        QCOMPARE(w.toast(), orderTexts::storeChanged);
        QCOMPARE(w.toastKind(), std::optional(SnackKind::Error));
        QCOMPARE(f.requestCount("POST", ProcurementNotifier::purchaseOrdersPath), 0);
    }

    void refusedSaveKeepsTheForm() {
        FormServiceFixture f;
        QVERIFY(f.listsLoaded());
        FormWindow w(f.container);
        auto* page = w.show(new NewPurchaseOrderScreen(f.container));
        QTest::mouseClick(w.find<AppButton>(orderTexts::addLineButton), Qt::LeftButton);
        // Both lines are filled in, because a line that failed the input checks would keep the
        // request from going out.
        for (int i = 0; i < 2; ++i) {
            w.type(orderTexts::quantityField.arg(i), "4");
            w.type(orderTexts::unitCostField.arg(i), "1.25");
        }
        w.type(orderTexts::notesField, "Deliver to dock 2");
        f.server.addFault(
            "POST", ProcurementNotifier::purchaseOrdersPath,
            StandInFault::status(409, standin::errorBody("ORDER_NUMBER_EXISTS",
                                                         "An order with this number exists.")));
        QTest::mouseClick(w.find<AppButton>(orderTexts::saveButton), Qt::LeftButton);
        // The service gave a reason, so the toast joins the page's own sentence with it.
        QTRY_COMPARE(w.toast(), orderTexts::saveRefused.arg(orderTexts::saveFailed,
                                                            "An order with this number exists."));
        QCOMPARE(w.toastKind(), std::optional(SnackKind::Error));
        QCOMPARE(w.visited, QStringList());
        QCOMPARE(page->lineCount(), 2);
        // The second line is checked as well as the count, so a form rebuilt with empty lines
        // would not pass.
        QCOMPARE(page->lines()[1].quantity, QStringLiteral("4"));
        QCOMPARE(w.find<QPlainTextEdit>(orderTexts::notesField)->toPlainText(),
                 QStringLiteral("Deliver to dock 2"));
        // The button must come back from its busy state, or the user could not try again.
        QVERIFY(w.find<AppButton>(orderTexts::saveButton)->isEnabled());

        // No answer at all: the page's own sentence alone.
        f.server.clearFaults();
        // A dropped request brings no text to quote. The refusal is cleared first so that it
        // cannot answer this second attempt.
        f.server.addFault("POST", ProcurementNotifier::purchaseOrdersPath, StandInFault::drop());
        QTest::mouseClick(w.find<AppButton>(orderTexts::saveButton), Qt::LeftButton);
        // The earlier toast may still be showing after the click, so this waits until its text has
        // been replaced.
        QTRY_COMPARE(w.toast(), orderTexts::saveFailed);
        QCOMPARE(page->lineCount(), 2);
    }
};

// Real widgets are shown and clicked here, so this test needs the full application object.
QTEST_MAIN(TestNewPurchaseOrderScreen)
#include "TestNewPurchaseOrderScreen.moc"
