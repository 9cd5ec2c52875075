#include "ProcurementFormsTestSupport.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/DateField.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/NumberField.h"
#include "core/widgets/StickyResizableTable.h"
#include "features/procurement/presentation/newrequest/NewPurchaseRequestScreen.h"
#include "features/procurement/presentation/newrequest/NewPurchaseRequestTexts.h"
#include "features/procurement/presentation/newrequest/RequestLineCard.h"
#include "features/procurement/presentation/requests/PurchaseRequestsScreen.h"
#include "features/procurement/presentation/requests/PurchaseRequestsTexts.h"

#include <QFloat16>
#include <QLabel>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace requestFormTexts = kiv::new_purchase_request;

namespace {

// Used both to count and fault the creating POST and, with the request id and "/actions" appended,
// to count the later status actions.
const QString requisitionsListPath = QStringLiteral("/api/v1/kiv/procurement/requisitions");

// Numbers products from 0, so a count of 2 gives rp0 and rp1, shown in the product box as "Item 0
// • IT-0" and "Item 1 • IT-1". A count of 0 gives an empty catalog, the state the form is in
// before products arrive.
CatalogState requestCatalog(int count) {
    CatalogState state;
    for (int i = 0; i < count; ++i)
        state.products.append(Product{.id = QStringLiteral("rp%1").arg(i),
                                      .name = QStringLiteral("Item %1").arg(i),
                                      .sku = QStringLiteral("IT-%1").arg(i)});
    return state;
}

// The container is declared before the window so that it is destroyed after it; the window and its
// page are built on that container. The page pointer is not deleted here.
struct HeldRequestPage {
    state::ProviderContainer container;
    std::unique_ptr<FormWindow> w;
    NewPurchaseRequestScreen* page = nullptr;

    explicit HeldRequestPage(int products = 2) {
        holdProcurementFormStates(container);
        w = std::make_unique<FormWindow>(container);
        holdCatalog(container, requestCatalog(products));
        page = w->show(new NewPurchaseRequestScreen(container));
    }
    QString text(const QString& name) { return w->find<QLineEdit>(name)->text(); }
    QString total() { return w->find<QLabel>(requestFormTexts::totalLabel)->text(); }
    void press(const QString& name) { QTest::mouseClick(w->find<AppButton>(name), Qt::LeftButton); }
};

} // namespace

