#include "WarehouseTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/FieldDialog.h"
#include "features/warehouse/presentation/dispatch/DispatchListModel.h"
#include "features/warehouse/presentation/dispatch/DispatchListView.h"
#include "features/warehouse/presentation/dispatch/DispatchPageTexts.h"
#include "features/warehouse/presentation/dispatch/DispatchScreen.h"
#include "features/warehouse/presentation/dispatch/PickingDialog.h"
#include "standin/StockLedger.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace texts = kiv::dispatchpage;
namespace names = kiv::dispatchpage::names;

namespace {

// The path of one line of a dispatch, used to count the picks sent for exactly that line.
QString screenItemPath(int dispatch, int item) {
    return dispatchesPath + "/" + dispatchId(dispatch) + "/items/" + itemId(item);
}
// The action is the service's own word, such as "dispatch" for shipping, and not the name of the
// page's control.
QString screenActionPath(int dispatch, const char* action) {
    return dispatchesPath + "/" + dispatchId(dispatch) + "/" + action;
}

// Returns a reference into the service's live data: writing through it changes what the service
// holds, and reading it later shows what requests did. With an unknown number the result is a
// shared null value outside that data, so a write to it never reaches the service.
Json& serviceDispatch(WarehouseFixture& f, int n) {
    for (Json& task : f.server.state().workspace()["warehouse"]["dispatches"]) {
        if (task["id"] == dispatchId(n).toStdString())
            return task;
    }
    static Json none;
    return none;
}

// The page in a window of the signed-in demo session of Central Store.
struct DispatchPageFixture {
    // Members are destroyed in reverse order: the window goes first and takes the page with it,
    // while the fixture and the container the page was built on still exist. Keep the fixture
    // declared above the window.
    WarehouseFixture f;
    QWidget window;
    DispatchScreen* page = nullptr;

    // Continuity is started before a page exists, so a page opened later can fall back on the
    // snapshot from its first load on.
    explicit DispatchPageFixture(bool withSnapshot = false) {
        f.signIn();
        if (withSnapshot)
            f.startContinuity();
    }
    // The page belongs to the window. A failed QVERIFY in here leaves just this helper and not the
    // calling test, though the test is still marked as failed.
    void open() {
        window.resize(1440, 900);
        page = new DispatchScreen(f.container, &window);
        page->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The dispatches are the last step of a load: it has ended once they are in.
    bool loaded() {
        return f.waitFor(
            [](const WarehouseState& s) { return !s.isLoading && !s.dispatchTasks.isEmpty(); });
    }
    // Gives null when no child has both this name and this type, so a test that uses the result
    // directly relies on the widget being there.
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // An empty string stands for no message, which lets a test wait for one with isEmpty().
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // Removes the message at once, so that a later toast() with the same text can't be the old
    // one.
    void closeToast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        if (host && host->current())
            delete host->current();
    }
    // Rows are looked up by id at the time of the call, since a reload may change them; -1 means
    // the dispatch isn't listed.
    int rowOf(int dispatch) const {
        const QList<DispatchTask>& rows = page->model()->dispatches();
        for (int row = 0; row < rows.size(); ++row)
            if (rows[row].id == dispatchId(dispatch))
                return row;
        return -1;
    }
    // Clicks the middle of a card's control. True means that the control was drawn and clicked,
    // not that it reacted: a disabled one returns true as well. False means no such row or no such
    // control.
    bool press(int dispatch, DispatchAction action) {
        DispatchListView* list = page->list();
        const int row = rowOf(dispatch);
        if (row < 0)
            return false;
        // The click is aimed in viewport coordinates, so a card further down has to be scrolled in
        // before its rectangle is asked for.
        list->scrollTo(page->model()->index(row));
        const std::optional<QRect> rect = list->controlRect(row, action);
        if (!rect)
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect->center());
        return true;
    }
    PickingDialog* picking() { return page->pickingDialog(); }
    // Clicks the box itself, as a picker does.
    void tick(QCheckBox* box) {
        // Eight pixels from the left edge and half way down hits the box; the middle of a wide
        // widget would hit its label or nothing.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    // Needs an open checklist, as the dialog isn't checked for null.
    QString pickedText() { return picking()->findChild<QLabel*>(names::pickedCount)->text(); }
    bool pickingOpen() { return picking() && !picking()->isFinished(); }
    // Keeps the event loop running while it polls, for up to eight seconds, and returns false when
    // the time runs out.
    bool wait(const std::function<bool()>& done) { return QTest::qWaitFor(done, 8000); }
};

} // namespace

class TestDispatchScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsEveryDispatchOfTheStore() {
        DispatchPageFixture p;
        p.open();
        QVERIFY(p.loaded());
        QCOMPARE(p.page->model()->rowCount(), 8); // dispatched, cancelled and on hold included
        QVERIFY(p.find<QWidget>(names::list)->isVisible());
        QVERIFY(!p.find<QWidget>(names::empty)->isVisible());
        QVERIFY(!p.find<QWidget>(names::offlineBanner)->isVisible());
        QVERIFY(!p.find<QWidget>(names::errorCard)->isVisible());
        QVERIFY(!p.find<QProgressBar>(names::loadingBar)->isVisible());
        // Only "Picking" and "Packed" cards have controls.
        QVERIFY(p.page->list()->controlRect(p.rowOf(1), DispatchAction::ProcessPicking));
        QVERIFY(p.page->list()->controlRect(p.rowOf(5), DispatchAction::Ship));
        // No rectangle at all means that the control isn't drawn, which differs from a control
        // that is drawn but disabled.
        QVERIFY(!p.page->list()->controlRect(p.rowOf(6), DispatchAction::Cancel));
    }

    // The cards' texts, icons and emoji are drawn from what the first paint laid out and
    // rendered: every later paint shows the same pixels.
    void cardsPaintTheSameFromWhatTheyKeep() {
        DispatchPageFixture p;
        p.open();
        QVERIFY(p.loaded());
        QWidget* viewport = p.page->list()->viewport();
        const QImage first = viewport->grab().toImage();
        const QImage again = viewport->grab().toImage();
        // Two null images would compare equal, so the comparison below means something just with
        // this check.
        QVERIFY(!first.isNull());
        QCOMPARE(again, first);
    }

    // Tab reaches each control of the cards in turn; Enter presses the focused one.
    void keyboardReachesTheCardControls() {
        DispatchPageFixture p;
        p.open();
        QVERIFY(p.loaded());
        DispatchListView* list = p.page->list();
        // The reason matters: focus that arrives by Tab is expected to mark the first card and its
        // first control, here Cancel, as the following two checks show.
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->markedRow(), p.rowOf(1));
        QCOMPARE(list->focusedControl(), std::optional(DispatchAction::Cancel));
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(list->focusedControl(), std::optional(DispatchAction::ProcessPicking));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(p.pickingOpen());
        QCOMPARE(p.picking()->dispatchId(), dispatchId(1));
        QTest::keyClick(p.picking(), Qt::Key_Escape);
        QVERIFY(!p.pickingOpen());
        // Down moves to the next card but stays on the same kind of control: from picking on
        // dispatch 1 to picking on dispatch 2, not back to Cancel.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->markedRow(), p.rowOf(2));
        QCOMPARE(list->focusedControl(), std::optional(DispatchAction::ProcessPicking));
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(p.pickingOpen());
        QCOMPARE(p.picking()->dispatchId(), dispatchId(2));
    }

    void emptyListAndLoadError() {
        DispatchPageFixture p;
        // Replaced before the page opens, so that the very first load already finds an empty list.
        p.f.server.state().workspace()["warehouse"]["dispatches"] = Json::array();
        p.f.withoutSnapshot();
        p.open();
        // loaded() would time out here, because it waits for a list that isn't empty. One request
        // for the dispatches and an idle state show the end of this load instead.
        QVERIFY(p.wait([&] {
            return p.f.requestsTo(dispatchesPath).size() == 1 && !p.f.warehouse().isLoading;
        }));
        QVERIFY(p.find<QWidget>(names::empty)->isVisible());
        QCOMPARE(p.find<QLabel>(names::empty)->text(), texts::empty);
        QVERIFY(!p.find<QWidget>(names::list)->isVisible());

        // No snapshot to fall back on: the error card with the service's text, and Retry.
        p.f.server.addFault("GET", warehousesPath,
                            StandInFault::status(503, Json("Warehouses are resting.")));
        // The fault answers a single request, so this refresh fails and the click on Retry further
        // down gets through.
        runToEnd(p.f.notifier().refresh());
        QVERIFY(p.find<QWidget>(names::errorCard)->isVisible());
        QCOMPARE(p.find<QLabel>(names::errorText)->text(),
                 QStringLiteral("Warehouses are resting."));
        QVERIFY(!p.find<QWidget>(names::empty)->isVisible()); // a failure is no empty queue
        // With nothing listed below it, the strip keeps its own height under the header; the
        // room left stays empty instead of spreading header and strip over the page.
        auto* strip = p.find<QWidget>(names::errorCard);
        // Applies a pending layout now, so that the height and position read next are the final
        // ones.
        p.page->layout()->activate();
        QVERIFY(strip->height() <= strip->sizeHint().height() + 1);
        QVERIFY(strip->y() < p.page->height() / 3);
        QTest::mouseClick(p.find<QPushButton>(names::retry), Qt::LeftButton);
        QVERIFY(p.wait([&] { return !p.f.warehouse().isLoading; }));
        QVERIFY(!p.find<QWidget>(names::errorCard)->isVisible());
    }

    // Only the dispatch list fails: the page says so over the dispatches it had, and the
    // bins just loaded stay for every other page.
    void dispatchListAloneFails() {
        DispatchPageFixture p;
        p.f.withoutSnapshot();
        p.open();
        QVERIFY(p.loaded());
        // Taken before the failure, to compare the kept dispatches and bins with what was there.
        const int shown = int(p.f.warehouse().dispatchTasks.size());
        const QList<BinLocation> bins = p.f.warehouse().bins;
        // This refusal is an error object, where the empty-list test sends a bare JSON string; the
        // page is expected to show just the message from either.
        p.f.server.addFault(
            "GET", dispatchesPath,
            StandInFault::status(503, standin::errorBody("DOWN", "Picking is down.")));
        runToEnd(p.f.notifier().refresh());
        QVERIFY(p.find<QWidget>(names::errorCard)->isVisible());
        QCOMPARE(p.find<QLabel>(names::errorText)->text(), QStringLiteral("Picking is down."));
        QVERIFY(p.find<QWidget>(names::list)->isVisible());
        QCOMPARE(int(p.f.warehouse().dispatchTasks.size()), shown);
        QCOMPARE(p.f.warehouse().bins, bins);
        // The error card is visible while loadError is unset, so the card can't depend on that
        // field alone.
        QVERIFY(!p.f.warehouse().loadError);
        QTest::mouseClick(p.find<QPushButton>(names::retry), Qt::LeftButton);
        QVERIFY(p.wait([&] { return !p.f.warehouse().isLoading; }));
        QTRY_VERIFY(!p.find<QWidget>(names::errorCard)->isVisible());
    }

    // Two lines of one variant are ticked and confirmed one at a time; packing is offered
    // once both are picked and closes the checklist with its message.
    void checklistPicksLineByLineThenPacks() {
        DispatchPageFixture p;
        p.open();
        QVERIFY(p.loaded());
        // Dispatch 4 has three lines: two of the same variant, items 5 and 6, and a lamp that is
        // already picked. That makes the count start at 1/3.
        QVERIFY(p.press(4, DispatchAction::ProcessPicking));
        QVERIFY(p.pickingOpen());
        QPointer<PickingDialog> dialog = p.picking(); // a finished dialog deletes itself
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Picking Order: DSP-1004"));
        QCOMPARE(p.pickedText(), QStringLiteral("1/3 Picked"));
        QVERIFY(!dialog->completeButton()->isActive());
        QVERIFY(dialog->lineBox(2)->font().strikeOut()); // the lamp was picked already
        QVERIFY(!dialog->lineBox(0)->font().strikeOut());

        // The box is read right after the click, with no wait between: the mark shows before the
        // service has answered.
        p.tick(dialog->lineBox(0));
        QVERIFY(dialog->lineBox(0)->isChecked());
        QVERIFY(!dialog->lineBox(1)->isChecked()); // same variant, its own line
        QVERIFY(p.wait([&] { return p.f.requestsTo(screenItemPath(4, 5)).size() == 1; }));
        // Both lines have the same variant, so a pick matched by variant would have touched item 6
        // too. The count of requests and the service's own marks both rule that out.
        QCOMPARE(p.f.requestsTo(screenItemPath(4, 6)).size(), 0);
        QVERIFY(p.wait([&] { return serviceDispatch(p.f, 4)["items"][0]["is_picked"] == true; }));
        QVERIFY(serviceDispatch(p.f, 4)["items"][1]["is_picked"] == Json(false));
        QCOMPARE(p.pickedText(), QStringLiteral("2/3 Picked"));
        QVERIFY(!dialog->completeButton()->isActive());

        p.tick(dialog->lineBox(1));
        QVERIFY(p.wait([&] { return p.f.requestsTo(screenItemPath(4, 6)).size() == 1; }));
        // Two of three was not enough above; with the third mark the button becomes active.
        QVERIFY(p.wait([&] { return dialog->completeButton()->isActive(); }));
        QVERIFY(dialog->lineBox(1)->font().strikeOut());

        QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
        // The dialog may already be deleted when this is polled, in which case the QPointer is
        // null; either outcome counts as closed.
        QVERIFY(p.wait([&] { return !dialog || dialog->isFinished(); }));
        QCOMPARE(p.toast(), QStringLiteral("Packing evidence saved for DSP-1004."));
        // The service stores its status in lower case, so its raw word is checked here, and the
        // notifier's state is compared with the app's constant below.
        QVERIFY(serviceDispatch(p.f, 4)["status"] == Json("packed"));
        QCOMPARE(p.f.dispatch(dispatchId(4))->status, DispatchTask::packed);
    }

    // Lines without a bin, zero and fractional quantities, and a dispatch without lines.
    void checklistOfUnusualLines() {
        DispatchPageFixture p;
        // The lines are changed in the service's data before open(), because the page shows what
        // its load fetched. The reference stays good while lines are appended to the same array.
        Json& lines = serviceDispatch(p.f, 2)["items"];
        // Seeded bin ids end in decimal digits, so this one matches none of them and the location
        // has to read "Unknown".
        lines[0]["stock_location_id"] = "f1000000-0000-4000-8000-00000000dead";
        // Has no location, and its quantity comes as the string "2.5", which must still be read as
        // a number and shown as "2.50".
        lines.push_back({{"id", "a3000000-0000-4000-8000-0000000000f1"},
                         {"product_variant_id", "a4000000-0000-4000-8000-000000000002"},
                         {"product_name", "Wireless Mouse"},
                         {"product_sku", "MOU-WL-01"},
                         {"quantity", "2.5"}});
        // Has neither variant, SKU nor location; the missing SKU leaves a gap in the text instead
        // of dropping the line.
        lines.push_back({{"id", "a3000000-0000-4000-8000-0000000000f2"},
                         {"product_name", "Gift wrap"},
                         {"quantity", 0}});
        serviceDispatch(p.f, 3)["items"] = Json::array();
        p.open();
        QVERIFY(p.loaded());
        QVERIFY(p.press(2, DispatchAction::ProcessPicking));
        PickingDialog* dialog = p.picking();
        // Takes the first label found in the row that holds the box, so it depends on the detail
        // text being the first QLabel there.
        const auto detail = [&](int line) {
            return dialog->lineBox(line)->parentWidget()->findChildren<QLabel*>().first()->text();
        };
        QCOMPARE(detail(0), QStringLiteral("SKU: PAP-A4-500 • Qty: 10 units\n"
                                           "📍 Location: Unknown"));
        QCOMPARE(detail(1), QStringLiteral("SKU: MOU-WL-01 • Qty: 2.50 units\n"
                                           "📍 Location: Unknown"));
        QCOMPARE(detail(2), QStringLiteral("SKU:  • Qty: 0 units\n📍 Location: Unknown"));
        // Closes this checklist without packing before the one for dispatch 3 is opened.
        dialog->finish(false);

        QVERIFY(p.press(3, DispatchAction::ProcessPicking));
        // With no lines nothing is left to pick, so 0/0 counts as complete and packing is offered
        // at once.
        QCOMPARE(p.pickedText(), QStringLiteral("0/0 Picked"));
        QVERIFY(p.picking()->completeButton()->isActive());
    }

    // The dispatch leaves the list (another store is chosen): the checklist closes.
    void checklistClosesWhenItsDispatchIsGone() {
        DispatchPageFixture p;
        p.open();
        QVERIFY(p.loaded());
        QVERIFY(p.press(1, DispatchAction::ProcessPicking));
        QVERIFY(p.pickingOpen());
        // Moves the session to another store, whose list doesn't hold dispatch 1. The checklist
        // has to close by itself, as nothing here touches it.
        p.f.grantFor(p.f.container, northCompany, northStore);
        QVERIFY(p.wait([&] { return !p.pickingOpen(); }));
        // Waits for the new store's own load; the row count would otherwise be read too early.
        QVERIFY(p.loaded());
        QCOMPARE(p.page->model()->rowCount(), 1);
    }

    void shipCommitsStock() {
        DispatchPageFixture p;
        p.open();
        QVERIFY(p.loaded());
        // A reference to the live data and not a copy, so the second onHand() call below sees the
        // stock after shipping.
        Json& stock = p.f.server.state().workspace();
        const QString store = centralStore;
        const QString mouse = QStringLiteral("a4000000-0000-4000-8000-000000000002");
        const double before = standin::onHand(stock, store, mouse, binId(3));
        QVERIFY(p.press(5, DispatchAction::Ship));
        // Busy until the answer: a second press sends nothing more.
        QVERIFY(!p.page->list()->controlRect(p.rowOf(5), DispatchAction::Ship) ||
                p.page->model()->isBusy(dispatchId(5)));
        // The result is ignored on purpose: the control may or may not still be drawn. What counts
        // is that a single request has arrived, which is checked below.
        p.press(5, DispatchAction::Ship);
        QVERIFY(p.wait([&] { return !p.toast().isEmpty(); }));
        QCOMPARE(p.toast(),
                 QStringLiteral("Order DSP-1005 dispatched and reserved stock committed."));
        QCOMPARE(p.f.requestsTo(screenActionPath(5, "dispatch")).size(), 1);
        QVERIFY(serviceDispatch(p.f, 5)["status"] == Json("dispatched"));
        QVERIFY(serviceDispatch(p.f, 5)["reservation"] == Json("committed"));
        // The dispatch takes three mice from bin 3, so 10 on hand, for example, would become 7. A
        // shipment booked twice would show as 6 less.
        QCOMPARE(standin::onHand(stock, store, mouse, binId(3)), before - 3);
        QCOMPARE(p.f.dispatch(dispatchId(5))->status, DispatchTask::dispatched);
    }

    void cancelDialogNeedsATrimmedReason() {
        DispatchPageFixture p;
        p.open();
        QVERIFY(p.loaded());
        QVERIFY(p.press(1, DispatchAction::Cancel));
        QPointer<FieldDialog> dialog = p.page->cancelDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Cancel DSP-1001?"));
        QCOMPARE(dialog->cancelButton()->text(), texts::keepDispatch);
        QCOMPARE(dialog->confirmButton()->text(), texts::confirmCancel);
        auto* reason = p.find<QLineEdit>(names::cancelReason);
        QVERIFY(reason->hasFocus());
        // Three spaces count as no reason. The button and the Return key are both tried, as either
        // could confirm the dialog; it must stay open and send nothing.
        QTest::keyClicks(reason, "   ");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTest::keyClick(reason, Qt::Key_Return);
        QVERIFY(!dialog->isFinished());
        QCOMPARE(p.f.requestsTo(screenActionPath(1, "cancel")).size(), 0);

        // Typed after the spaces already there, so the field holds "   Customer asked  ". The
        // request must carry "Customer asked", trimmed at both ends.
        QTest::keyClicks(reason, "Customer asked  ");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(p.wait([&] { return dialog.isNull() || dialog->isFinished(); }));
        const auto sent = p.f.requestsTo(screenActionPath(1, "cancel"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0].json()->at("reason") == Json("Customer asked"));
        QCOMPARE(p.toast(), texts::cancelled);
        QVERIFY(serviceDispatch(p.f, 1)["status"] == Json("cancelled"));
        // Cancelling releases the reserved stock, where shipping commits it.
        QVERIFY(serviceDispatch(p.f, 1)["reservation"] == Json("released"));
        QCOMPARE(p.f.dispatch(dispatchId(1))->status, DispatchTask::cancelled);
    }

    // A refusal shows the service's answer once and leaves the card as the service has it;
    // a cancellation keeps its dialog open with the reason and the message there.
    void refusedWritesChangeNothing_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("pack") << "pack";
        QTest::newRow("dispatch") << "dispatch";
        QTest::newRow("cancel") << "cancel";
    }
    void refusedWritesChangeNothing() {
        QFETCH(QString, action);
        DispatchPageFixture p;
        // Packing needs a dispatch that is still being picked, so it uses 3; shipping and
        // cancelling both use the packed dispatch 5.
        const int dispatch = action == "pack" ? 3 : 5;
        // Set before the load, so that the checklist of dispatch 3 can be completed without a pick
        // request first. The rows that use dispatch 5 aren't affected by it.
        serviceDispatch(p.f, 3)["items"][0]["is_picked"] = true;
        p.open();
        QVERIFY(p.loaded());
        const QString status = p.f.dispatch(dispatchId(dispatch))->status;
        p.f.server.addFault("POST", screenActionPath(dispatch, action.toLatin1().constData()),
                            StandInFault::status(409, Json("Dock closed for the night.")));
        if (action == "pack") {
            QVERIFY(p.press(3, DispatchAction::ProcessPicking));
            QTest::mouseClick(p.picking()->completeButton(), Qt::LeftButton);
        } else if (action == "dispatch") {
            QVERIFY(p.press(5, DispatchAction::Ship));
        } else {
            QVERIFY(p.press(5, DispatchAction::Cancel));
            QTest::keyClicks(p.find<QLineEdit>(names::cancelReason), "Late");
            QTest::mouseClick(p.page->cancelDialog()->confirmButton(), Qt::LeftButton);
        }
        // The first request for the list came from opening the page, the second from the reload
        // after the refusal. Waiting for both means that the checks below see the reloaded state.
        QVERIFY(p.wait([&] {
            return p.f.requestsTo(dispatchesPath).size() == 2 && !p.f.warehouse().isLoading;
        }));
        QCOMPARE(p.f.warehouse().operationError, std::optional<QString>()); // shown, cleared
        // The refusal belongs in one place: in the open dialog for a cancellation, with no toast
        // beside it, and in the toast for the other two.
        if (action == "cancel") {
            FieldDialog* dialog = p.page->cancelDialog();
            QVERIFY(dialog && !dialog->isFinished());
            QVERIFY(p.wait([&] { return dialog->failureLabel()->isVisible(); }));
            QCOMPARE(dialog->failureLabel()->text(), QStringLiteral("Dock closed for the night."));
            QCOMPARE(p.find<QLineEdit>(names::cancelReason)->text(), QStringLiteral("Late"));
            QCOMPARE(p.toast(), QString());
        } else {
            QCOMPARE(p.toast(), QStringLiteral("Dock closed for the night."));
        }
        // The checklist stays open after a refused packing, so the picker can try again from
        // there.
        if (action == "pack")
            QVERIFY(p.pickingOpen());
        QCOMPARE(p.f.dispatch(dispatchId(dispatch))->status, status);
    }

    void sameFailureShowsAgainAfterClearing() {
        DispatchPageFixture p;
        p.open();
        QVERIFY(p.loaded());
        // The fault answers both presses, so the same text comes back twice.
        p.f.server.addFault("POST", screenActionPath(5, "dispatch"),
                            StandInFault::status(409, Json("Carrier missing.")).times(2));
        QVERIFY(p.press(5, DispatchAction::Ship));
        QVERIFY(p.wait([&] { return p.toast() == QStringLiteral("Carrier missing."); }));
        QCOMPARE(p.f.warehouse().operationError, std::optional<QString>());
        // Without this the second wait for the text could be met by the first message.
        p.closeToast();
        // A press on a busy card sends nothing, so the second one has to wait for the first to be
        // finished.
        QVERIFY(p.wait([&] { return !p.page->model()->isBusy(dispatchId(5)); }));
        QVERIFY(p.press(5, DispatchAction::Ship));
        QVERIFY(p.wait([&] { return p.toast() == QStringLiteral("Carrier missing."); }));
        QCOMPARE(p.f.requestsTo(screenActionPath(5, "dispatch")).size(), 2);
    }

    // The list cannot be loaded: the snapshot's picks, the banner, picks and packing queued
    // and counted, cancel and shipping not offered; replay then packs the service's dispatch.
    void offlinePickingRoad() {
        DispatchPageFixture p(true);
        // These faults last until they are cleared. They cut off the list, the picks and the
        // packing, while other requests still get answers, so the page goes offline through a
        // failed load and not through the connectivity double.
        p.f.server.addFault("GET", dispatchesPath, StandInFault::drop().persistent());
        p.f.server.addFault("*", dispatchesPath + "/:id/items/:itemId",
                            StandInFault::drop().persistent());
        p.f.server.addFault("*", dispatchesPath + "/:id/pack", StandInFault::drop().persistent());
        p.open();
        QVERIFY(p.wait([&] { return p.f.warehouse().usingOfflineSnapshot; }));
        QVERIFY(p.find<QWidget>(names::offlineBanner)->isVisible());
        QCOMPARE(p.find<QLabel>(names::offlineQueue)->text(),
                 QStringLiteral("Offline commands waiting for replay: 0"));
        // The snapshot holds two dispatches, where the store's own list has eight.
        QCOMPARE(p.page->model()->rowCount(), 2);
        QVERIFY(!p.find<QWidget>(names::errorCard)->isVisible());
        QVERIFY(p.press(1, DispatchAction::Cancel)); // drawn, but disabled
        QVERIFY(!p.page->cancelDialog());

        QVERIFY(p.press(1, DispatchAction::ProcessPicking));
        QPointer<PickingDialog> dialog = p.picking(); // a finished dialog deletes itself
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Picking Order: DSP-1001"));
        p.tick(dialog->lineBox(0));
        QVERIFY(p.wait([&] { return p.f.state().pending() == 1; }));
        QCOMPARE(p.find<QLabel>(names::offlineQueue)->text(),
                 QStringLiteral("Offline commands waiting for replay: 1"));
        QVERIFY(dialog->lineBox(0)->isChecked());
        // Dispatch 1 has a single line, so a queued pick is enough to complete it; the button
        // doesn't wait for the service.
        QVERIFY(dialog->completeButton()->isActive());
        QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
        QVERIFY(p.wait([&] { return !dialog || dialog->isFinished(); }));
        QCOMPARE(p.toast(), QStringLiteral("Packing evidence saved for DSP-1001."));
        // The pick and the packing are separate commands, so the count goes from 1 to 2.
        QCOMPARE(p.f.state().pending(), 2);
        QCOMPARE(p.f.dispatch(dispatchId(1))->status, DispatchTask::picking); // until reloaded

        p.f.server.clearFaults();
        runToEnd(p.f.continuity().replay());
        const auto replayed = p.f.requestsTo(ContinuityNotifier::replayPath);
        // Both commands travel in one request and in the order they were made. The pick has to
        // come before the packing that builds on it.
        QCOMPARE(replayed.size(), 1);
        const Json commands = replayed[0].json()->at("commands");
        QCOMPARE(commands.size(), 2u);
        QVERIFY(commands[0].at("commandType") == Json("pick_confirmation"));
        QVERIFY(commands[0].at("resourceId") == Json(itemId(1).toStdString()));
        QVERIFY(commands[1].at("commandType") == Json("pack_evidence"));
        QCOMPARE(statesOf(p.f.state()),
                 (QStringList{itemId(1) + "=applied", dispatchId(1) + "=applied"}));
        QVERIFY(serviceDispatch(p.f, 1)["status"] == Json("packed"));
        QCOMPARE(p.f.state().pending(), 0);
    }

    // A pick and a packing the service carried out, their answers lost on the way back: both
    // wait for replay, and the replay does neither again (the line's version moves once).
    void lostAnswersArePickedAndPackedOnce() {
        DispatchPageFixture p(true);
        p.open();
        QVERIFY(p.loaded());
        // Read before the tick, as the starting point for the comparison at the end.
        const qint64 version = serviceDispatch(p.f, 1)["items"][0]["resource_version"];
        // Unlike drop(), this lets the service carry out the request and loses just the answer, so
        // the app can't tell whether it was done.
        p.f.server.addFault("PATCH", dispatchesPath + "/:id/items/:itemId",
                            StandInFault::dropAnswer());
        p.f.server.addFault("POST", dispatchesPath + "/:id/pack", StandInFault::dropAnswer());
        QVERIFY(p.press(1, DispatchAction::ProcessPicking));
        QPointer<PickingDialog> dialog = p.picking(); // a finished dialog deletes itself
        p.tick(dialog->lineBox(0));
        QVERIFY(p.wait([&] { return p.f.state().pending() == 1; }));
        QVERIFY(dialog->completeButton()->isActive());
        QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
        QVERIFY(p.wait([&] { return !dialog || dialog->isFinished(); }));
        QCOMPARE(p.f.state().pending(), 2);
        // Already packed before the replay, although both commands still count as pending on this
        // side.
        QVERIFY(serviceDispatch(p.f, 1)["status"] == Json("packed"));

        runToEnd(p.f.continuity().replay());
        QCOMPARE(statesOf(p.f.state()),
                 (QStringList{itemId(1) + "=applied", dispatchId(1) + "=applied"}));
        // The lost PATCH raised the number by one, and the replay must add nothing: from 1, for
        // example, it has to end at 2, where a second pick would make it 3.
        QCOMPARE(serviceDispatch(p.f, 1)["items"][0]["resource_version"].get<qint64>(),
                 version + 1);
        QVERIFY(serviceDispatch(p.f, 1)["status"] == Json("packed"));
    }

    // The capture is refused (the offline authorization expired): the tick goes back and
    // the refusal is shown.
    void refusedOfflineCapturePutsTheMarkBack() {
        DispatchPageFixture p(true);
        p.open();
        QVERIFY(p.loaded());
        // Added after the load, so the page shows the service's list and just the pick itself
        // fails and turns to the offline capture.
        p.f.server.addFault("*", dispatchesPath + "/:id/items/:itemId",
                            StandInFault::drop().persistent());
        // Sixty seconds in the past, so the authorization has run out by the time the line is
        // ticked.
        p.f.setGrantExpiry(p.f.container, QDateTime::currentDateTimeUtc().addSecs(-60));
        QVERIFY(p.press(2, DispatchAction::ProcessPicking));
        QCheckBox* line = p.picking()->lineBox(0);
        p.tick(line);
        QVERIFY(p.wait([&] { return !p.toast().isEmpty(); }));
        QCOMPARE(p.toast(),
                 QStringLiteral("Offline authorization expired; cached data is read-only"));
        // The mark is undone in the box and in the notifier's state, and no command is left behind
        // that a replay could send.
        QVERIFY(!line->isChecked());
        QVERIFY(!p.f.item(dispatchId(2), itemId(3))->isPicked);
        QCOMPARE(p.f.state().commands.size(), 0);
        QVERIFY(p.pickingOpen());
    }

    // Snapshot lines that are no objects are skipped; one naming no dispatch shows as a card
    // without controls, so nothing is sent for it.
    void snapshotWithUnusablePicks() {
        DispatchPageFixture p(true);
        // A copy, so the unusable entries don't reach the snapshot that continuity holds. No page
        // is opened in this test; the fixture just supplies the signed-in session.
        Json snapshot = *p.f.continuity().snapshot();
        snapshot["assignedPicks"].push_back(7);
        snapshot["assignedPicks"].push_back("pick");
        snapshot["assignedPicks"].push_back({{"id", "loose-line"}, {"productName", "Loose"}});
        const WarehouseState offline = WarehouseNotifier::stateFromOfflineSnapshot(snapshot);
        DispatchListModel model;
        model.setDispatches(offline.dispatchTasks, true);
        // The two real dispatches plus the loose line make three; the number and the string add no
        // row.
        QCOMPARE(model.rowCount(), 3);
        const DispatchTask& loose = model.dispatchAt(2);
        // With no dispatch named, the id stays empty, and that is what takes the controls off the
        // card.
        QCOMPARE(loose.id, QString());
        QCOMPARE(DispatchCardLook::of(loose, true).nextStep, std::optional<DispatchAction>());
        // The entry has no quantity, which reads as 0.
        QCOMPARE(dispatchItemsLine(loose), QStringLiteral("Items: Loose (x0)"));
    }
};

// Starts a full QApplication, which the widgets here need.
QTEST_MAIN(TestDispatchScreen)
#include "TestDispatchScreen.moc"
