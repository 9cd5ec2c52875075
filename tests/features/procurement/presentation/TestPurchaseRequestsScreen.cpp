#include "ProcurementFormsTestSupport.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/StickyResizableTable.h"
#include "features/procurement/presentation/requests/PurchaseRequestsScreen.h"
#include "features/procurement/presentation/requests/PurchaseRequestsTexts.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFloat16>
#include <QLabel>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace requestTexts = kiv::purchase_requests;

namespace {

// Loads use this path as it is. Actions add the request id and "/actions".
const QString requisitionsPath = QStringLiteral("/api/v1/kiv/procurement/requisitions");

// Signed in with every list loaded, the requisitions page in a window.
struct RequestsPage {
    // Members are destroyed in reverse order, so the window goes before the fixture whose
    // container it was built with. Keep this order.
    FormServiceFixture f;
    std::unique_ptr<FormWindow> w;
    PurchaseRequestsScreen* page = nullptr;

    RequestsPage() {
        w = std::make_unique<FormWindow>(f.container);
        page = w->show(new PurchaseRequestsScreen(f.container));
    }
    // Rows are found by requisition number because the table keeps the order sent by the server.
    // Gives -1 if the number isn't listed.
    int rowOf(const QString& number) const {
        const QList<PurchaseRequestRow>& rows = page->table()->rows();
        for (int r = 0; r < int(rows.size()); ++r) {
            if (rows[r].request().requestNumber == number)
                return r;
        }
        return -1;
    }
    // Looks in the cell widget of column 7 for a button whose object name is made from the key.
    // Null can mean a missing row, a cell without a widget or an action that isn't offered. Tests
    // call it again after a click instead of keeping the old pointer.
    AppButton* actionOf(const QString& number, const QString& key) {
        const int row = rowOf(number);
        QWidget* cell = row < 0 ? nullptr : page->table()->cellWidget(row, 7);
        return cell ? cell->findChild<AppButton*>(requestTexts::actionButton.arg(key)) : nullptr;
    }
    // Reads the status from the fixture and not from the table cells. An unknown number gives an
    // empty string, which equals no expected status.
    QString statusOf(const QString& number) {
        const std::optional<PurchaseRequest> request = f.request(number);
        return request ? request->status : QString();
    }
    // The dialog is read straight after the click, without waiting, so it has to open within the
    // click itself. Null also stands for a missing button.
    FieldDialog* openOrderDialog(const QString& number) {
        AppButton* button = actionOf(number, QStringLiteral("createOrder"));
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return page->orderDialog();
    }
};

} // namespace

class TestPurchaseRequestsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With a table of its own, and with the one the shell's idle warm-up made ahead.
    void listsAndCountsTheRequisitions_data() {
        QTest::addColumn<bool>("madeAhead");
        QTest::newRow("table of its own") << false;
        QTest::newRow("table made ahead") << true;
    }
    void listsAndCountsTheRequisitions() {
        QFETCH(bool, madeAhead);
        // None left by an earlier page's idle.
        delete SpareTable<PurchaseRequestRow>::take({}, nullptr);
        // Runs the warm-up steps at once instead of waiting for the shell to be idle.
        if (madeAhead) {
            PurchaseRequestsScreen::addShellWarmUp();
            for (const auto& step : pageKitWarmUpSteps())
                step();
        }
        // A spare table has no parent yet, so it shows up among the top-level widgets. The search
        // must come before the page is built, since the page takes the spare.
        StickyResizableTable<PurchaseRequestRow>* spare = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* table = dynamic_cast<StickyResizableTable<PurchaseRequestRow>*>(top))
                spare = table;
        // Also proves, for the first data row, that no spare is left over, so that page really
        // makes its own table.
        QCOMPARE(spare != nullptr, madeAhead);
        RequestsPage p;
        QVERIFY(p.f.listsLoaded());
        if (madeAhead)
            QCOMPARE(p.page->table(), spare); // the page took it
        // Stays alive to the end of the test and reports any breach of the model rules as a test
        // failure.
        QAbstractItemModelTester tester(p.page->table()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<PurchaseRequestRow>& rows = p.page->table()->rows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.first().request().requestNumber, QStringLiteral("PR-2026-0010")); // as sent
        // Open covers the draft 0014, the pending 0013 and the approved 0012. The other two
        // requisitions count nowhere.
        QCOMPARE(p.page->openTile()->content().value, QStringLiteral("3"));
        QCOMPARE(p.page->awaitingTile()->content().value, QStringLiteral("1"));
        QCOMPARE(p.page->readyTile()->content().value, QStringLiteral("1"));
        const int twoLines = p.rowOf("PR-2026-0012");
        const QAbstractItemModel* model = p.page->table()->model();
        const auto shown = [&](int column) {
            return model->index(twoLines, column).data().toString();
        };
        // The suffix shows that the second line is counted, and the next check that the first
        // product's name was found.
        QVERIFY(shown(2).endsWith(QStringLiteral(" + 1 more")));
        QVERIFY(!shown(2).startsWith(QStringLiteral("Unknown")));
        // 40 of the first product and 25 of the second make 65. At 4.25 and 3.20 a unit that is
        // 170 + 80 = 250.
        QCOMPARE(shown(3), QStringLiteral("65"));
        QCOMPARE(shown(4), QStringLiteral("$250.00"));
        // Only the statuses with actions have buttons.
        QVERIFY(p.actionOf("PR-2026-0014", "submit"));
        QVERIFY(p.actionOf("PR-2026-0013", "approve"));
        QVERIFY(p.actionOf("PR-2026-0013", "reject"));
        QVERIFY(!p.actionOf("PR-2026-0010", "createOrder"));
        // A row without actions gets no cell widget at all, not an empty one.
        QCOMPARE(p.page->table()->cellWidget(p.rowOf("PR-2026-0011"), 7), nullptr);
    }

    void emptyListShowsZeroCounts() {
        state::ProviderContainer container;
        // The states are put straight into the container, so this test needs no server.
        holdProcurementFormStates(container);
        holdPurchaseRequests(container, PurchaseRequestState{});
        FormWindow w(container);
        auto* page = w.show(new PurchaseRequestsScreen(container));
        for (MetricTile* tile : {page->openTile(), page->awaitingTile(), page->readyTile()})
            QCOMPARE(tile->content().value, QStringLiteral("0"));
        auto* frame = page->findChild<ListPageFrame*>();
        QCOMPARE(frame->shown(), ListPageView::Empty);
        QVERIFY(w.find<QWidget>(requestTexts::emptyView)->isVisible());
        // Create PO without suppliers says so and opens nothing.
        holdPurchaseRequests(
            container,
            PurchaseRequestState{.requests = {PurchaseRequest{
                                     .id = "r1", .requestNumber = "PR-1", .status = "Approved"}}});
        // The page is already open when the state is replaced, so the frame must follow the change
        // from Empty to Rows by itself.
        QCOMPARE(frame->shown(), ListPageView::Rows);
        // Calls the action directly instead of clicking its button. The list of suppliers is still
        // empty at this point.
        page->runAction(page->table()->rows().first().request(),
                        PurchaseRequestAction::CreateOrder);
        QCOMPARE(w.toast(), requestTexts::noSupplier);
        QVERIFY(!page->orderDialog());
    }

    // After a failed load the page shows the failure over the rows it had, never the empty
    // state's words or counters of nothing.
    void failedLoadShowsTheFailure_data() {
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("first load fails") << false;
        QTest::newRow("reload fails, rows kept") << true;
    }
    void failedLoadShowsTheFailure() {
        QFETCH(bool, loadedBefore);
        // A local fixture is needed because the fault may have to be in place before the first
        // load, which is too early for RequestsPage.
        struct Fixture : ProcurementFixture {
            explicit Fixture(bool failFirst) {
                // The order matters: the fault is set before the notifier is asked for, so that
                // the very first load meets it.
                if (failFirst)
                    refuse();
                purchaseRequestProvider.notifier(container);
            }
            // The fault is marked persistent, unlike the refusals of single POSTs in the other
            // tests.
            void refuse() {
                server.addFault(
                    "GET", requisitionsPath,
                    StandInFault::status(503, standin::errorBody("DOWN", "Requisitions are down."))
                        .persistent());
            }
        } f(!loadedBefore);
        QVERIFY(f.loaded);
        FormWindow w(f.container);
        auto* page = w.show(new PurchaseRequestsScreen(f.container));
        // Allows 10 seconds, twice the usual QTest limit, for the first load to end in either way.
        QTRY_VERIFY_WITH_TIMEOUT(!f.container.read(purchaseRequestProvider).isLoading, 10000);
        if (loadedBefore) {
            // The first load has succeeded by now, so only the refresh meets the fault and there
            // are rows to keep.
            f.refuse();
            runToEnd(purchaseRequestProvider.notifier(f.container).refresh());
        }
        QVERIFY(f.container.read(purchaseRequestProvider).error.has_value());
        auto* frame = page->findChild<ListPageFrame*>();
        // The frame shows Rows even when there are none, because Empty would claim that the server
        // has no requisitions.
        QCOMPARE(frame->shown(), ListPageView::Rows);
        QVERIFY(!w.find<QWidget>(requestTexts::emptyView)->isVisible());
        auto* strip = w.find<QWidget>(ListPageNames::withPrefix(requestTexts::prefix).loadFailed);
        QVERIFY(strip && strip->isVisible());
        // After a failed reload the five earlier rows stay and the counters with them. After a
        // failed first load there is nothing to count, so the tiles are hidden instead of showing
        // 0.
        QCOMPARE(page->table()->rows().size(), loadedBefore ? 5 : 0);
        QCOMPARE(page->openTile()->isVisible(), loadedBefore);
        if (loadedBefore)
            QCOMPARE(page->openTile()->content().value, QStringLiteral("3"));
    }

    void transitions_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("body");
        // The body is compared as dumped text, so a missing reason must be sent as null and not
        // left out. Only reject carries a reason, a fixed one.
        QTest::newRow("submit") << "PR-2026-0014"
                                << "submit"
                                << "Pending Approval"
                                << R"({"action":"submit","reason":null})";
        QTest::newRow("approve") << "PR-2026-0013"
                                 << "approve"
                                 << "Approved"
                                 << R"({"action":"approve","reason":null})";
        QTest::newRow("reject") << "PR-2026-0013"
                                << "reject"
                                << "Rejected"
                                << R"({"action":"reject","reason":"Rejected during review"})";
    }
    void transitions() {
        QFETCH(QString, number);
        QFETCH(QString, key);
        QFETCH(QString, status);
        QFETCH(QString, body);
        // Each data row gets a new page and server, which lets approve and reject both start from
        // the pending 0013.
        RequestsPage p;
        QVERIFY(p.f.listsLoaded());
        // The path needs the id, while the table and the tests go by the number.
        const QString path = requisitionsPath + "/" + p.f.request(number)->id + "/actions";
        AppButton* button = p.actionOf(number, key);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // Busy until the answer: a second press sends nothing.
        QVERIFY(!p.actionOf(number, key)->isEnabled());
        QTest::mouseClick(p.actionOf(number, key), Qt::LeftButton);
        QTRY_COMPARE(p.statusOf(number), status);
        // Counted only after the new status has arrived, so a request from the second press would
        // show up here as 2.
        QCOMPARE(p.f.requestCount("POST", path), 1);
        QCOMPARE(p.f.lastBody("POST", path).dump(), body.toStdString());
        // Success is silent: the changed row is the only feedback.
        QCOMPARE(p.w->toast(), QString());
    }

    void refusedTransitionShowsTheFailure() {
        RequestsPage p;
        QVERIFY(p.f.listsLoaded());
        // The ":id" part stands for whichever requisition is acted on.
        p.f.server.addFault("POST", requisitionsPath + "/:id/actions",
                            StandInFault::status(409, standin::errorBody("NO", "No.")));
        QTest::mouseClick(p.actionOf("PR-2026-0014", "submit"), Qt::LeftButton);
        QTRY_COMPARE(p.w->toast(), requestTexts::transitionFailed);
        QCOMPARE(p.w->toastKind(), std::optional(SnackKind::Error));
        // The status must not be changed ahead of the answer and left that way. The button must
        // also work again, or the user couldn't retry.
        QCOMPARE(p.statusOf("PR-2026-0014"), QStringLiteral("Draft"));
        QVERIFY(p.actionOf("PR-2026-0014", "submit")->isEnabled());
    }

    void createOrderFromAnApprovedRequisition() {
        RequestsPage p;
        QVERIFY(p.f.listsLoaded());
        // A copy taken before the order exists, so later checks compare with the request as it was
        // when the dialog opened.
        const PurchaseRequest request = *p.f.request("PR-2026-0012");
        FieldDialog* dialog = p.openOrderDialog("PR-2026-0012");
        QVERIFY(dialog);
        auto* supplier = dialog->findChild<AppComboBox*>(requestTexts::supplierBox);
        // The first supplier is chosen when the dialog opens. Switching to another one proves that
        // the choice, and not the default, reaches the order.
        QCOMPARE(supplier->currentText(), QStringLiteral("Northwind Supplies"));
        supplier->setCurrentIndex(1); // a second supplier and its own default term
        const Supplier contoso = *p.f.supplier("Contoso Electronics");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // The dialog closes only after the order is accepted, so the body can be read from here
        // on.
        QTRY_VERIFY(!p.page->orderDialog());
        const standin::Json body = p.f.lastBody("POST", ProcurementNotifier::purchaseOrdersPath);
        // The order number is made on the client, so the test takes it from the body sent and
        // expects the same one in the toast.
        const QString number = QString::fromStdString(body.at("orderNumber").get<std::string>());
        QCOMPARE(p.w->toast(), requestTexts::orderCreated.arg(number));
        QCOMPARE(body.at("supplierId").get<std::string>(), contoso.id.toStdString());
        QCOMPARE(body.at("paymentTermId").get<std::string>(),
                 contoso.defaultPaymentTermId->toStdString());
        QCOMPARE(body.at("sourceRequestId").get<std::string>(), request.id.toStdString());
        // The warehouse is sent as an explicit null, since a requisition names none.
        QVERIFY(body.at("warehouseId").is_null());
        QCOMPARE(body.at("notes").get<std::string>(),
                 "Created from PR-2026-0012. Printer paper and cables for the new desks.");
        // Only the date is sent, without a time.
        QCOMPARE(body.at("expectedDelivery").get<std::string>(),
                 request.requiredBy.date().toString(Qt::ISODate).toStdString());
        QCOMPARE(body.at("items").size(), 2u);
        // Amounts travel as strings, and a whole quantity keeps its decimal: "25.0", not "25".
        QCOMPARE(body.at("items")[0].at("unitCost").get<std::string>(), "4.25");
        QCOMPARE(body.at("items")[1].at("quantity").get<std::string>(), "25.0");
        // The requisitions were reloaded before the dialog closed; the order is a draft.
        QCOMPARE(p.statusOf("PR-2026-0012"), QStringLiteral("Sourced"));
        // Ready falls from 1 to 0 because the only approved requisition is now Sourced.
        QCOMPARE(p.page->readyTile()->content().value, QStringLiteral("0"));
        QCOMPARE(p.f.order(number)->status, QStringLiteral("Draft"));
    }

    void orderDialogFailures() {
        RequestsPage p;
        QVERIFY(p.f.listsLoaded());
        FieldDialog* dialog = p.openOrderDialog("PR-2026-0012");
        QVERIFY(dialog);
        auto* supplier = dialog->findChild<AppComboBox*>(requestTexts::supplierBox);
        // A supplier without a default term: nothing is sent, the dialog stays.
        supplier->setCurrentIndex(supplier->findText("Adventure Works Cables"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog->failureLabel()->text(), requestTexts::noDefaultTerm);
        // The missing term is noticed before anything is sent, so the count stays at zero.
        QCOMPARE(p.f.requestCount("POST", ProcurementNotifier::purchaseOrdersPath), 0);
        // The service refuses: the dialog stays with the supplier still chosen.
        p.f.server.addFault("POST", ProcurementNotifier::purchaseOrdersPath,
                            StandInFault::status(409, standin::errorBody("NO", "No.")));
        // Back to the first supplier, which has a default term. Otherwise the earlier check would
        // stop the order before it reached the refusing server.
        supplier->setCurrentIndex(0);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog->failureLabel()->text(), requestTexts::orderFailed);
        // It must be the same dialog object, not a new one opened after the failure.
        QCOMPARE(p.page->orderDialog(), dialog);
        QCOMPARE(supplier->currentText(), QStringLiteral("Northwind Supplies"));
        // A refused order leaves the requisition approved, so it can be tried again.
        QCOMPARE(p.statusOf("PR-2026-0012"), QStringLiteral("Approved"));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!p.page->orderDialog());
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestPurchaseRequestsScreen)
#include "TestPurchaseRequestsScreen.moc"
