#include "ProcurementTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FilterDrawerActionFooter.h"
#include "core/widgets/FilterDrawerButton.h"
#include "core/widgets/FilterDrawerShell.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/procurement/presentation/orders/PurchaseOrderFilterDrawer.h"
#include "features/procurement/presentation/orders/PurchaseOrdersScreen.h"
#include "features/procurement/presentation/orders/PurchaseOrdersTexts.h"
#include "features/procurement/presentation/orders/ReceiveStockDialog.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/receiving/GoodsReceiptHistory.h"
#include "features/warehouse/presentation/receiving/ReceiveGoodsScreen.h"
#include "features/warehouse/presentation/receiving/ReceiveGoodsTexts.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace texts = kiv::purchase_orders;

namespace {

const QString ordersPath = ProcurementNotifier::purchaseOrdersPath;
const QString receiptsPath = ProcurementNotifier::goodsReceiptsPath;

// Signed in to Central Store, its catalog, warehouses and orders loaded, a page in a window.
struct OrdersPageFixture {
    ProcurementFixture f;
    // Declared after f so that it is destroyed first: the page is its child and goes with it while
    // the container the page was given still exists.
    QWidget window;
    // Owned by the window. A test that deletes the page itself has to set this to null, since the
    // helpers below use it.
    PurchaseOrdersScreen* page = nullptr;

    // beforeLoads runs once signed in, before the warehouses start loading.
    explicit OrdersPageFixture(bool receivingMode = false,
                               const std::function<void()>& beforeLoads = {}) {
        if (beforeLoads)
            beforeLoads();
        // Asking for the notifiers creates them and starts their loading, so a fault meant for a
        // first load has to be added in beforeLoads.
        catalogProvider.notifier(f.container);
        warehouseProvider.notifier(f.container);
        inventoryProvider.notifier(f.container);
        window.resize(1440, 900);
        page = new PurchaseOrdersScreen(f.container, receivingMode, &window);
        page->resize(window.size());
        window.show();
    }
    // Waits up to 20 seconds for the catalog, warehouses and bins, running the event loop
    // meanwhile. Tests call it first, because the receiving dialog needs this data.
    bool loaded() {
        return f.loaded &&
               QTest::qWaitFor(
                   [this] {
                       return !f.container.read(catalogProvider).isLoading &&
                              !f.container.read(inventoryProvider).warehouses.isEmpty() &&
                              !f.container.read(warehouseProvider).bins.isEmpty();
                   },
                   20000);
    }
    // Gives an empty text when the window has no snack bar host yet or no message is showing, so
    // it can be polled before the first message appears.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    std::optional<SnackKind> toastKind() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->kind() : std::nullopt;
    }
    // Lists just the rows on the current page of the table, at most 25 here; matchingCount on the
    // page covers the others.
    QStringList shownNumbers() const {
        QStringList numbers;
        for (const PurchaseOrderRow& row : page->table()->rows())
            numbers << row.order.orderNumber;
        return numbers;
    }
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // Clears and types with key events instead of setText, so the field sends the signals that a
    // user's typing would. The named field must exist, as the pointer is not checked.
    void type(const QString& field, const QString& text) {
        auto* edit = find<QLineEdit>(field);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Chooses a row menu's entry of the order shown on the page.
    bool chooseRowAction(const QString& number, const QString& key) {
        // Only rows on the current table page are looked at, so tests search for the number first
        // to bring its row into view.
        const QList<PurchaseOrderRow>& rows = page->table()->rows();
        for (int r = 0; r < int(rows.size()); ++r) {
            if (rows[r].order.orderNumber != number)
                continue;
            // Column 5 holds the row's menu button. A row without a button or menu gives false,
            // which tests use to show that an order offers no action.
            auto* button = qobject_cast<QToolButton*>(page->table()->cellWidget(r, 5));
            if (!button || !rowMenu(button))
                return false;
            for (QAction* action : rowMenu(button)->actions()) {
                // A disabled entry counts as missing. The action runs inside trigger, so on return
                // the request may be under way but its answer has not been handled.
                if (action->data().toString() == key && action->isEnabled()) {
                    action->trigger();
                    return true;
                }
            }
        }
        return false;
    }
    // Selects by id through the list state, so the row need not be on the visible table page. The
    // order must be loaded, since the lookup result is dereferenced unchecked.
    void selectOrder(const QString& number) {
        const PurchaseOrder order = *f.order(number);
        page->list()->setRowSelected(order.id, true);
    }
    void search(const QString& text) { type(texts::searchField, text); }
};

// The order actions the stand-in received from the request numbered from on.
int actionPosts(OrdersPageFixture& p, int from) {
    const QList<standin::StandInRequest> all = p.f.server.requests();
    int count = 0;
    // Each condition yields 0 or 1 and is added to the count. Starting at an earlier request count
    // leaves out what was sent before the step under test.
    for (int i = from; i < int(all.size()); ++i)
        count += all[i].method == QLatin1String("POST") && all[i].path.startsWith(ordersPath) &&
                 all[i].path.endsWith(QLatin1String("/actions"));
    return count;
}

// Cancels two orders in bulk, each answer slow; returns once the first has been sent, with the
// number of the first request of the run.
int startSlowBulkCancel(OrdersPageFixture& p, int answerDelayMs) {
    for (const char* number : {"PO-2026-0040", "PO-2026-0041"})
        p.selectOrder(number);
    // The delay is persistent because the run sends two requests; it keeps the first one
    // unanswered long enough for the caller to act in the middle of the run.
    p.f.server.addFault("POST", ordersPath + "/:id/actions",
                        StandInFault::delay(answerDelayMs).persistent());
    // Taken before the trigger, so that the first request of the run is included in later counts.
    const int before = int(p.f.server.requests().size());
    p.find<QToolButton>(texts::bulkTrigger)
        ->menu()
        ->findChild<QAction*>("purchaseOrdersBulk_cancel")
        ->trigger();
    // The caller checks that the first request went out.
    (void)QTest::qWaitFor([&] { return actionPosts(p, before) == 1; }, 10000);
    return before;
}

// Reads the statuses from the loaded orders, so the expected counts in the tests follow the seeded
// data instead of being fixed numbers.
QStringList numbersWithStatus(ProcurementFixture& f, const QString& status) {
    QStringList numbers;
    for (const PurchaseOrder& order : f.procurement().purchaseOrders) {
        if (order.status == status)
            numbers << order.orderNumber;
    }
    return numbers;
}

} // namespace

class TestPurchaseOrdersScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsThePagedOrders() {
        OrdersPageFixture p;
        QVERIFY(p.loaded());
        // Watches the model for the rest of the test, so the searches below also check that rows
        // are inserted, removed or reset with consistent signals.
        QAbstractItemModelTester tester(p.page->table()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With 25 rows to a page, 40 orders need two pages: 25 and 15.
        QCOMPARE(p.page->matchingCount(), 40);
        QCOMPARE(p.page->table()->rows().size(), 25);
        auto* pager = p.find<TablePagination>(QStringLiteral("purchaseOrdersPager"));
        QCOMPARE(pager->totalPages(), 2);
        p.search("northwind");
        QVERIFY(p.page->matchingCount() > 0);
        for (const PurchaseOrderRow& row : p.page->table()->rows())
            QCOMPARE(row.supplierName, QStringLiteral("Northwind Supplies"));
        p.search("USB-C Cable");
        QVERIFY(p.shownNumbers().contains("PO-2026-0042")); // by a line's product name
        p.search("zzz no such order");
        QCOMPARE(p.page->table()->rows().size(), 0);
        // An empty result still counts as one page, not zero.
        QCOMPARE(pager->totalPages(), 1);
    }

    // The body is the exact JSON expected. Actions without a reason must send it as null, so
    // leaving the key out would fail the comparison.
    void rowActions_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("body");
        QTest::newRow("submit") << "PO-2026-0040"
                                << "submit"
                                << "Pending Approval"
                                << R"({"action":"submit","reason":null})";
        QTest::newRow("approve") << "PO-2026-0041"
                                 << "approve"
                                 << "Approved"
                                 << R"({"action":"approve","reason":null})";
        QTest::newRow("send") << "PO-2026-0043"
                              << "send"
                              << "Sent"
                              << R"({"action":"send","reason":null})";
        QTest::newRow("cancel") << "PO-2026-0040"
                                << "cancel"
                                << "Cancelled"
                                << R"({"action":"cancel","reason":"Cancelled by user"})";
    }
    void rowActions() {
        QFETCH(QString, number);
        QFETCH(QString, key);
        QFETCH(QString, status);
        QFETCH(QString, body);
        OrdersPageFixture p;
        QVERIFY(p.loaded());
        // Brings the order's row onto the visible page, where chooseRowAction looks for it.
        p.search(number);
        const QString id = p.f.order(number)->id;
        QVERIFY(p.chooseRowAction(number, key));
        // Busy until the answer: the entry cannot be chosen twice.
        QVERIFY(!p.chooseRowAction(number, key));
        QTRY_COMPARE(p.toast(), texts::orderUpdated.arg(number));
        QCOMPARE(p.toastKind(), std::optional(SnackKind::Success));
        // Counts on the path of this order, so neither a repeated request nor one sent for another
        // order would pass.
        QCOMPARE(p.f.requestCount("POST", ordersPath + "/" + id + "/actions"), 1);
        QCOMPARE(p.f.lastBody("POST", ordersPath + "/" + id + "/actions").dump(),
                 body.toStdString());
        QCOMPARE(p.f.order(number)->status, status);
    }

    // A refusal is never shown as done: the error look, and the row as it was.
    void refusedActionShowsTheFailure() {
        OrdersPageFixture p;
        QVERIFY(p.loaded());
        // The ":id" part stands for the order's id, so the refusal is set up without looking the
        // id up.
        p.f.server.addFault("POST", ordersPath + "/:id/actions",
                            StandInFault::status(409, standin::errorBody("NO", "No.")));
        p.search("PO-2026-0040");
        QVERIFY(p.chooseRowAction("PO-2026-0040", "submit"));
        QTRY_COMPARE(p.toast(), texts::actionRefused);
        QCOMPARE(p.toastKind(), std::optional(SnackKind::Error));
        QCOMPARE(p.f.order("PO-2026-0040")->status, QStringLiteral("Draft"));
    }

    // Selected orders a filter hides are left alone; the whole selection is cleared.
    void bulkOverASelectionPartlyHidden() {
        OrdersPageFixture p;
        QVERIFY(p.loaded());
        for (const char* number : {"PO-2026-0040", "PO-2026-0041", "PO-2026-0043"})
            p.selectOrder(number);
        // PO-2026-0043 is approved, so this filter hides it although it stays selected.
        p.page->applyFilters(PurchaseOrderFilters{.statuses = {"Draft", "Pending Approval"}});
        auto* trigger = p.find<QToolButton>(texts::bulkTrigger);
        QVERIFY(trigger->isVisible());
        // The button counts the whole selection, hidden orders included, while the action below
        // reaches just the two that are shown.
        QCOMPARE(trigger->text(), QStringLiteral("3 selected"));
        QAction* cancel = trigger->menu()->findChild<QAction*>("purchaseOrdersBulk_cancel");
        QVERIFY(cancel);
        cancel->trigger();
        QTRY_COMPARE(p.toast(), QStringLiteral("2 purchase orders updated."));
        QCOMPARE(p.f.order("PO-2026-0040")->status, QStringLiteral("Cancelled"));
        QCOMPARE(p.f.order("PO-2026-0041")->status, QStringLiteral("Cancelled"));
        // The hidden order keeps its status, which shows that no cancel reached it.
        QCOMPARE(p.f.order("PO-2026-0043")->status, QStringLiteral("Approved"));
        const QString id = p.f.order("PO-2026-0041")->id;
        QCOMPARE(p.f.lastBody("POST", ordersPath + "/" + id + "/actions").dump(),
                 std::string(R"({"action":"cancel","reason":"Cancelled by user"})"));
        // Also drops the hidden order's selection; a leftover would otherwise be acted on later,
        // once the filter is removed.
        QVERIFY(p.page->list()->selectedIds().isEmpty());
        QVERIFY(!trigger->isVisible());
    }

    // A bulk action checks the store before each request: after a switch nothing more of the
    // previous store's selection leaves, the page says what was not sent, and the rows shown
    // are the new store's.
    void bulkStopsAtAStoreSwitch() {
        OrdersPageFixture p;
        QVERIFY(p.loaded());
        const int before = startSlowBulkCancel(p, 500);
        QCOMPARE(actionPosts(p, before), 1);
        // The switch comes while the first cancel still waits for its delayed answer, so the
        // second must be stopped by the check made before it is sent.
        p.f.grantFor(p.f.container, northCompany, northStore);
        // Requests from here on were sent after the switch. None may be an order action, even
        // though the first cancel is answered after this point.
        const int switchedAt = int(p.f.server.requests().size());
        QTRY_VERIFY_WITH_TIMEOUT(p.toast().contains("not sent"), 10000);
        // One of the two was sent and counts as updated, and the other is reported as not sent,
        // which makes the message a warning and not a success.
        QCOMPARE(p.toast(), QStringLiteral("1 purchase order updated. The store was switched: 1 "
                                           "of 2 purchase orders were not sent."));
        QCOMPARE(p.toastKind(), std::optional(SnackKind::Warning));
        QCOMPARE(actionPosts(p, switchedAt), 0);
        QCOMPARE(actionPosts(p, before), 1);
        QTRY_VERIFY(!p.f.procurement().isLoadingPurchaseOrders);
        // Asks the service directly for the new store's orders, so the notifier's list is compared
        // with a source that does not pass through it.
        const ApiResponse northOrders = runToEnd(p.f.client()->get(ordersPath));
        QStringList expected;
        for (const standin::Json& order : northOrders.body)
            expected << toQString(order["orderNumber"]);
        QStringList held;
        for (const PurchaseOrder& order : p.f.procurement().purchaseOrders)
            held << order.orderNumber;
        // Both lists are sorted because the test is about which orders are held, not about their
        // order.
        held.sort();
        expected.sort();
        QCOMPARE(held, expected);
        for (const QString& number : p.shownNumbers())
            QVERIFY2(expected.contains(number), qPrintable(number));
    }

    // Leaving the page mid-way lets the action finish and says so in the window.
    void leavingThePageFinishesTheBulkAction() {
        OrdersPageFixture p;
        QVERIFY(p.loaded());
        const int before = startSlowBulkCancel(p, 300);
        QCOMPARE(actionPosts(p, before), 1);
        // Deletes the page while the first request is unanswered, so the run must not depend on
        // the page to go on. Qt removes a deleted child from its parent, so the window will not
        // delete it again.
        delete p.page;
        p.page = nullptr;
        // The message is looked up through the window, which outlives the page. A total of two
        // means that the second order was still sent after the page had gone.
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QStringLiteral("2 purchase orders updated."), 10000);
        QCOMPARE(actionPosts(p, before), 2);
        QCOMPARE(p.f.order("PO-2026-0041")->status, QStringLiteral("Cancelled"));
    }

    // When the service refuses every selected order the result is a warning that none was
    // eligible, and the selection is cleared as after a successful run.
    void bulkWithNothingEligible() {
        OrdersPageFixture p;
        QVERIFY(p.loaded());
        p.selectOrder("PO-2026-0039"); // received: the service refuses
        p.find<QToolButton>(texts::bulkTrigger)
            ->menu()
            ->findChild<QAction*>("purchaseOrdersBulk_approve")
            ->trigger();
        QTRY_COMPARE(p.toast(), texts::noneEligible);
        QCOMPARE(p.toastKind(), std::optional(SnackKind::Warning));
        QVERIFY(p.page->list()->selectedIds().isEmpty());
    }

    // The drawer edits a draft: its close icon changes nothing, Apply applies and counts.
    void filterDrawer() {
        OrdersPageFixture p;
        QVERIFY(p.loaded());
        auto* button = p.find<FilterDrawerButton>(texts::filterButton);
        QTest::mouseClick(button, Qt::LeftButton);
        auto* drawer = p.find<PurchaseOrderFilterDrawer>(texts::filterDrawer);
        QVERIFY(drawer);
        // Without the animation the drawer closes at once instead of keeping the test waiting.
        drawer->shell()->setAnimationDuration(0);
        p.window.findChild<QCheckBox*>(texts::statusBox.arg(3))->click(); // Sent
        p.window.findChild<QCheckBox*>(texts::statusBox.arg(5))->click(); // Received
        drawer->shell()->closeDrawer();
        // The drawer is destroyed on closing, so the earlier pointer is dead from here and the
        // drawer has to be looked up again when it is next opened.
        QTRY_VERIFY(!p.find<PurchaseOrderFilterDrawer>(texts::filterDrawer));
        QCOMPARE(button->activeCount(), 0);
        QCOMPARE(p.page->matchingCount(), 40);

        QTest::mouseClick(button, Qt::LeftButton);
        drawer = p.find<PurchaseOrderFilterDrawer>(texts::filterDrawer);
        drawer->shell()->setAnimationDuration(0);
        FilterDrawerShell* shell = drawer->shell();
        // A new drawer starts from the applied filters, so the choice abandoned above must not
        // reappear.
        QVERIFY(!shell->findChild<QCheckBox*>(texts::statusBox.arg(3))->isChecked());
        shell->findChild<QCheckBox*>(texts::statusBox.arg(3))->click();
        shell->findChild<QCheckBox*>(texts::statusBox.arg(5))->click();
        auto* receiving = shell->findChild<AppComboBox*>(texts::receivingChoice);
        receiving->setCurrentIndex(1); // Not received
        // Setting the index from code does not send activated in a Qt combo box, so the test emits
        // it as a user's choice would.
        Q_EMIT receiving->activated(1);
        Q_EMIT drawer->shell()->footer()->applyClicked();
        // Two statuses and one receiving state count as three. "Not received" then rules out the
        // received orders, which leaves just the sent ones.
        QCOMPARE(button->activeCount(), 3);
        QCOMPARE(p.page->matchingCount(), int(numbersWithStatus(p.f, "Sent").size()));
        for (const PurchaseOrderRow& row : p.page->table()->rows())
            QCOMPARE(row.order.status, QStringLiteral("Sent"));
        // Clearing from the button resets the applied filters without opening the drawer.
        Q_EMIT button->clearClicked();
        QCOMPARE(button->activeCount(), 0);
        QCOMPARE(p.page->matchingCount(), 40);
    }

    void receivingModeListsOnlyReceivedOrders() {
        OrdersPageFixture p(true);
        QVERIFY(p.loaded());
        const int receiving = int(numbersWithStatus(p.f, "Sent").size() +
                                  numbersWithStatus(p.f, "Partially Received").size() +
                                  numbersWithStatus(p.f, "Received").size());
        QCOMPARE(p.page->matchingCount(), receiving);
        // Receiving mode handles existing orders, so the button for a new one is not created.
        QVERIFY(!p.find<QWidget>(texts::newOrderButton));
        p.search("PO-2026-0039");
        QCOMPARE(p.shownNumbers(), QStringList{"PO-2026-0039"});
        // The order is listed but offers nothing to receive, so listing and having a menu are
        // separate rules.
        QVERIFY(!p.chooseRowAction("PO-2026-0039", "receive")); // received: no menu
        p.search("PO-2026-0043");
        QVERIFY(p.shownNumbers().isEmpty()); // approved: not listed
    }

    // Each service word selects how the posting goes wrong. The two cases where the request
    // arrived but its answer was lost share a message, since the page cannot tell whether the
    // receipt was booked.
    void receiving_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("message");
        QTest::newRow("posted") << "online" << texts::receiptPosted;
        // The connection lost after sending: the receipt may be posted, and the page says so.
        QTest::newRow("queued offline, answer lost")
            << "unreachable" << texts::draftQueuedUnconfirmed;
        QTest::newRow("queued offline, not sent") << "not sent" << texts::draftQueued;
        QTest::newRow("booked, its answer lost") << "booked" << texts::draftQueuedUnconfirmed;
        QTest::newRow("refused") << "refused" << texts::receiptFailed;
    }
    // One receipt from the row menu to the stock, the order's status and the history; a queued
    // receipt is booked once when replayed, whether or not its first attempt was.
    void receiving() {
        QFETCH(QString, service);
        QFETCH(QString, message);
        OrdersPageFixture p(true);
        QVERIFY(p.loaded());
        // Has to run before the receipt is posted, because the offline cases rely on the command
        // queue that the replay later works through.
        p.f.startContinuity();
        if (service == u"unreachable")
            p.f.server.addFault("POST", receiptsPath, StandInFault::drop().persistent());
        // The service books the receipt and only the answer is lost, unlike the dropped request
        // above, which books nothing. The fault is not persistent, so it affects the first attempt
        // alone.
        if (service == u"booked")
            p.f.server.addFault("POST", receiptsPath, StandInFault::dropAnswer());
        if (service == u"refused")
            p.f.server.addFault("POST", receiptsPath,
                                StandInFault::status(409, standin::errorBody("OVER", "Over.")));
        if (service == u"not sent")
            p.f.refuseConnections();
        const PurchaseOrder order = *p.f.order("PO-2026-0044");
        // Stock of the first line's product in the aisle bin, the baseline for the checks of +5
        // below.
        const double before = p.f.stock(order.items[0].productId, aisleBin);
        p.search("PO-2026-0044");
        QVERIFY(p.chooseRowAction("PO-2026-0044", "receive"));
        // A QPointer turns null when the dialog is destroyed, which is how the test sees it close.
        QPointer<ReceiveStockDialog> dialog = p.page->receiveDialog();
        QVERIFY(dialog);
        // Makes the fields of all three lines exist, as the loop below looks them up by line
        // number.
        dialog->buildAllLines();
        for (int line = 0; line < 3; ++line) {
            auto* bins = dialog->findChild<AppComboBox*>(texts::binField.arg(line));
            const int aisle = bins->findData(aisleBin);
            QVERIFY(aisle >= 0);
            bins->setCurrentIndex(aisle);
            // Emitted by hand, because choosing the index from code does not send it.
            Q_EMIT bins->activated(aisle);
        }
        auto* accepted = dialog->findChild<QLineEdit*>(texts::acceptedField.arg(0));
        accepted->selectAll();
        QTest::keyClicks(accepted, "5");
        QTest::mouseClick(dialog->postButton(), Qt::LeftButton);
        // The second press comes before any answer and must not send another receipt; the request
        // count below would show it.
        QTest::mouseClick(dialog->postButton(), Qt::LeftButton);
        QTRY_COMPARE(p.toast(), message);
        // A write reaches the service once per press, even when its connection drops.
        QCOMPARE(p.f.requestCount("POST", receiptsPath), service == u"not sent" ? 0 : 1);
        // Read before any replay, so it shows what the first attempt alone did to the stock.
        const double after = p.f.stock(order.items[0].productId, aisleBin);
        if (service == u"online") {
            QTRY_VERIFY(!dialog);
            QCOMPARE(after, before + 5);
            QCOMPARE(p.f.order("PO-2026-0044")->status, QStringLiteral("Partially Received"));
            QTRY_VERIFY(!p.f.container.read(goodsReceiptProvider).isLoading);
            QCOMPARE(p.f.container.read(goodsReceiptProvider).receipts.last().purchaseOrderId,
                     order.id);
        } else if (service != u"refused") {
            QTRY_VERIFY(!dialog);
            // In the booked case the stock has already risen although the client still holds the
            // receipt as queued; in the other queued cases it is unchanged.
            QCOMPARE(after, service == u"booked" ? before + 5 : before);
            QCOMPARE(p.f.state().commands.size(), 1);
            QCOMPARE(p.f.state().commands.first().commandType, QStringLiteral("receiving_draft"));
            const standin::Json& receipts =
                p.f.server.state()
                    .workspace()["procurement"][toStd(centralCompany)]["goodsReceipts"];
            // The list length without this receipt, whether or not the first attempt booked it. If
            // n receipts existed before, the booked case now has n + 1 and takes one off. It is
            // stored as a number before the replay, which may add to the list.
            const std::size_t receiptsBefore = receipts.size() - (service == u"booked" ? 1 : 0);

            // Both ways of blocking the service are lifted, since the queued cases use one or the
            // other, and the replay could not get through otherwise.
            p.f.server.clearFaults();
            p.f.acceptConnections();
            runToEnd(p.f.continuity().replay());
            QCOMPARE(p.f.state().commands.first().state, QStringLiteral("applied"));
            // Just 5 more than at the start in every queued case: when the first attempt was
            // booked, the replay must not add the amount a second time.
            QCOMPARE(p.f.stock(order.items[0].productId, aisleBin), before + 5);
            QCOMPARE(p.f.server.state()
                         .workspace()["procurement"][toStd(centralCompany)]["goodsReceipts"]
                         .size(),
                     receiptsBefore + 1);
        } else {
            // A refusal keeps the dialog open with the typed amount, so the user can correct it
            // instead of starting again.
            QVERIFY(dialog && !dialog->isFinished());
            QCOMPARE(p.toastKind(), std::optional(SnackKind::Error));
            QCOMPARE(accepted->text(), QStringLiteral("5"));
            QCOMPARE(after, before);
        }
    }

    // The first "Receive goods" after sign-in waits for the warehouse list instead of taking
    // the list still loading for none; a list that failed says so.
    void receiveWaitsForTheWarehouses_data() {
        QTest::addColumn<bool>("listFails");
        QTest::newRow("list still loading") << false;
        QTest::newRow("list fails") << true;
    }
    void receiveWaitsForTheWarehouses() {
        QFETCH(bool, listFails);
        struct Fixture : OrdersPageFixture {
            explicit Fixture(bool fail)
                : OrdersPageFixture(true, [this, fail] {
                    f.server.addFault(
                        "GET", QStringLiteral("/api/v1/kiv/warehouses"),
                        fail ? StandInFault::status(503, standin::errorBody("DOWN", "Down."))
                             : StandInFault::delay(300));
                }) {}
        } p(listFails);
        // Checks just the sign-in, not loaded(), which would wait for the warehouses and so remove
        // the situation under test.
        QVERIFY(p.f.loaded);
        QVERIFY(p.f.container.read(warehouseProvider).isLoading);
        p.search("PO-2026-0044");
        QVERIFY(p.chooseRowAction("PO-2026-0044", "receive"));
        // Right after the press the list is still loading, so claiming that there is no warehouse
        // would be premature.
        QVERIFY(p.toast() != texts::noWarehouse);
        if (listFails) {
            QTRY_VERIFY(p.f.container.read(warehouseProvider).loadError.has_value());
            QTRY_COMPARE(p.toastKind(), std::optional(SnackKind::Error));
            QVERIFY(p.toast() != texts::noWarehouse);
            // The waiting request ends with the error; no dialog may open without a warehouse
            // list.
            QVERIFY(!p.page->receiveDialog());
            return;
        }
        // The dialog opens from the first press once the delayed list arrives, so the user need
        // not press again.
        QTRY_VERIFY_WITH_TIMEOUT(p.page->receiveDialog(), 10000);
        QVERIFY(p.toast() != texts::noWarehouse);
    }

    // After a store switch nothing the previous store's page held can write.
    void storeSwitchClosesTheDialog() {
        OrdersPageFixture p(true);
        QVERIFY(p.loaded());
        p.search("PO-2026-0044");
        QVERIFY(p.chooseRowAction("PO-2026-0044", "receive"));
        QPointer<ReceiveStockDialog> dialog = p.page->receiveDialog();
        QVERIFY(dialog);
        p.f.grantFor(p.f.container, northCompany, northStore);
        // Switching the store destroys the open dialog, and the pointer becomes null; a receipt
        // for the old store can no longer be posted from it.
        QTRY_VERIFY(!dialog);
        // The old store's order no longer offers an entry either, so the dialog cannot be opened
        // again for it.
        QVERIFY(!p.chooseRowAction("PO-2026-0044", "receive"));
        QCOMPARE(p.f.requestCount("POST", receiptsPath), 0);
    }

    // The history shows a receipt posted from the queue once the notifier has reloaded.
    void receiveGoodsPage() {
        // Sets up its own window because the page under test is a different screen. The window
        // again comes after f, so that it is destroyed first.
        ProcurementFixture f;
        catalogProvider.notifier(f.container);
        warehouseProvider.notifier(f.container);
        inventoryProvider.notifier(f.container);
        QWidget window;
        window.resize(1440, 900);
        auto* page = new ReceiveGoodsScreen(f.container, &window);
        page->resize(window.size());
        window.show();
        QVERIFY(f.loaded);
        QTRY_VERIFY(!f.container.read(goodsReceiptProvider).isLoading);
        QVERIFY(page->queue() && page->queue()->receivingMode());
        // Index 1 is the history and index 0 the queue. The page holds the queue only while its
        // tab is shown, as the checks at the end confirm.
        page->tabs()->setCurrentIndex(1);
        GoodsReceiptHistory* history = page->history();
        // Waits until the table has become the shown view, since the rows cannot be relied on
        // before the receipts have loaded.
        QTRY_COMPARE(history->shownView()->objectName(), receive_goods::historyTable);
        QAbstractItemModelTester tester(history->table()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int seeded = int(history->table()->rows().size());
        QCOMPARE(seeded, 3);
        // The receipt rows can appear before the warehouse list has loaded, so the name is awaited
        // rather than compared at once.
        QTRY_COMPARE(history->table()->rows().first().warehouseName,
                     QStringLiteral("Central Distribution Center"));
        QCOMPARE(history->table()->rows().first().orderNumber, QStringLiteral("PO-2026-0037"));
        // A missing delivery note must stay unset and not turn into an empty text.
        QCOMPARE(history->table()->rows()[1].receipt.supplierDeliveryNote, std::nullopt);

        QTRY_VERIFY(!f.container.read(inventoryProvider).warehouses.isEmpty());
        const PurchaseOrder order = *f.order("PO-2026-0044");
        // Each braced list has one entry per order line. Just the first line has an amount and a
        // bin, so a single unit is booked into the aisle bin.
        const GoodsReceiptOutcome outcome = runToEnd(f.notifier->receivePurchaseOrderRemote(
            order.id, centralWarehouse, {1, 0, 0}, {aisleBin, "", ""}, {0, 0, 0},
            {std::nullopt, std::nullopt, std::nullopt}));
        QCOMPARE(outcome, GoodsReceiptOutcome::posted);
        // The receipt was posted through the notifier and not through this page, so the new row
        // shows that the history follows the notifier's reload by itself. It is added at the end.
        QTRY_COMPARE(int(history->table()->rows().size()), seeded + 1);
        QCOMPARE(history->table()->rows().last().orderNumber, QStringLiteral("PO-2026-0044"));
        // The queue does not exist while the history is shown, and it is built again when its tab
        // is chosen.
        QVERIFY(!page->queue());
        page->tabs()->setCurrentIndex(0);
        QVERIFY(page->queue());
    }

    void receiptLooks_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        QTest::newRow("posted") << "posted" << QColor(0x10B981);
        QTest::newRow("Pending") << "Pending" << QColor(0x3B82F6);
        QTest::newRow("draft") << "draft" << QColor(0xF59E0B);
        // A status without a colour of its own falls back to this blue, which differs from the one
        // for "Pending".
        QTest::newRow("other") << "reversed" << QColor(0x1A73E8);
    }
    void receiptLooks() {
        QFETCH(QString, status);
        QFETCH(QColor, color);
        QCOMPARE(goodsReceiptStatusColor(status), color);
    }
};

QTEST_MAIN(TestPurchaseOrdersScreen)
#include "TestPurchaseOrdersScreen.moc"
