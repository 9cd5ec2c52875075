#include "StockTestSupport.h"
#include "WarehouseTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/ExpandableCard.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/RowMenuButton.h"
#include "features/governance/presentation/approvals/ApprovalCenterScreen.h"
#include "features/governance/presentation/approvals/ApprovalCenterTexts.h"
#include "features/governance/presentation/approvals/ApprovalRequestList.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/warehouse/presentation/exceptions/CustomerReturnsTab.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionScreen.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionTexts.h"
#include "features/warehouse/presentation/exceptions/LazyCardList.h"
#include "features/warehouse/presentation/exceptions/QuarantineTab.h"
#include "features/warehouse/presentation/exceptions/ReplenishmentTab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace text = kiv::exceptionpage;
namespace names = kiv::exceptionpage::names;
using kiv::exceptionpage::QuarantineAction;

namespace {

// The variant on the line of DSP-1006. A return of that line appears in quarantine under this id,
// and its stock in the quarantine cage is counted by it.
const QString paperVariantId = QStringLiteral("a4000000-0000-4000-8000-000000000003");
// The quarantine item the workspace starts with, shown as the mouse variant with "Scuffed casing".
// Dispositions filed from its card must name this id as their resource.
const QString seededItemId = QStringLiteral("b8000000-0000-4000-8000-000000000001");
// Dispositions are posted here as approval requests, so a write-off or restock changes no stock
// until its request is approved and executed.
const QString approvalsPath = QStringLiteral("/api/v1/approvals/requests");

// Gives a reference into the server's own workspace, not a copy: assigning through it changes what
// the next load returns, while the page keeps its present state until then. A number that matches
// no dispatch yields a detached null value, and edits to that never reach the server.
Json& exceptionDispatch(WarehouseFixture& f, int n) {
    for (Json& task : f.server.state().workspace()["warehouse"]["dispatches"]) {
        if (task["id"] == dispatchId(n).toStdString())
            return task;
    }
    // Static, because the caller receives a reference that has to outlive this call.
    static Json none;
    return none;
}

// The page in a window of the signed-in demo session of Central Store.
struct ExceptionPageFixture {
    // Members are destroyed in reverse order, so the window and the page it owns go first, while
    // the container and server in f are still alive. Keep f declared before window.
    WarehouseFixture f;
    QWidget window;
    InventoryExceptionScreen* page = nullptr;