// Each screen test builds its own container, window and page, so none depends on another or on the
// order they run in.
class TestNewPurchaseRequestScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshPageDefaults() {
        HeldRequestPage p;
        QCOMPARE(p.text(requestFormTexts::departmentField), QStringLiteral("Operations"));
        QCOMPARE(p.text(requestFormTexts::costCenterField), QStringLiteral("OPS-01"));
        QCOMPARE(p.w->find<AppComboBox>(requestFormTexts::urgencyBox)->currentText(),
                 QStringLiteral("Normal"));
        // The draft keeps a date with a time, so only its date part is compared. The expected day
        // is worked out from today, a week ahead, and the field must show the same day in ISO
        // form.
        QCOMPARE(p.page->draft().requiredBy.date(), QDate::currentDate().addDays(7));
        QCOMPARE(p.w->find<DateField>(requestFormTexts::requiredByField)->text(),
                 QDate::currentDate().addDays(7).toString(Qt::ISODate));
        QCOMPARE(p.page->lineCount(), 1);
        QCOMPARE(p.page->draft().lines.first().productId, QStringLiteral("rp0"));
        QCOMPARE(p.w->find<AppComboBox>(requestFormTexts::productBox.arg(0))->currentText(),
                 QStringLiteral("Item 0 • IT-0"));
        // Quantity and unit cost start out blank rather than as 0, so the user has to state a
        // price even when it is zero.
        QCOMPARE(p.text(requestFormTexts::quantityField.arg(0)), QString());
        QCOMPARE(p.text(requestFormTexts::unitCostField.arg(0)), QString());
        QCOMPARE(p.w->find<QLabel>(requestFormTexts::lineTitleLabel.arg(0))->text(),
                 QStringLiteral("Request line 1"));
        // A lone line offers no remove button, which keeps the user from emptying the request
        // while there are products to order.
        QVERIFY(!p.w->find<QToolButton>(requestFormTexts::removeButton.arg(0))->isVisible());
        QVERIFY(!p.w->find<QLabel>(requestFormTexts::noProductsLabel)->isVisible());
    }

    // Covers a page opened before the catalog is there: no line, no way to add one, and a notice
    // in their place. The page must recover by itself once products come in.
    void catalogArrivingLater() {
        HeldRequestPage p(0);
        QCOMPARE(p.page->lineCount(), 0);
        QVERIFY(!p.w->find<AppButton>(requestFormTexts::addLineButton)->isEnabled());
        QVERIFY(p.w->find<QLabel>(requestFormTexts::noProductsLabel)->isVisible());
        p.press(requestFormTexts::saveButton); // nothing to send, nothing shown
        QCOMPARE(p.w->toast(), QString());
        // Replaces the catalog under the open page. The checks that follow do not wait, so the
        // page has to add its first line and enable the button within this call.
        holdCatalog(p.container, requestCatalog(1));
        QCOMPARE(p.page->lineCount(), 1);
        QVERIFY(p.w->find<AppButton>(requestFormTexts::addLineButton)->isEnabled());
        QVERIFY(!p.w->find<QLabel>(requestFormTexts::noProductsLabel)->isVisible());
    }

    // The first three columns are typed into the form and the last three are the errors expected
    // after pressing save. A blank error means that the field was accepted.
    void lineChecks_data() {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unitCost");
        QTest::addColumn<QString>("departmentError");
        QTest::addColumn<QString>("quantityError");
        QTest::addColumn<QString>("unitCostError");
        // The two limits differ: a quantity has to be above zero, while a unit cost may be exactly
        // zero, as for goods that are free.
        const QString above = QStringLiteral("Enter a value above zero");
        const QString atLeast = QStringLiteral("Enter zero or a positive value");
        QTest::newRow("quantity 0") << "Ops"
                                    << "0"
                                    << "1"
                                    << "" << above << "";
        // A department of spaces counts as blank, so it is the one error in this row; quantity 1
        // at cost 0 passes.
        QTest::newRow("unit cost 0 is accepted, blanks department") << "   "
                                                                    << "1"
                                                                    << "0"
                                                                    << "Required"
                                                                    << ""
                                                                    << "";
        // A missing cost is not read as 0. Zero would be accepted, but a blank field gets the
        // error.
        QTest::newRow("empty unit cost") << "Ops"
                                         << "2"
                                         << ""
                                         << ""
                                         << "" << atLeast;
        // A point can be typed on the way to a number such as ".5", yet alone it has no value, so
        // both number fields refuse it with their own messages.
        QTest::newRow("a lone point") << "Ops"
                                      << "."
                                      << "."
                                      << "" << above << atLeast;
    }
    void lineChecks() {
        QFETCH(QString, department);
        QFETCH(QString, quantity);
        QFETCH(QString, unitCost);
        QFETCH(QString, departmentError);
        QFETCH(QString, quantityError);
        QFETCH(QString, unitCostError);
        HeldRequestPage p;
        // The department starts as "Operations", so the row of spaces can give "Required" only if
        // typing replaces the present text instead of adding to it.
        p.w->type(requestFormTexts::departmentField, department);
        p.w->type(requestFormTexts::quantityField.arg(0), quantity);
        p.w->type(requestFormTexts::unitCostField.arg(0), unitCost);
        p.press(requestFormTexts::saveButton);
        // The department's message sits in a label named after the field with "Error" appended,
        // while the number fields of a line report theirs through the line's card.
        QCOMPARE(p.w->find<QLabel>(requestFormTexts::departmentField + "Error")->text(),
                 departmentError);
        QCOMPARE(p.page->lineAt(0)->quantityField()->error(), quantityError);
        QCOMPARE(p.page->lineAt(0)->unitCostField()->error(), unitCostError);
        // All rows contain at least one bad field, so saving must not begin in any of them.
        QVERIFY(!p.page->isSaving());
    }

    // Follows the amounts through adding and removing a line: 2 x 3.5 gives $7.00, 1 x 0 gives
    // $0.00, and the total is $7.00 until the first line goes.
    void estimatesAndRemoving() {
        HeldRequestPage p;
        p.w->type(requestFormTexts::quantityField.arg(0), "2");
        p.w->type(requestFormTexts::unitCostField.arg(0), "3.5");
        p.press(requestFormTexts::addLineButton);
        QCOMPARE(p.page->lineCount(), 2);
        QCOMPARE(p.page->draft().lines[1].productId, QStringLiteral("rp0"));
        p.w->type(requestFormTexts::quantityField.arg(1), "1");
        p.w->type(requestFormTexts::unitCostField.arg(1), "0");
        QCOMPARE(p.text(requestFormTexts::estimateField.arg(0)), QStringLiteral("$7.00"));
        QCOMPARE(p.text(requestFormTexts::estimateField.arg(1)), QStringLiteral("$0.00"));
        QCOMPARE(p.total(), QStringLiteral("Estimated total: $7.00"));
        QVERIFY(p.w->find<QToolButton>(requestFormTexts::removeButton.arg(0))->isVisible());
        QTest::mouseClick(p.w->find<QToolButton>(requestFormTexts::removeButton.arg(0)),
                          Qt::LeftButton);
        QCOMPARE(p.page->lineCount(), 1);
        QCOMPARE(p.w->find<QLabel>(requestFormTexts::lineTitleLabel.arg(0))->text(),
                 QStringLiteral("Request line 1"));
        QCOMPARE(p.text(requestFormTexts::quantityField.arg(0)), QStringLiteral("1"));
        QCOMPARE(p.total(), QStringLiteral("Estimated total: $0.00"));
        QVERIFY(!p.w->find<QToolButton>(requestFormTexts::removeButton.arg(0))->isVisible());
    }

    // Guards against a gap staying in the list after a removal. The height with two lines is the
    // baseline; a third line must exceed it, and removing the middle one must bring back exactly
    // the same number.
    void removedLineGivesBackItsHeight() {
        HeldRequestPage p;
        const QWidget* list = p.page->lineAt(0)->parentWidget();
        p.press(requestFormTexts::addLineButton);
        const int twoLines = heightAfterTurns(list, 4);
        p.press(requestFormTexts::addLineButton);
        QVERIFY(heightAfterTurns(list, 4) > twoLines);
        QTest::mouseClick(p.w->find<QToolButton>(requestFormTexts::removeButton.arg(1)),
                          Qt::LeftButton);
        // Asks for a count of 1 where the earlier measurements use 4, so the height has to be
        // given back sooner than the baseline was allowed to settle.
        QCOMPARE(heightAfterTurns(list, 1), twoLines);
    }

    // Checks the conversion from typed texts to a request by itself. Surrounding spaces are
    // dropped, texts become numbers, and notes of only spaces become no notes at all.
    void requestOfTheDraft() {
        const QDateTime requiredBy(QDate(2026, 12, 23), QTime(10, 0));
        // The first line fills the request's own product fields and the others go to
        // additionalLines, so two drafted lines leave one additional line. The number at the end
        // is passed in rather than read from a clock, which makes the id predictable.
        const PurchaseRequest request =
            requestOfDraft({.department = " Ops ",
                            .costCenter = " CC-1 ",
                            .urgency = "High",
                            .requiredBy = requiredBy,
                            .notes = "  ",
                            .lines = {{"a", " 3 ", "0.1"}, {"b", "1.5", "2"}}},
                           1767225600000);
        // The id is "pr-" followed by the number passed in. Together with the number "Draft" it
        // marks a record that the service has not yet answered for.
        QCOMPARE(request.id, QStringLiteral("pr-1767225600000"));
        QCOMPARE(request.requestNumber, QStringLiteral("Draft"));
        QCOMPARE(request.status, QStringLiteral("Draft"));
        QCOMPARE(request.department, QStringLiteral("Ops"));
        QCOMPARE(request.costCenter, QStringLiteral("CC-1"));
        QCOMPARE(request.urgency, QStringLiteral("High"));
        QCOMPARE(request.requiredBy, requiredBy);
        QCOMPARE(request.notes, std::nullopt);
        QCOMPARE(request.productId, QStringLiteral("a"));
        QCOMPARE(request.quantity, 3.0);
        // items() begins with the request's own line, so its first entry carries the cost 0.1 of
        // product "a".
        QCOMPARE(request.items().first().estimatedUnitCost, 0.1);
        QCOMPARE(request.additionalLines.size(), 1);
        QCOMPARE(request.additionalLines[0].estimatedUnitCost, 2.0);
        QCOMPARE(request.additionalLines[0].notes, std::nullopt);
    }

    // Written on the form, then submitted, approved and ordered on the requisitions page.
    void savedSubmittedApprovedAndOrdered() {
        FormServiceFixture f;
        QVERIFY(f.listsLoaded());
        FormWindow w(f.container);
        auto* page = w.show(new NewPurchaseRequestScreen(f.container));
        w.type(requestFormTexts::departmentField, "  Front desk ");
        w.type(requestFormTexts::quantityField.arg(0), "3");
        w.type(requestFormTexts::unitCostField.arg(0), "0.1");
        QTest::mouseClick(w.find<AppButton>(requestFormTexts::addLineButton), Qt::LeftButton);
        w.type(requestFormTexts::quantityField.arg(1), "2");
        w.type(requestFormTexts::unitCostField.arg(1), "0");
        w.type(requestFormTexts::notesField, "   ");
        const QString first = page->draft().lines[0].productId;
        QTest::mouseClick(w.find<AppButton>(requestFormTexts::saveButton), Qt::LeftButton);
        // The click only starts the save; the answer comes later through the event loop. In
        // between, cancel is disabled and the second click on save must be ignored, which the
        // count of one POST confirms further down.
        QVERIFY(page->isSaving());
        QVERIFY(!w.find<AppButton>(requestFormTexts::cancelButton)->isEnabled());
        QTest::mouseClick(w.find<AppButton>(requestFormTexts::saveButton), Qt::LeftButton);
        // Moving on to the requests page marks the end of a successful save, so everything about
        // the sent body is checked only after this wait.
        QTRY_COMPARE(w.visited, QStringList{requestFormTexts::requestsLocation});
        QCOMPARE(w.toast(), requestFormTexts::saved);
        QCOMPARE(f.requestCount("POST", requisitionsListPath), 1);
        const standin::Json body = f.lastBody("POST", requisitionsListPath);
        QCOMPARE(body.at("department").get<std::string>(), "Front desk");
        QCOMPARE(body.at("costCenter").get<std::string>(), "OPS-01");
        QCOMPARE(body.at("urgency").get<std::string>(), "Normal");
        QVERIFY(body.at("notes").is_null());
        // The draft's date and time are sent as the date alone.
        QCOMPARE(body.at("requiredBy").get<std::string>(),
                 QDate::currentDate().addDays(7).toString(Qt::ISODate).toStdString());
        // Both lines use the same product, since neither product box was touched. Comparing the
        // dumped text fixes the key order as well as the format of the numbers, which travel as
        // strings with a decimal: "3" becomes "3.0" and "0" becomes "0.0".
        QCOMPARE(body.at("items").dump(),
                 R"([{"productId":")" + first.toStdString() +
                     R"(","quantity":"3.0","estimatedUnitCost":"0.1","notes":null},)"
                     R"({"productId":")" +
                     first.toStdString() +
                     R"(","quantity":"2.0","estimatedUnitCost":"0.0","notes":null}])");
        // The saved request is expected at the end of the list. Its id no longer begins with "pr-"
        // and its number is no longer "Draft", so the list holds the service's record and not the
        // local one. That number then identifies the request in the steps below.
        const QList<PurchaseRequest>& listed = f.container.read(purchaseRequestProvider).requests;
        QCOMPARE(listed.last().status, QStringLiteral("Draft"));
        QVERIFY(!listed.last().id.startsWith(QStringLiteral("pr-")));
        const QString number = listed.last().requestNumber;
        QVERIFY(number != QStringLiteral("Draft"));

        // The requisitions page gets a window of its own on the same container, so it works on the
        // lists the form has just changed.
        FormWindow list(f.container);
        auto* requests = list.show(new PurchaseRequestsScreen(f.container));
        // Searches the table anew on each call, because the row's request has a new status after
        // each action and the action needs the current one. Returns false if the number is not
        // listed. A key other than "submit" or "approve" creates the order.
        const auto press = [&](const QString& key) {
            const QList<PurchaseRequestRow>& rows = requests->table()->rows();
            for (int r = 0; r < int(rows.size()); ++r) {
                if (rows[r].request().requestNumber != number)
                    continue;
                requests->runAction(rows[r].request(), [&] {
                    if (key == u"submit")
                        return PurchaseRequestAction::Submit;
                    if (key == u"approve")
                        return PurchaseRequestAction::Approve;
                    return PurchaseRequestAction::CreateOrder;
                }());
                return true;
            }
            return false;
        };
        QVERIFY(press("submit"));
        // Each action builds on the status left by the one before, so the test waits for the new
        // status before it goes on.
        QTRY_COMPARE(f.request(number)->status, QStringLiteral("Pending Approval"));
        QVERIFY(press("approve"));
        QTRY_COMPARE(f.request(number)->status, QStringLiteral("Approved"));
        QVERIFY(press("createOrder"));
        // Creating an order first opens a dialog; nothing is ordered until it is confirmed.
        FieldDialog* dialog = requests->orderDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // The dialog closing is the only thing waited for. The status "Sourced" is read right
        // after it, so the request must already be updated when the dialog goes away.
        QTRY_VERIFY(!requests->orderDialog());
        QCOMPARE(f.request(number)->status, QStringLiteral("Sourced"));
        // The order number is read from the body that was sent, which means it was chosen before
        // the service answered. The message and the stored order must both carry it.
        const standin::Json order = f.lastBody("POST", ProcurementNotifier::purchaseOrdersPath);
        const QString orderNumber =
            QString::fromStdString(order.at("orderNumber").get<std::string>());
        QCOMPARE(list.toast(), purchase_requests::orderCreated.arg(orderNumber));
        QCOMPARE(order.at("items")[0].at("unitCost").get<std::string>(), "0.1");
        QCOMPARE(f.order(orderNumber)->status, QStringLiteral("Draft"));
    }

    // Opened in one store, neither the form nor the list writes into the next one.
    void storeSwitchSendsNothing() {
        FormServiceFixture f;
        QVERIFY(f.listsLoaded());
        FormWindow w(f.container);
        w.show(new NewPurchaseRequestScreen(f.container));
        // Placed in the form's window so that messages of both pages can be read from the same
        // place.
        auto* requests = new PurchaseRequestsScreen(f.container, &w.window);
        // The line is filled in properly, so a refusal can come only from the change of store and
        // not from a field error.
        w.type(requestFormTexts::quantityField.arg(0), "2");
        w.type(requestFormTexts::unitCostField.arg(0), "1");
        // Taken as a copy before the switch, since the lists of the new store need not contain it.
        const PurchaseRequest draft = *f.request("PR-2026-0014");
        // Moves the container to another company and store while both pages stay open. Each page
        // must notice this at the moment it is asked to write, and refuse at once without a
        // request.
        f.grantFor(f.container, northCompany, northStore);
        QTest::mouseClick(w.find<AppButton>(requestFormTexts::saveButton), Qt::LeftButton);
        QCOMPARE(w.toast(), requestFormTexts::storeChanged);
        requests->runAction(draft, PurchaseRequestAction::Submit);
        QCOMPARE(w.toast(), purchase_requests::storeChanged);
        QCOMPARE(w.toastKind(), std::optional(SnackKind::Error));
        QCOMPARE(f.requestCount("POST", requisitionsListPath), 0);
        QCOMPARE(f.requestCount("POST", requisitionsListPath + "/" + draft.id + "/actions"), 0);
    }

    // Fails the save in two ways, by a refusal with a reason and by a lost connection. Both times
    // the user must keep the typed lines and be able to try again.
    void failedSaveKeepsEverything() {
        FormServiceFixture f;
        QVERIFY(f.listsLoaded());
        FormWindow w(f.container);
        auto* page = w.show(new NewPurchaseRequestScreen(f.container));
        w.type(requestFormTexts::quantityField.arg(0), "4");
        w.type(requestFormTexts::unitCostField.arg(0), "2.5");
        QTest::mouseClick(w.find<AppButton>(requestFormTexts::addLineButton), Qt::LeftButton);
        w.type(requestFormTexts::quantityField.arg(1), "1");
        w.type(requestFormTexts::unitCostField.arg(1), "9");
        w.type(requestFormTexts::notesField, "New desks");
        // The service's own message is added to the general one, so the user learns what to
        // correct.
        f.server.addFault("POST", requisitionsListPath,
                          StandInFault::status(422, standin::errorBody("VALIDATION_FAILED",
                                                                       "requiredBy is too late.")));
        QTest::mouseClick(w.find<AppButton>(requestFormTexts::saveButton), Qt::LeftButton);
        QTRY_COMPARE(w.toast(), requestFormTexts::saveRefused.arg(requestFormTexts::saveFailed,
                                                                  "requiredBy is too late."));
        QCOMPARE(w.toastKind(), std::optional(SnackKind::Error));
        // Both buttons have to come back from the saving state, or the user would be stuck on the
        // page.
        QVERIFY(w.find<AppButton>(requestFormTexts::saveButton)->isEnabled());
        QVERIFY(!w.find<AppButton>(requestFormTexts::saveButton)->isLoading());
        QVERIFY(w.find<AppButton>(requestFormTexts::cancelButton)->isEnabled());
        QCOMPARE(page->lineCount(), 2);
        QCOMPARE(page->draft().lines[1].unitCost, QStringLiteral("9"));
        QCOMPARE(page->draft().notes, QStringLiteral("New desks"));
        QCOMPARE(w.visited, QStringList());

        // The first fault is cleared so that the next save meets only the dropped connection. No
        // answer arrives in that case, so the message is the general one without a reason.
        f.server.clearFaults();
        f.server.addFault("POST", requisitionsListPath, StandInFault::drop());
        QTest::mouseClick(w.find<AppButton>(requestFormTexts::saveButton), Qt::LeftButton);
        QTRY_COMPARE(w.toast(), requestFormTexts::saveFailed);
        QCOMPARE(page->lineCount(), 2);
    }
};

// The screens are widgets and need a full application object, which this macro creates. The moc
// include after it is required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestNewPurchaseRequestScreen)
#include "TestNewPurchaseRequestScreen.moc"