    enum class Session { Offline, OfflineStarted, Approvals };
    // Offline: with an offline authorization, as the sign-in leaves it; Approvals: on the
    // device the approval helpers sign the reviewer and the requester in on.
    explicit ExceptionPageFixture(Session session = Session::Offline) {
        // The approval helpers bring their own sign-in, so this branch returns before the ordinary
        // one; the two are alternatives, not steps.
        if (session == Session::Approvals) {
            signInAs(f, demoAccount);
            return;
        }
        // OfflineStarted builds on the ordinary sign-in and then starts the continuity, which the
        // tests of queued, replayed and refused writes need. The order matters: the session comes
        // first.
        f.signIn();
        if (session == Session::OfflineStarted)
            f.startContinuity();
    }
    // Opens the page and waits until the warehouse state and the quarantine list are in.
    bool open(QSize size = QSize(1440, 900)) {
        // Call this after the workspace is edited and the faults are added, since creating the
        // page starts the loads. It may be called again once the old page is deleted, because page
        // is simply reassigned.
        window.resize(size);
        page = new InventoryExceptionScreen(f.container, &window);
        page->resize(window.size());
        window.show();
        // Yields false after ten seconds instead of failing by itself, so callers wrap it in
        // QVERIFY. A workspace without dispatches would also time out, because an empty task list
        // counts as not loaded yet.
        return QTest::qWaitFor(
            [this] {
                // The dispatches are the last step of a warehouse load.
                return !f.warehouse().isLoading && !f.warehouse().dispatchTasks.isEmpty() &&
                       !f.container.read(quarantineProvider).isLoading();
            },
            10000);
    }
    // Searches the whole window, hidden widgets included, so a non-null result does not mean the
    // user can see it. Tests that care about this ask isVisible() as well.
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // Empty both when there is no snack bar host and when nothing is showing, so an empty result
    // can be read as "no message".
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // Compares the whole text and accepts a message that is already showing. Where an earlier step
    // left one behind, call closeToast() first so that it is not taken for the new one.
    bool waitToast(const QString& message) {
        return QTest::qWaitFor([&] { return toast() == message; }, 10000);
    }
    void closeToast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        if (host && host->current())
            delete host->current();
    }
    // Reads only the cards the list has built, in list order, so the result can be compared
    // directly with the expected dispatch numbers.
    QStringList cardTitles() {
        QStringList titles;
        LazyCardList* list = page->returns()->list();
        for (int i = 0; i < list->builtCount(); ++i)
            titles.append(list->cardAt(i)->findChild<QLabel*>("expandableCardTitle")->text());
        return titles;
    }
    // Finds a card by its title and returns null when no built card carries that number, which
    // lets callers use it as a wait condition. The cast relies on this list holding nothing but
    // expandable cards.
    ExpandableCard* dispatchCard(const QString& number) {
        LazyCardList* list = page->returns()->list();
        for (int i = 0; i < list->builtCount(); ++i) {
            auto* card = static_cast<ExpandableCard*>(list->cardAt(i));
            if (card->findChild<QLabel*>("expandableCardTitle")->text() == number)
                return card;
        }
        return nullptr;
    }
    // Opens the dispatch's card and presses the line's "Receive return".
    FieldDialog* openReceive(const QString& number, int line = 0) {
        // Returns null when the card is missing, when the line has no button or when the button is
        // inactive, so a test can assert that receiving is not offered. It clicks the header first
        // and therefore expects a card that is still closed.
        ExpandableCard* card = dispatchCard(number);
        if (!card)
            return nullptr;
        QTest::mouseClick(card->header(), Qt::LeftButton);
        // Each button stands for a dispatch line, in child order, so index 0 is the first line.
        // The clicks are delivered synchronously, which is why the tab can be asked for its dialog
        // straight afterwards.
        const QList<AppButton*> buttons = card->findChildren<AppButton*>(names::receiveButton);
        if (line >= buttons.size() || !buttons[line]->isActive())
            return nullptr;
        QTest::mouseClick(buttons[line], Qt::LeftButton);
        return page->returns()->dialog();
    }
    void showTab(int index) { page->tabs()->setCurrentIndex(index); }
    // The quarantine card of the variant and reason, from the list shown now.
    QWidget* quarantineCard(const QString& title, const QString& subtitle) {
        // A card is recognised by its first two labels, for example the variant title and "2.0
        // unavailable · Scuffed casing". Cards with fewer labels are skipped before indexing. Look
        // the card up again after a reload instead of keeping the pointer.
        for (QWidget* card : page->quarantine()->findChildren<QWidget*>(names::quarantineCard)) {
            const QList<QLabel*> labels = card->findChildren<QLabel*>();
            if (labels.size() >= 2 && labels[0]->text() == title && labels[1]->text() == subtitle)
                return card;
        }
        return nullptr;
    }
    // Chooses the action in the card's menu, as a click on its entry does.
    FieldDialog* chooseAction(QWidget* card, const QString& key) {
        // The card must not be null. The action is triggered directly, without popping the menu
        // up, so no menu event loop can block the test.
        auto* button = card->findChild<QToolButton*>(names::quarantineMenu);
        for (QAction* action : rowMenu(button)->actions()) {
            if (action->objectName() == key && action->isEnabled())
                action->trigger();
        }
        // A disabled or unknown key triggers nothing, and the result is then whatever dialog the
        // tab has at that moment. Check it before using it.
        return page->quarantine()->dialog();
    }
    // Selecting everything first makes the typed text replace a prefilled value such as "20.0".
    // Real key events are used instead of setText, so the field behaves as under a user's hands.
    // An empty string sends no keys and leaves the old text in place, so callers skip the call in
    // that case.
    void type(FieldDialog* dialog, const QString& name, const QString& typed) {
        auto* field = dialog->findChild<QLineEdit*>(name);
        field->selectAll();
        QTest::keyClicks(field, typed);
    }
    // True means the attempt is over, not that it succeeded: a refused dialog stays open and stops
    // being busy, which also ends the wait. Follow it with a check of the toast or the failure
    // label. The QPointer is needed because a successful dialog may be deleted while the event
    // loop runs.
    bool confirm(FieldDialog* dialog) {
        QPointer<FieldDialog> guard(dialog);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return !guard || guard->isFinished() || !guard->isBusy(); },
                               10000);
    }
    // Gives the body of the newest request to the path, or a null value when there was none or its
    // body is not JSON.
    Json lastBodyTo(const QString& path) {
        const auto requests = f.requestsTo(path);
        return requests.isEmpty() ? Json() : requests.last().json().value_or(Json());
    }
};

} // namespace

// Each test slot builds its own fixture, so edits to the workspace, faults and queued commands do
// not carry over to the next test or data row.
class TestInventoryExceptionScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only shipped dispatches, in list order; a line without a name shows its SKU, and a
    // dispatch without lines says so.
    void returnsListTheDispatchedOrders() {
        ExceptionPageFixture p;
        // DSP-1006 is already shipped in the starting workspace, so shipping 1003 and 1008 makes
        // three cards. The other dispatches must stay out of the list.
        exceptionDispatch(p.f, 3)["status"] = "dispatched";
        // With the name blank, the first label of the line has to fall back to the SKU, which is
        // checked below as CAB-USBC-1M.
        exceptionDispatch(p.f, 3)["items"][0]["product_name"] = "";
        exceptionDispatch(p.f, 8)["status"] = "dispatched";
        exceptionDispatch(p.f, 8)["items"] = Json::array();
        QVERIFY(p.open());
        QCOMPARE(p.page->tabs()->currentIndex(), 0);
        QCOMPARE(p.cardTitles(), (QStringList{"DSP-1003", "DSP-1006", "DSP-1008"}));

        ExpandableCard* card = p.dispatchCard("DSP-1003");
        QVERIFY(!card->isExpanded());
        QTest::mouseClick(card->header(), Qt::LeftButton);
        QVERIFY(card->isExpanded());
        const QList<QLabel*> labels = card->body()->findChildren<QLabel*>();
        QCOMPARE(labels[0]->text(), QStringLiteral("CAB-USBC-1M"));
        QCOMPARE(labels[1]->text(), QStringLiteral("Dispatched quantity: 1.0"));
        QTest::mouseClick(p.dispatchCard("DSP-1008")->header(), Qt::LeftButton);
        QCOMPARE(p.dispatchCard("DSP-1008")->body()->findChild<QLabel*>()->text(),
                 text::noDispatchItems);

        // A reload, and a change to a dispatch that is not shipped, leave the cards open.
        exceptionDispatch(p.f, 1)["items"][0]["is_picked"] = true;
        runToEnd(p.f.notifier().refresh());
        QVERIFY(QTest::qWaitFor([&] { return !p.f.warehouse().isLoading; }, 5000));
        // Waiting for the changed flag proves that the new data has arrived. Without it, the check
        // for an unchanged card could pass simply because nothing had been reloaded.
        QVERIFY(
            QTest::qWaitFor([&] { return p.f.dispatch(dispatchId(1))->items[0].isPicked; }, 5000));
        // Compares the widget pointers: the same object means the card was kept, not rebuilt in an
        // equal state.
        QCOMPARE(p.dispatchCard("DSP-1003"), card);
        QVERIFY(card->isExpanded());
        // A shipped one changing makes the cards again.
        exceptionDispatch(p.f, 6)["items"][0]["quantity"] = "19.0";
        runToEnd(p.f.notifier().refresh());
        // The change is to DSP-1006, yet the card of DSP-1003 has to be replaced too, since the
        // list is rebuilt as a whole. The old pointer is only compared here and never
        // dereferenced, because its widget may already be gone.
        QVERIFY(QTest::qWaitFor(
            [&] {
                ExpandableCard* shown = p.dispatchCard("DSP-1003");
                return shown && shown != card;
            },
            5000));
    }

    void spinnersWhileLoading() {
        ExceptionPageFixture p;
        // Delaying both loads by 400 ms leaves time to look at the spinners. The page is then
        // created by hand, because open() would return only after loading had ended.
        p.f.server.addFault("GET", warehousesPath, StandInFault::delay(400));
        p.f.server.addFault("GET", InventoryExceptionRepository::quarantinePath,
                            StandInFault::delay(400));
        p.window.resize(1440, 900);
        p.page = new InventoryExceptionScreen(p.f.container, &p.window);
        p.window.show();
        QVERIFY(QTest::qWaitFor([&] { return p.f.warehouse().isLoading; }, 5000));
        QVERIFY(p.find<QWidget>(names::returnsLoading)->isVisible());
        // isVisible() is false for anything on a tab that is not current, so the tab is switched
        // before its spinner is checked.
        p.showTab(1);
        QVERIFY(p.find<QWidget>(names::quarantineLoading)->isVisible());
        QVERIFY(QTest::qWaitFor(
            [&] {
                return p.quarantineCard(text::variantTitle.arg(mouseVariant),
                                        QStringLiteral("2.0 unavailable · Scuffed casing"));
            },
            10000));
        p.showTab(0);
        QVERIFY(QTest::qWaitFor([&] { return p.dispatchCard("DSP-1006"); }, 10000));
        // The spinner is hidden and not deleted, so it can still be found by name once the cards
        // are shown.
        QVERIFY(!p.find<QWidget>(names::returnsLoading)->isVisible());
    }

    // Enter opens a card and presses the focused button, Tab reaches the card's lines, Escape
    // closes the dialog.
    void keyboardReachesTheReturnDialog() {
        ExceptionPageFixture p;
        QVERIFY(p.open());
        ExpandableCard* card = p.dispatchCard("DSP-1006");
        card->header()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card->header(), Qt::Key_Return);
        QVERIFY(card->isExpanded());
        QTest::keyClick(card->header(), Qt::Key_Tab);
        auto* receive = card->findChild<AppButton*>(names::receiveButton);
        QCOMPARE(QApplication::focusWidget(), receive);
        QTest::keyClick(receive, Qt::Key_Return);
        // Held in a QPointer because Escape may delete the dialog; a null pointer and a finished
        // dialog both count as closed.
        QPointer<FieldDialog> dialog = p.page->returns()->dialog();
        QVERIFY(dialog && !dialog->isFinished());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog || dialog->isFinished());
    }

    void returnsWithoutQuarantineBinsOrDispatches() {
        ExceptionPageFixture p;
        // Removing every quarantine bin leaves a return with nowhere to go, so the receive button
        // has to be disabled even though the dispatch itself is eligible.
        Json kept = Json::array();
        for (const Json& bin : p.f.server.state().workspace()["warehouse"]["locations"]) {
            if (bin["kind"] != "quarantine")
                kept.push_back(bin);
        }
        p.f.server.state().workspace()["warehouse"]["locations"] = kept;
        QVERIFY(p.open());
        QVERIFY(!p.openReceive("DSP-1006"));
        auto* button = p.dispatchCard("DSP-1006")->findChild<AppButton*>(names::receiveButton);
        QVERIFY(!button->isEnabled());

        // DSP-1006 was the only shipped dispatch, so turning it back to packed empties the list
        // and the explanatory label takes its place.
        exceptionDispatch(p.f, 6)["status"] = "packed";
        runToEnd(p.f.notifier().refresh());
        QVERIFY(p.find<QLabel>(names::returnsEmpty)->isVisible());
        QCOMPARE(p.find<QLabel>(names::returnsEmpty)->text(), text::noEligibleDispatches);
    }

    // A return goes into quarantine, is written off through the approval center, and the
    // quarantine list no longer holds it.
    void returnIsReceivedThenWrittenOffThroughApproval() {
        ExceptionPageFixture p(ExceptionPageFixture::Session::Approvals);
        QVERIFY(p.open());
        FieldDialog* dialog = p.openReceive("DSP-1006");
        QVERIFY(dialog);
        // The dialog opens ready to send: the quarantine bin is already selected and the quantity
        // is prefilled with the 20.0 that were dispatched.
        QCOMPARE(dialog->findChild<QComboBox*>(names::quarantineLocation)->currentData().toString(),
                 quarantineCage);
        QCOMPARE(dialog->findChild<QLineEdit*>(names::quantity)->text(), QStringLiteral("20.0"));
        // The untidy input shows how the values are normalised: " 2 " is sent as "2.0", the reason
        // loses its outer spaces, and " S-1,, S-2 ," becomes two serials because the empty entries
        // are dropped.
        p.type(dialog, names::quantity, " 2 ");
        p.type(dialog, names::reason, "  Crushed box ");
        p.type(dialog, names::serials, " S-1,, S-2 ,");
        QVERIFY(p.confirm(dialog));
        QVERIFY(p.waitToast(text::returnReceived));
        const Json line = p.lastBodyTo(InventoryExceptionRepository::returnsPath)["lines"][0];
        // Comparing the whole serialised line also fails on an extra or missing field, which
        // separate checks of the values would not notice.
        QCOMPARE(
            QByteArray::fromStdString(line.dump()),
            QByteArray(R"({"dispatch_item_id":"a3000000-0000-4000-8000-000000000009",)"
                       R"("quantity":"2.0","reason":"Crushed box","serial_ids":["S-1","S-2"]})"));

        // The quarantine list loads again and shows it.
        p.showTab(1);
        const QString title = text::variantTitle.arg(paperVariantId);
        const QString subtitle = QStringLiteral("2.0 unavailable · Crushed box");
        QVERIFY(QTest::qWaitFor([&] { return p.quarantineCard(title, subtitle); }, 10000));

        p.closeToast();
        FieldDialog* writeOff = p.chooseAction(p.quarantineCard(title, subtitle), "write_off");
        QVERIFY(writeOff);
        QCOMPARE(writeOff->titleLabel()->text(), QStringLiteral("Confirm write off"));
        QVERIFY(p.confirm(writeOff));
        QVERIFY(p.waitToast(text::dispositionSubmitted));
        const Json filed = p.lastBodyTo(approvalsPath);
        // No reason was typed, so the proposal must leave the field out instead of sending an
        // empty one.
        QVERIFY(!filed["proposal"].contains("reason"));
        const QString requestId = newestRequestId(p.f);
        // Approval alone does not carry out the write-off. The request still has to be executed by
        // its requester, from the own-requests list of the approval center opened next.
        const ApprovalRequestRecord approved = approvedAsReviewer(p.f, requestId);
        QVERIFY(!approved.id.isEmpty());
        {
            QWidget window;
            window.resize(1440, 900);
            auto* center = new ApprovalCenterScreen(p.f.container, &window);
            center->resize(window.size());
            window.show();
            QTRY_VERIFY_WITH_TIMEOUT(!center->isLoading(), 10000);
            auto* list = center->ownList();
            // The row's button is not a child widget, so its rectangle is taken from the list and
            // the click goes to the viewport at its centre. An empty rectangle means that Execute
            // is not offered for this row.
            const QRect button = list->cards()->buttonRect(list->rowOf(requestId),
                                                           approvalcenter::RequestAction::Execute);
            QVERIFY(!button.isEmpty());
            QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, button.center());
            QTRY_COMPARE_WITH_TIMEOUT(recordWithId(center->ownRequests(), requestId).status,
                                      QStringLiteral("executed"), 10000);
        }

        // The next visit loads the list afresh, without the written-off return.
        delete p.page;
        // The cached list leaves the container only some time after the page that used it is gone.
        // Reopening earlier could show the old list, with the written-off return still in it.
        QVERIFY(QTest::qWaitFor([&] { return !p.f.container.contains(quarantineProvider); }));
        QVERIFY(p.open());
        p.showTab(1);
        QVERIFY(!p.quarantineCard(title, subtitle));
        // The seeded item must still be listed; otherwise an empty or failed list would satisfy
        // the check before this one.
        QVERIFY(p.quarantineCard(text::variantTitle.arg(mouseVariant),
                                 QStringLiteral("2.0 unavailable · Scuffed casing")));
    }

    // What each action files: the dialog, its choices and the proposal sent for approval.
    void dispositionProposals_data() {
        // An empty location means that the dialog offers no bin and the proposal names none; an
        // empty typed value means that no reason is entered.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("reason"); // of the request; the proposal's when not "Requested"
        QTest::newRow("restock to the first active bin outside quarantine")
            << "restock"
            << "Confirm restock"
            << "" << binId(1) << "Requested quarantine restock";
        QTest::newRow("return with a trimmed reason") << "return_to_supplier"
                                                      << "Confirm return to supplier"
                                                      << "  Wrong lot "
                                                      << ""
                                                      << "Wrong lot";
        QTest::newRow("write off without a reason") << "write_off"
                                                    << "Confirm write off"
                                                    << ""
                                                    << ""
                                                    << "Requested quarantine write off";
    }
    void dispositionProposals() {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, typed);
        QFETCH(QString, location);
        QFETCH(QString, reason);
        ExceptionPageFixture p;
        QVERIFY(p.open());
        p.showTab(1);
        QWidget* card = p.quarantineCard(text::variantTitle.arg(mouseVariant),
                                         QStringLiteral("2.0 unavailable · Scuffed casing"));
        QVERIFY(card);
        FieldDialog* dialog = p.chooseAction(card, key);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), title);
        auto* bins = dialog->findChild<QComboBox*>(names::stockLocation);
        // Restock asks for a bin, while the other two actions ask for a reason. The presence of
        // the combo box therefore decides which input the test may fill in.
        QCOMPARE(bool(bins), key == "restock");
        if (bins)
            QCOMPARE(bins->currentData().toString(), location);
        else if (!typed.isEmpty())
            p.type(dialog, names::dispositionReason, typed);
        QVERIFY(p.confirm(dialog));
        QVERIFY(p.waitToast(text::dispositionSubmitted));
        const Json filed = p.lastBodyTo(approvalsPath);
        // The request always carries a reason, the proposal only a typed one. "  Wrong lot " gives
        // "Wrong lot" in both, whereas no input gives "Requested quarantine write off" in the
        // request and no reason field in the proposal.
        QCOMPARE(toQString(filed["reason"]), reason);
        QCOMPARE(toQString(filed["resource_id"]), seededItemId);
        const Json& proposal = filed["proposal"];
        QCOMPARE(toQString(proposal["action"]), key);
        QCOMPARE(proposal.contains("stock_location_id"), !location.isEmpty());
        if (!location.isEmpty())
            QCOMPARE(toQString(proposal["stock_location_id"]), location);
        QCOMPARE(proposal.contains("reason"), !typed.trimmed().isEmpty());
        if (proposal.contains("reason"))
            QCOMPARE(toQString(proposal["reason"]), typed.trimmed());
        // The list is not reloaded: custody has not changed.
        QCOMPARE(p.f.requestsTo(InventoryExceptionRepository::quarantinePath).size(), 1);
    }

    void restockWithoutTargetAndTransferWithOneBin() {
        ExceptionPageFixture p;
        // A reference into the server's workspace, so the two later assignments to it change what
        // the server returns.
        Json& locations = p.f.server.state().workspace()["warehouse"]["locations"];
        Json kept = Json::array();
        for (const Json& bin : locations) {
            // Keeps every quarantine bin, and inactive ones while fewer than three have been kept.
            // No active bin outside quarantine remains, so restock has no valid target.
            if (bin["kind"] == "quarantine" || (bin["status"] != "active" && kept.size() < 3))
                kept.push_back(bin);
        }
        locations = kept;
        QVERIFY(p.open());
        p.showTab(1);
        FieldDialog* dialog =
            p.chooseAction(p.quarantineCard(text::variantTitle.arg(mouseVariant),
                                            QStringLiteral("2.0 unavailable · Scuffed casing")),
                           "restock");
        QVERIFY(dialog);
        // With no bin to choose, the dialog still opens but cannot be confirmed.
        QCOMPARE(dialog->findChild<QComboBox*>(names::stockLocation)->count(), 0);
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QPointer<FieldDialog> restock(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!restock || restock->isFinished());
        QVERIFY(p.find<AppButton>(names::createTransfer)->isActive());

        // A transfer needs a source and a target. The bins kept before were enough for that, but
        // with a single one left the button has to become inactive after the refresh.
        locations = Json::array({kept[0]});
        runToEnd(p.f.notifier().refresh());
        QCOMPARE(p.f.warehouse().bins.size(), 1);
        QVERIFY(!p.find<AppButton>(names::createTransfer)->isActive());
    }

    // With no answer at all the return and the disposition wait offline, each with the key it
    // was sent with; the return keeps its quantity as typed. Their connections were lost after
    // sending, so the page does not say that nothing was done.
    void unansweredWritesAreQueued() {
        ExceptionPageFixture p(ExceptionPageFixture::Session::OfflineStarted);
        QVERIFY(p.open());
        // Persistent, so that a repeated attempt gets no answer either and the write has to go
        // into the offline queue.
        p.f.server.addFault("POST", InventoryExceptionRepository::returnsPath,
                            StandInFault::drop().persistent());
        p.f.server.addFault("POST", approvalsPath, StandInFault::drop().persistent());
        FieldDialog* dialog = p.openReceive("DSP-1006");
        p.type(dialog, names::quantity, " 3 ");
        p.type(dialog, names::reason, "Torn ");
        QVERIFY(p.confirm(dialog));
        QVERIFY(p.waitToast(text::returnQueuedUnconfirmed));
        p.closeToast();

        p.showTab(1);
        FieldDialog* writeOff =
            p.chooseAction(p.quarantineCard(text::variantTitle.arg(mouseVariant),
                                            QStringLiteral("2.0 unavailable · Scuffed casing")),
                           "write_off");
        p.type(writeOff, names::dispositionReason, " Crushed ");
        QVERIFY(p.confirm(writeOff));
        QVERIFY(p.waitToast(text::dispositionQueuedUnconfirmed));

        // Commands stand in the order they were captured: the return first, then the disposition.
        const QList<OfflineCommand>& commands = p.f.state().commands;
        // Each carries the key its write was sent with.
        const Json returned =
            *p.f.requestsTo(InventoryExceptionRepository::returnsPath).last().json();
        // The disposition's key sits inside the proposal, while the return carries its key at the
        // top level of the body.
        const Json filed = p.f.requestsTo(approvalsPath).last().json()->at("proposal");
        QCOMPARE(toStd(onlineKeyOf(commands[0])), returned.at("idempotency_key"));
        QCOMPARE(toStd(onlineKeyOf(commands[1])), filed.at("idempotency_key"));
        QCOMPARE(commands.size(), 2);
        QCOMPARE(commands[0].resourceType, QStringLiteral("customer_return"));
        QCOMPARE(commands[0].resourceId, std::optional(dispatchId(6)));
        QCOMPARE(commands[0].lastKnownVersion, qint64(3));
        // The queued quantity is the raw " 3 ", unlike an online body, where " 2 " is sent as
        // "2.0"; the reason is already trimmed. The key is left out of this comparison and checked
        // on its own above.
        QCOMPARE(payloadWithoutOnlineKey(commands[0]),
                 QByteArray(R"({"dispatchItemId":"a3000000-0000-4000-8000-000000000009",)"
                            R"("warehouseId":"e1000000-0000-4000-8000-000000000001",)"
                            R"("quarantineLocationId":"f1000000-0000-4000-8000-000000000107",)"
                            R"("quantity":" 3 ","reason":"Torn","serialIds":[]})"));
        QCOMPARE(commands[1].resourceType, QStringLiteral("quarantine_disposition"));
        QCOMPARE(commands[1].resourceId, std::optional(seededItemId));
        QCOMPARE(commands[1].lastKnownVersion, qint64(1));
        QCOMPARE(payloadWithoutOnlineKey(commands[1]),
                 QByteArray(R"({"action":"write_off","reason":"Crushed"})"));
    }

    // A return received by the service whose answer is lost: the page does not say that stock
    // was not received, and the replay of its draft receives nothing more.
    void lostAnswerIsReceivedOnce() {
        ExceptionPageFixture p(ExceptionPageFixture::Session::OfflineStarted);
        QVERIFY(p.open());
        // The baseline makes the test independent of the stock already in the cage.
        const double before = onHandAt(p.f, paperVariantId, quarantineCage);
        // Unlike drop(), this lets the service process the request and loses only the answer, so
        // the stock has already moved when the page queues its draft.
        p.f.server.addFault("POST", InventoryExceptionRepository::returnsPath,
                            StandInFault::dropAnswer());
        FieldDialog* dialog = p.openReceive("DSP-1006");
        QVERIFY(dialog);
        p.type(dialog, names::quantity, "3");
        p.type(dialog, names::reason, "Torn");
        QVERIFY(p.confirm(dialog));
        QVERIFY(p.waitToast(text::returnQueuedUnconfirmed));
        QCOMPARE(onHandAt(p.f, paperVariantId, quarantineCage), before + 3);
        const std::size_t returns = p.f.server.state().workspace()["customer_returns"].size();

        // The draft counts as applied although the service had already received the return. Stock
        // must stay at the baseline plus 3, not plus 6, and no second customer return may be
        // recorded.
        runToEnd(p.f.continuity().replay());
        QCOMPARE(p.f.state().commands.size(), 1);
        QCOMPARE(p.f.state().commands[0].state, QStringLiteral("applied"));
        QCOMPARE(onHandAt(p.f, paperVariantId, quarantineCage), before + 3);
        QCOMPARE(p.f.server.state().workspace()["customer_returns"].size(), returns);
    }

    // Refused by the service, or by the offline continuity: the dialog stays open with what
    // was typed and says why; nothing is captured or received.
    void refusalsKeepTheDialogOpen() {
        ExceptionPageFixture p(ExceptionPageFixture::Session::OfflineStarted);
        QVERIFY(p.open());
        FieldDialog* dialog = p.openReceive("DSP-1006");
        // 25 is more than the 20.0 still out, so the service itself refuses it and its explanation
        // appears in the dialog.
        p.type(dialog, names::quantity, "25");
        p.type(dialog, names::reason, "Torn");
        QVERIFY(p.confirm(dialog));
        QVERIFY(!dialog->isFinished());
        QVERIFY(dialog->failureLabel()->text().contains("not above what is still out (20.0)"));
        QCOMPARE(dialog->findChild<QLineEdit*>(names::quantity)->text(), QStringLiteral("25"));

        p.type(dialog, names::quantity, "two");
        QVERIFY(p.confirm(dialog));
        QCOMPARE(dialog->failureLabel()->text(), quantityNotANumberMessage);
        // Still one request, the one for 25: "two" is rejected before anything is sent.
        QCOMPARE(p.f.requestsTo(InventoryExceptionRepository::returnsPath).size(), 1);

        // The authorization ended a minute ago and the connection is dropped as well, so the write
        // can neither be answered nor be queued. The dialog has to report the expired
        // authorization.
        p.f.setGrantExpiry(p.f.container, QDateTime::currentDateTimeUtc().addSecs(-60));
        p.f.server.addFault("POST", InventoryExceptionRepository::returnsPath,
                            StandInFault::drop().persistent());
        p.type(dialog, names::quantity, "1");
        QVERIFY(p.confirm(dialog));
        QCOMPARE(dialog->failureLabel()->text(),
                 "Bad state: " + ContinuityNotifier::authorizationExpiredMessage);
        QVERIFY(p.f.state().commands.isEmpty());
        QVERIFY(p.toast().isEmpty());
    }

    void quarantineOddItemsAndLoadFailure() {
        ExceptionPageFixture p;
        Json& items = p.f.server.state().workspace()["quarantine_items"];
        // A quantity that is not a number must not remove the item; it is shown as 0.0.
        items[0]["remaining_quantity"] = "lots";
        // Copied after the quantity was changed, so both cards have the same texts and differ only
        // in the missing id. That is why the second one is taken by position below.
        Json nameless = items[0];
        nameless.erase("id");
        items.push_back(nameless);
        QVERIFY(p.open());
        p.showTab(1);
        const QList<QWidget*> cards =
            p.page->quarantine()->findChildren<QWidget*>(names::quarantineCard);
        QCOMPARE(cards.size(), 2);
        QWidget* odd = p.quarantineCard(text::variantTitle.arg(mouseVariant),
                                        QStringLiteral("0.0 unavailable · Scuffed casing"));
        QVERIFY(odd);
        // The item without an id offers no action.
        for (QAction* action :
             rowMenu(cards[1]->findChild<QToolButton*>(names::quarantineMenu))->actions())
            QVERIFY(!action->isEnabled());

        // The error text comes from the body of the 503 answer, so the label must show the
        // service's own words.
        p.f.server.addFault("GET", InventoryExceptionRepository::quarantinePath,
                            StandInFault::status(503, Json("Quarantine is resting.")));
        // Forces a new load while the page is open; the fault added just before is what that load
        // meets.
        p.f.container.invalidate(quarantineProvider);
        QVERIFY(QTest::qWaitFor([&] { return p.find<QLabel>(names::quarantineError); }, 10000));
        QCOMPARE(p.find<QLabel>(names::quarantineError)->text(),
                 QStringLiteral("Quarantine is resting."));
        // A failed quarantine load must not take the returns tab down with it, since the two are
        // loaded separately.
        p.showTab(0);
        QVERIFY(p.dispatchCard("DSP-1006"));
    }

    // Nothing of the previous store stays open or shown after a store switch.
    void storeSwitchClosesDialogsAndReloadsQuarantine() {
        ExceptionPageFixture p;
        QVERIFY(p.open());
        QPointer<FieldDialog> dialog = p.openReceive("DSP-1006");
        QVERIFY(dialog);
        // Counted before the switch, so the wait below recognises a new request instead of the one
        // from opening the page.
        const qsizetype lists = p.f.requestsTo(InventoryExceptionRepository::quarantinePath).size();
        p.f.grantFor(p.f.container, northCompany, northStore);
        // Checked without waiting: the dialog has to be closed by the time the switch returns,
        // before any answer for the new store arrives.
        QVERIFY(!dialog || dialog->isFinished());
        QVERIFY(QTest::qWaitFor(
            [&] {
                return p.f.requestsTo(InventoryExceptionRepository::quarantinePath).size() > lists;
            },
            10000));
        // The reload must already carry the new store in its header; otherwise the list of the
        // previous store would be fetched again.
        const auto reload = p.f.requestsTo(InventoryExceptionRepository::quarantinePath).last();
        QCOMPARE(QString::fromUtf8(reload.header("X-Store-Id")), northStore);
        QVERIFY(QTest::qWaitFor([&] { return p.find<QLabel>(names::quarantineEmpty); }, 10000));
        QVERIFY(p.f.requestsTo(InventoryExceptionRepository::returnsPath).isEmpty());
    }

    void purchaseReplenishment() {
        ExceptionPageFixture p;
        QVERIFY(p.open());
        p.showTab(2);
        auto* variant = p.find<QLineEdit>(names::purchaseVariant);
        auto* shortage = p.find<QLineEdit>(names::purchaseShortage);
        // The spaces around the variant are removed before sending, as the body checked below
        // shows.
        QTest::keyClicks(variant, " " + cableVariant + " ");
        QTest::keyClicks(shortage, "five");
        QTest::mouseClick(p.find<AppButton>(names::createPurchase), Qt::LeftButton);
        QVERIFY(p.waitToast(quantityNotANumberMessage));
        // "five" is refused on the page with a message, and no request leaves it.
        QVERIFY(p.f.requestsTo(InventoryExceptionRepository::replenishmentPath).isEmpty());
        p.closeToast();

        // Busy until the answer: a second press sends nothing.
        p.f.server.addFault("POST", InventoryExceptionRepository::replenishmentPath,
                            StandInFault::delay(300));
        shortage->selectAll();
        QTest::keyClicks(shortage, " 5 ");
        // Return in the shortage field submits just like the button. The click that follows falls
        // within the 300 ms delay, so exactly one request may be recorded.
        QTest::keyClick(shortage, Qt::Key_Return);
        QTest::mouseClick(p.find<AppButton>(names::createPurchase), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return p.toast().startsWith("Purchase request "); }, 10000));
        const auto requests = p.f.requestsTo(InventoryExceptionRepository::replenishmentPath);
        QCOMPARE(requests.size(), 1);
        const Json body = *requests.first().json();
        QCOMPARE(toQString(body["product_variant_id"]), cableVariant);
        QCOMPARE(toQString(body["shortage_quantity"]), QStringLiteral("5.0"));
        // Guards the exact size of the body: a field added or dropped by accident fails here.
        QCOMPARE(body.size(), size_t(5));
        const Json& tasks = p.f.server.state().workspace()["replenishment_tasks"];
        // The work id is made by the server, so the expected message is built from the newest task
        // in its workspace.
        QCOMPARE(p.toast(), text::purchaseCreated.arg(toQString(tasks.back()["linked_work_id"])));
        QCOMPARE(shortage->text(), QStringLiteral(" 5 ")); // the fields keep their text
    }

    void internalTransfer_data() {
        // The number is also the index chosen in the dialog's "after creation" box, so the rows
        // depend on the order of its entries. The status is expected twice, in the stored task and
        // in the message.
        QTest::addColumn<int>("after"); // 0 execute, 1 cancel
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("status");
        QTest::newRow("execute now") << 0 << ""
                                     << "completed";
        QTest::newRow("cancel with an empty reason") << 1 << ""
                                                     << "cancelled";
        QTest::newRow("cancel with evidence") << 1 << " Counted wrong "
                                              << "cancelled";
    }
    void internalTransfer() {
        QFETCH(int, after);
        QFETCH(QString, reason);
        QFETCH(QString, status);
        ExceptionPageFixture p;
        QVERIFY(p.open());
        p.showTab(2);
        QTest::mouseClick(p.find<AppButton>(names::createTransfer), Qt::LeftButton);
        FieldDialog* dialog = p.page->replenishment()->dialog();
        QVERIFY(dialog);
        // Source and target are preselected as the first and second bin, so the dialog starts with
        // two different places.
        QCOMPARE(dialog->findChild<QComboBox*>(names::sourceLocation)->currentData().toString(),
                 binId(1));
        QCOMPARE(dialog->findChild<QComboBox*>(names::targetLocation)->currentData().toString(),
                 binId(2));
        auto* reasonField = dialog->findChild<QLineEdit*>(names::cancellationReason);
        // isVisibleTo() asks whether the field itself is hidden inside the dialog, whatever the
        // state of the window. It appears only when cancelling is chosen.
        QVERIFY(!reasonField->isVisibleTo(dialog));
        p.type(dialog, names::transferVariant, cableVariant);
        p.type(dialog, names::transferQuantity, "3");
        dialog->findChild<QComboBox*>(names::afterCreation)->setCurrentIndex(after);
        QCOMPARE(reasonField->isVisibleTo(dialog), after == 1);
        if (!reason.isEmpty())
            p.type(dialog, names::cancellationReason, reason);
        QPointer<FieldDialog> transfer(dialog);
        QVERIFY(p.confirm(dialog));
        QVERIFY(!transfer || transfer->isFinished());
        // One confirmation leads to two steps on the server: the transfer task is created, then an
        // action is posted to it. The newest task is therefore the one whose id forms the action's
        // path.
        const Json& transfers = p.f.server.state().workspace()["replenishment_transfer_tasks"];
        const QString workId = toQString(transfers.back()["id"]);
        QVERIFY(p.waitToast(QStringLiteral("Transfer work %1 %2.").arg(workId, status)));
        QCOMPARE(toQString(transfers.back()["status"]), status);
        const Json action = p.lastBodyTo(InventoryExceptionRepository::transferTasksPath + "/" +
                                         workId + "/actions");
        // Cancelling sends the reason even when it is empty, unlike a disposition, which leaves an
        // empty one out. Executing never sends it. " Counted wrong " arrives as "Counted wrong".
        QCOMPARE(action.contains("reason"), after == 1);
        if (after == 1)
            QCOMPARE(toQString(action["reason"]), reason.trimmed());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestInventoryExceptionScreen)
#include "TestInventoryExceptionScreen.moc"
