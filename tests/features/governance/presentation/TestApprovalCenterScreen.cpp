#include "ApprovalTestSupport.h"

#include "core/offline/JsonCompare.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/StatusChip.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/governance/presentation/approvals/ApprovalCenterScreen.h"
#include "features/governance/presentation/approvals/ApprovalCenterTexts.h"
#include "features/governance/presentation/approvals/ApprovalRequestList.h"
#include "standin/StandInReply.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using kiv::approvalcenter::ApprovalRequestList;
using kiv::approvalcenter::ApprovalRequestModel;
using kiv::approvalcenter::RequestAction;
using kiv::approvalcenter::RequestView;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;
namespace text = kiv::approvalcenter::text;
namespace name = kiv::approvalcenter::name;

namespace {

// Executing an approved adjustment posts here, so the log entries for this path count the
// attempts.
const QString centerAdjustmentsPath = QStringLiteral("/api/v1/kiv/inventory/adjustments");
// Filed by the reviewer: it stands in her own list and waits in the demo account's inbox, so one
// id serves tests from both sides.
const QString seededRequest = QStringLiteral("e9000000-0000-4000-8000-000000000001");

// A proposal the stand-in can post: three cables into the first aisle.
Json cableProposal(const QString& key) {
    // The key is the one part that varies; execution() builds the same proposal again to compare
    // it with the posted body.
    return approvalops::adjustmentProposal(
        key, QStringLiteral("a4000000-0000-4000-8000-000000000001"),
        QStringLiteral("f1000000-0000-4000-8000-000000000001"), 3,
        QStringLiteral("Found in the returns cage"), QStringLiteral("MAN-9"));
}

// Files as the account signed in at the time and returns the new request's id, so sign in before
// calling. The default key must stay equal to the one execution() passes to cableProposal(), or
// its body comparison fails.
QString fileAdjustment(StandInFixture& f, const QString& key = QStringLiteral("desktop-adjust-9")) {
    return runToEnd(approvalsOf(f).request(approvalops::adjustmentPost, cableProposal(key),
                                           QStringLiteral("Found in the returns cage"),
                                           QStringLiteral("inventory_adjustment")));
}

// The page in a window, signed in as the fixture's current account.
struct CenterDriver {
    // Owns the page as its child. Tests declare the driver after the fixture, so the page is
    // destroyed before the container it works with.
    QWidget window;
    ApprovalCenterScreen* page = nullptr;

    // Returns false when the first load has not ended within ten seconds. Sign-in, routes and
    // faults meant for that load must be in place before the call.
    bool open(StandInFixture& f) {
        window.resize(1440, 900);
        page = new ApprovalCenterScreen(f.container, &window);
        // No layout manages the page, so it gets the window's size by hand; press() depends on
        // cards having a real area to click.
        page->resize(window.size());
        window.show();
        return QTest::qWaitFor([this] { return !page->isLoading(); }, 10000);
    }
    template <class T> T* find(const QString& objectName) {
        return window.findChild<T*>(objectName);
    }
    // An empty string stands for no message, whether the window has no snack bar host or the host
    // shows nothing at the moment.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    int row(ApprovalRequestList* list, const QString& id) { return list->rowOf(id); }
    // The row is passed on unchecked, unlike in actions(), so the id must be in the list. The
    // result is a reference into the model; don't keep it across a reload.
    const RequestView& view(ApprovalRequestList* list, const QString& id) {
        return list->requests()->view(list->rowOf(id));
    }
    // A missing id gives an empty list, the same answer as a card without actions. Tests that
    // expect no action therefore first make sure the request is in the list.
    QList<RequestAction> actions(ApprovalRequestList* list, const QString& id) {
        const int at = list->rowOf(id);
        return at < 0 ? QList<RequestAction>() : list->requests()->actions(at);
    }
    // Holds the action that is running for this card, or nothing when the card is idle.
    std::optional<RequestAction> busy(ApprovalRequestList* list, const QString& id) {
        return list->requests()->busy(list->rowOf(id));
    }
    // Clicks the card's painted button, as a user does.
    bool press(ApprovalRequestList* list, const QString& id, RequestAction action) {
        // The buttons are painted, not widgets, so they can't be found by object name. The card
        // view gives the rectangle, and the click goes to its viewport, where those coordinates
        // apply.
        const QRect button = list->cards()->buttonRect(list->rowOf(id), action);
        // An empty rectangle means the card has no such button. True tells only that a click was
        // delivered, not that it had an effect, which is why busy buttons also return true.
        if (button.isEmpty())
            return false;
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, button.center());
        return true;
    }
    // Null while no dialog is open, so tests use it both to wait for closing and to prove that
    // nothing opened.
    FieldDialog* reasonDialog() { return find<FieldDialog>(name::reasonDialog); }
    // Presses the decision button of the inbox card and confirms the typed reason.
    void decide(const QString& id, RequestAction action, const QString& reason) {
        // QVERIFY leaves a function with a plain return, so this helper has to be void. The dialog
        // must exist directly after the click, since the next line looks up its text field.
        QVERIFY(press(page->inboxList(), id, action));
        QVERIFY(reasonDialog());
        QTest::keyClicks(find<QPlainTextEdit>(name::reason), reason);
        QTest::mouseClick(find<AppButton>(name::confirm), Qt::LeftButton);
    }
};

// Counts by the start of the path, so calls below it count too: a start ending in a request id
// also catches its /decisions. The method keeps page reads out of the number.
int requestCount(StandInFixture& f, const QString& method, const QString& pathStart) {
    int n = 0;
    for (const StandInRequest& r : f.server.requests())
        n += r.method == method && r.path.startsWith(pathStart) ? 1 : 0;
    return n;
}

// Answers the list path with these records, as given.
void answerList(StandInFixture& f, const QString& path, const char* records) {
    // Parsed once, up front, and copied into the handler, so the caller's text may be gone by the
    // time the server answers. Later requests for the path get the same body until the route is
    // set again.
    const Json body = Json::parse(records);
    f.server.route("GET", path, [body](const StandInRequest&) { return StandInReply::json(body); });
}

} // namespace

// Every test builds its own fixture and driver, so accounts, routes and logs don't carry over. Qt
// runs a slot named with _data first and then calls its partner once per row.
class TestApprovalCenterScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The reviewer's inbox holds the demo account's filing, her own tab her seeded request.
    void tabsShowTheirLists() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Filed before the reviewer signs in, since a request must come from another account to
        // reach her inbox.
        const QString filed = fileAdjustment(f);
        signInAs(f, reviewerAccount);
        CenterDriver c;
        QVERIFY(c.open(f));
        QVERIFY(!c.page->errorText());
        QVERIFY(holdsId(c.page->inbox(), filed));
        QVERIFY(holdsId(c.page->ownRequests(), seededRequest));
        const RequestView& card = c.view(c.page->inboxList(), filed);
        QCOMPARE(card.label, text::adjustmentLabel);
        QCOMPARE(card.reason, QStringLiteral("Found in the returns cage"));
        // Chips come in a fixed order: status, resource type, expiry. The underscore of
        // inventory_adjustment is shown as a blank. The third chip is checked by its beginning
        // only, so the test doesn't depend on the time that follows.
        QCOMPARE(card.chips.mid(0, 2), (QStringList{"pending", "inventory adjustment"}));
        QCOMPARE(card.chips.size(), 3);
        QVERIFY(card.chips[2].startsWith("Expires "));
        // Order matters here: it is also the order in which Tab visits the buttons.
        QCOMPARE(c.actions(c.page->inboxList(), filed),
                 (QList<RequestAction>{RequestAction::Reject, RequestAction::Approve}));
        // Her own pending request offers nothing.
        QVERIFY(c.row(c.page->ownList(), seededRequest) >= 0);
        QVERIFY(c.actions(c.page->ownList(), seededRequest).isEmpty());
        // The testers are attached before the refresh so that they watch the model signals of a
        // reload, not just the state at rest. In QtTest mode a broken model rule fails this test.
        QAbstractItemModelTester inboxTester(
            c.page->inboxList()->requests(),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester mineTester(c.page->ownList()->requests(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTest::mouseClick(c.find<QWidget>(name::refresh), Qt::LeftButton);
        QTRY_VERIFY(!c.page->isLoading());
    }

    // An empty array is a successful answer with no records, so each list must show its own
    // sentence and the page no error.
    void emptyTabsSayTheirSentence() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, reviewerAccount);
        answerList(f, ApprovalRepository::inboxPath, "[]");
        answerList(f, ApprovalRepository::minePath, "[]");
        CenterDriver c;
        QVERIFY(c.open(f));
        QCOMPARE(c.page->inboxList()->emptyLabel()->text(), text::inboxEmpty);
        QCOMPARE(c.page->ownList()->emptyLabel()->text(), text::mineEmpty);
        // isVisible() also needs every parent to be shown, so this proves the label can be seen,
        // beyond having the right text.
        QVERIFY(c.page->inboxList()->emptyLabel()->isVisible());
    }

    // The two lists load together but fail separately, so each row breaks one path while the other
    // still answers.
    void oneListFailingReplacesBoth_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("inbox") << ApprovalRepository::inboxPath;
        QTest::newRow("own requests") << ApprovalRepository::minePath;
    }
    void oneListFailingReplacesBoth() {
        QFETCH(QString, failing);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, reviewerAccount);
        CenterDriver c;
        QVERIFY(c.open(f));
        // Taken as copies, since auto drops a reference; they still hold the old records after the
        // reload.
        const auto inboxBefore = c.page->inbox();
        const auto mineBefore = c.page->ownRequests();
        // A fault is used up by one matching request. That is why the second refresh below
        // succeeds without the fault being removed.
        f.server.addFault(
            "GET", failing,
            StandInFault::status(503, standin::errorBody("DOWN", "Approvals are down.")));
        QTest::mouseClick(c.find<QWidget>(name::refresh), Qt::LeftButton);
        QTRY_VERIFY(!c.page->isLoading());
        QCOMPARE(c.page->errorText(), std::optional<QString>("Approvals are down."));
        QVERIFY(c.find<QLabel>(name::error)->isVisible());
        QCOMPARE(c.find<QLabel>(name::error)->text(), QStringLiteral("Approvals are down."));
        QVERIFY(!c.page->inboxList()->isVisible());
        QVERIFY(!c.page->ownList()->isVisible());
        // A failed reload hides the lists but leaves their records alone, including those of the
        // list whose request succeeded.
        QVERIFY(c.page->inbox() == inboxBefore);
        QVERIFY(c.page->ownRequests() == mineBefore);
        // Refresh is the way out of the error state, so it must not stay disabled after a failure.
        QVERIFY(c.find<QWidget>(name::refresh)->isEnabled());
        // The next refresh that succeeds shows the lists again.
        QTest::mouseClick(c.find<QWidget>(name::refresh), Qt::LeftButton);
        QTRY_VERIFY(!c.page->isLoading());
        QVERIFY(!c.page->errorText());
        QVERIFY(c.page->inboxList()->isVisible());
    }

    // The last column is the exact body expected on the wire. For "  Seen the damage  " the outer
    // blanks go and the inner ones stay; "   " has nothing left after trimming and counts as no
    // reason.
    void decisionReason_data() {
        QTest::addColumn<RequestAction>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing is sent
        QTest::newRow("blank keeps the dialog open") << RequestAction::Approve << "   "
                                                     << "";
        QTest::newRow("padded approval is sent trimmed")
            << RequestAction::Approve << "  Seen the damage  "
            << R"({"decision":"approve","reason":"Seen the damage"})";
        QTest::newRow("rejection") << RequestAction::Reject << "Not ours"
                                   << R"({"decision":"reject","reason":"Not ours"})";
    }
    void decisionReason() {
        QFETCH(RequestAction, button);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const QString filed = fileAdjustment(f);
        signInAs(f, reviewerAccount);
        CenterDriver c;
        QVERIFY(c.open(f));
        const QString decisions = ApprovalRepository::requestsPath + "/" + filed + "/decisions";
        c.decide(filed, button, typed);
        if (sent.isEmpty()) {
            // A blank reason is turned down without a failure text and without a request. Cancel
            // must then close the dialog and still send nothing, hence the second look at the log.
            QVERIFY(c.reasonDialog());
            QVERIFY(!c.reasonDialog()->failureLabel()->isVisible());
            QVERIFY(f.requestsTo(decisions).isEmpty());
            QTest::mouseClick(c.find<AppButton>(name::cancel), Qt::LeftButton);
            QTRY_VERIFY(!c.reasonDialog());
            QVERIFY(f.requestsTo(decisions).isEmpty());
            return;
        }
        QTRY_VERIFY(!c.reasonDialog());
        // The dialog closes first; the card leaves the inbox once the decision is through and the
        // list has been read again, so this wait gets more time.
        QTRY_VERIFY_WITH_TIMEOUT(!holdsId(c.page->inbox(), filed), 10000);
        QCOMPARE(f.requestsTo(decisions).size(), 1);
        // Compared as text, not as parsed JSON, so the order of the keys and the absence of blanks
        // count as well.
        QCOMPARE(QString::fromUtf8(f.requestsTo(decisions).first().body), sent);
        QCOMPARE(c.toast(), QString()); // no message on success
    }

    // Pressed again while the decision runs: the button is busy and nothing more is sent.
    // A store switch during a slow reload: the late answers of the store left never replace
    // the new store's lists, and nothing more is asked of the store left.
    void storeSwitchDuringASlowReload() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount); // the seeded request waits in her inbox
        CenterDriver c;
        QVERIFY(c.open(f));
        QVERIFY(holdsId(c.page->inbox(), seededRequest));
        // Holds back only the inbox answer of the coming reload, so the own list can arrive while
        // the page is still waiting. The single delayed request belongs to the old store; the new
        // store's load is not slowed.
        f.server.addFault("GET", ApprovalRepository::inboxPath, StandInFault::delay(800));
        const qsizetype loads = f.requestsTo(ApprovalRepository::inboxPath).size();
        const qsizetype mine = f.requestsTo(ApprovalRepository::minePath).size();
        QTest::mouseClick(c.find<QWidget>(name::refresh), Qt::LeftButton);
        // Both requests of the reload were sent before the switch; wait until both arrived.
        QTRY_COMPARE(f.requestsTo(ApprovalRepository::inboxPath).size(), loads + 1);
        QTRY_COMPARE(f.requestsTo(ApprovalRepository::minePath).size(), mine + 1);
        QVERIFY(c.page->isLoading());
        // Marks where the log stands at the switch. Both old requests have arrived by now; one
        // arriving later would land behind the mark and fail the header check below.
        const int switchedAt = int(f.server.requests().size());
        const QString northStore = QStringLiteral("c1000000-0000-4000-8000-000000000003");
        // Replacing the session is what switches the store; company and store change in one step,
        // so no load can run with a mixed pair.
        apiSessionProvider.set(
            f.container,
            f.container.read(apiSessionProvider)
                ->copyWith({.companyId = QStringLiteral("b1000000-0000-4000-8000-000000000002"),
                            .storeId = northStore}));
        // Longer than the 800 ms delay, which leaves about 400 ms for the late answer to reach the
        // page and, if it were accepted, to show up in the checks below.
        QTest::qWait(1200); // the store left answers late
        QVERIFY(!c.page->isLoading());
        QVERIFY(!c.page->errorText());
        QVERIFY(!holdsId(c.page->inbox(), seededRequest));
        const QList<StandInRequest> all = f.server.requests();
        // Starts at the mark, so the old store's own two requests are left out and each later one
        // must name the new store.
        for (int i = switchedAt; i < int(all.size()); ++i)
            QCOMPARE(all[i].header("X-Store-Id"), northStore.toUtf8());
    }

    // The server's delay keeps the decision running while both buttons of the card are clicked
    // again. Neither click may open the reason dialog, and after the card has left the inbox the
    // log must hold one POST.
    void decisionPressedTwiceSendsOnce() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const QString filed = fileAdjustment(f);
        signInAs(f, reviewerAccount);
        CenterDriver c;
        QVERIFY(c.open(f));
        // The :id part matches any request, so the fault can be set without building the path for
        // this one.
        f.server.addFault("POST", "/api/v1/approvals/requests/:id/decisions",
                          StandInFault::delay(600));
        c.decide(filed, RequestAction::Approve, QStringLiteral("Fine"));
        QTRY_VERIFY(!c.reasonDialog());
        QCOMPARE(c.busy(c.page->inboxList(), filed), std::optional(RequestAction::Approve));
        // press() returning true shows that the busy card still paints its buttons and that the
        // click hit one, so the missing dialog is the page's doing and not a missed click.
        QVERIFY(c.press(c.page->inboxList(), filed, RequestAction::Approve));
        QVERIFY(c.press(c.page->inboxList(), filed, RequestAction::Reject));
        QVERIFY(!c.reasonDialog());
        QTRY_VERIFY_WITH_TIMEOUT(!holdsId(c.page->inbox(), filed), 10000);
        QCOMPARE(requestCount(f, "POST", ApprovalRepository::requestsPath + "/" + filed), 1);
    }

    // A refusal of the service shows its message; nothing is reloaded.
    void decisionRefused() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, reviewerAccount);
        CenterDriver c;
        QVERIFY(c.open(f));
        // Counted before the refresh below, which adds one load. The final loads + 1 therefore
        // means that the refusal caused no further one.
        const int loads = int(f.requestsTo(ApprovalRepository::inboxPath).size());
        // Her own request is not in her inbox; an answer listing it there is refused on deciding.
        answerList(f, ApprovalRepository::inboxPath,
                   R"([{"id": "e9000000-0000-4000-8000-000000000001",
                        "operation": "kiv.inventory.adjustment.post", "status": "pending"}])");
        QTest::mouseClick(c.find<QWidget>(name::refresh), Qt::LeftButton);
        QTRY_VERIFY(!c.page->isLoading());
        c.decide(seededRequest, RequestAction::Approve, QStringLiteral("Mine anyway"));
        QTRY_COMPARE_WITH_TIMEOUT(
            c.toast(), QStringLiteral("You cannot decide your own approval request."), 10000);
        QCOMPARE(int(f.requestsTo(ApprovalRepository::inboxPath).size()), loads + 1);
    }

    // Executing an own approved request posts its proposal once; a refusal keeps it approved.
    void execution() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const QString filed = fileAdjustment(f);
        approvedAsReviewer(f, filed);
        CenterDriver c;
        QVERIFY(c.open(f));
        QCOMPARE(recordWithId(c.page->ownRequests(), filed).status, QStringLiteral("approved"));
        QCOMPARE(c.view(c.page->ownList(), filed).chips.first(), QStringLiteral("approved"));

        // The first attempt is refused with 409. The page must show the service's message, skip
        // the reload, keep the status and release the busy mark, otherwise the second attempt
        // could not start.
        f.server.addFault(
            "POST", centerAdjustmentsPath,
            StandInFault::status(409, standin::errorBody("LOCKED", "The bin is locked.")));
        const int loads = int(f.requestsTo(ApprovalRepository::minePath).size());
        QVERIFY(c.press(c.page->ownList(), filed, RequestAction::Execute));
        QTRY_COMPARE_WITH_TIMEOUT(c.toast(), QStringLiteral("The bin is locked."), 10000);
        QCOMPARE(int(f.requestsTo(ApprovalRepository::minePath).size()), loads);
        QCOMPARE(recordWithId(c.page->ownRequests(), filed).status, QStringLiteral("approved"));
        QVERIFY(!c.busy(c.page->ownList(), filed));

        // The slow answer gives the test time to see the busy state and to press once more while
        // the post is running.
        f.server.addFault("POST", centerAdjustmentsPath, StandInFault::delay(600));
        QVERIFY(c.press(c.page->ownList(), filed, RequestAction::Execute));
        QCOMPARE(c.busy(c.page->ownList(), filed), std::optional(RequestAction::Execute));
        QVERIFY(c.press(c.page->ownList(), filed, RequestAction::Execute));
        QTRY_COMPARE_WITH_TIMEOUT(recordWithId(c.page->ownRequests(), filed).status,
                                  QStringLiteral("executed"), 10000);
        QTRY_COMPARE(c.toast(), text::executed);
        // Three presses, two posts: the refused one, the delayed one, and none for the press made
        // while busy.
        QCOMPARE(f.requestsTo(centerAdjustmentsPath).size(), 2); // the refused one and this
        const auto posted = f.requestsTo(centerAdjustmentsPath).last();
        // The header ties the post to its approval, and the body must equal the proposal as it was
        // filed. An unreadable body becomes a null value, so the comparison fails in the ordinary
        // way.
        QCOMPARE(posted.header("X-Approval-Request-Id"), filed.toUtf8());
        QCOMPARE_JSON(posted.json().value_or(Json()), cableProposal("desktop-adjust-9"));
        QVERIFY(c.actions(c.page->ownList(), filed).isEmpty()); // executed: no action
    }

    // Every record is approved, so its card offers Execute, but each lacks something needed to
    // build the call: a known operation, a usable resource id or the request's own id. The word
    // "null" as a resource id counts as missing, just like an empty string.
    void cannotExecute_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("unknown operation")
            << QByteArray(R"({"id": "ar-1", "operation": "kiv.procurement.order.approve",
                              "resource_id": "po-1", "status": "approved"})");
        QTest::newRow("stocktake without resource id")
            << QByteArray(R"({"id": "ar-1", "operation": "kiv.inventory.stocktake.post",
                              "status": "approved"})");
        QTest::newRow("quarantine with an empty resource id")
            << QByteArray(R"({"id": "ar-1", "operation": "kiv.inventory.quarantine.write_off",
                              "resource_id": "", "status": "approved"})");
        QTest::newRow("quarantine whose resource id is the word null")
            << QByteArray(R"({"id": "ar-1", "operation": "kiv.inventory.quarantine.disposition",
                              "resource_id": "null", "status": "approved"})");
        QTest::newRow("adjustment without its own id") << QByteArray(
            R"({"operation": "kiv.inventory.adjustment.post", "status": "approved"})");
    }
    void cannotExecute() {
        QFETCH(QByteArray, record);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Wraps the row's record in an array. The temporary text lives until the call returns,
        // which is enough because answerList() parses it at once.
        answerList(f, ApprovalRepository::minePath, QByteArray("[" + record + "]").constData());
        CenterDriver c;
        QVERIFY(c.open(f));
        QCOMPARE(c.page->ownRequests().size(), size_t(1));
        // Read back from the page because the last row's record has no id; press() then finds the
        // card by whatever the reader put in its place.
        const QString id = c.page->ownRequests().front().id;
        // Drops the requests of sign-in and loading, so that an empty log afterwards means the
        // press was stopped before reaching the server.
        f.server.clearRequests();
        QVERIFY(c.press(c.page->ownList(), id, RequestAction::Execute));
        QTRY_COMPARE(c.toast(), approvalops::notExecutableMessage);
        QVERIFY(f.server.requests().isEmpty());
    }

    // Records the readers take apart from the usual: as the page says, never a crash.
    void unusualRecords() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        answerList(f, ApprovalRepository::minePath,
                   R"([{"id": "ar-1", "operation": "kiv.custom.thing", "status": "pending_review",
                        "resource_type": "quarantine_item"},
                       {"id": "ar-2", "operation": "kiv.inventory.stocktake.post", "status": "Approved",
                        "resource_type": "stocktake", "resource_id": "st-1", "expires_at": "soon"}])");
        CenterDriver c;
        QVERIFY(c.open(f));
        // An unknown operation is shown by its key with the general icon. A missing expiry in ar-1
        // and the unreadable "soon" in ar-2 both just leave out the third chip.
        QCOMPARE(c.view(c.page->ownList(), "ar-1").label, QStringLiteral("kiv.custom.thing"));
        QCOMPARE(c.view(c.page->ownList(), "ar-1").iconName, QStringLiteral("tune"));
        QCOMPARE(c.view(c.page->ownList(), "ar-1").chips,
                 (QStringList{"pending review", "quarantine item"}));
        QCOMPARE(c.view(c.page->ownList(), "ar-2").chips, (QStringList{"Approved", "stocktake"}));
        QVERIFY(c.actions(c.page->ownList(), "ar-2").isEmpty()); // not "approved" exactly

        // Unlike a bad expiry, a proposal that is not an object makes the reading fail, and one
        // such record puts the whole page into its error state.
        answerList(
            f, ApprovalRepository::minePath,
            R"([{"id": "ar-3", "operation": "kiv.inventory.adjustment.post", "proposal": "post it"}])");
        QTest::mouseClick(c.find<QWidget>(name::refresh), Qt::LeftButton);
        QTRY_VERIFY(!c.page->isLoading());
        QCOMPARE(c.page->errorText(),
                 std::optional<QString>("The approval request's proposal is not an object."));
        QVERIFY(c.find<QLabel>(name::error)->isVisible());
    }

    // Tab moves from button to button over the cards and on out of the list; Enter presses.
    void keyboardReachesEveryButton() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, reviewerAccount);
        answerList(
            f, ApprovalRepository::inboxPath,
            R"([{"id": "ar-1", "operation": "kiv.inventory.adjustment.post", "status": "pending"},
                       {"id": "ar-2", "operation": "kiv.inventory.adjustment.post", "status": "pending"}])");
        CenterDriver c;
        QVERIFY(c.open(f));
        auto* cards = c.page->inboxList()->cards();
        c.find<QWidget>(name::refresh)->setFocus(Qt::OtherFocusReason);
        // Tabs on from the refresh button until the cards have focus. The limit of eight ends the
        // loop if they are never reached, and the check after it then fails.
        for (int i = 0; i < 8 && !cards->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(cards->hasFocus());
        QStringList stops;
        for (int i = 0; i < 4; ++i) {
            const auto focused = cards->focusedButton();
            QVERIFY(focused);
            // Written as row:action, with the action as its enum number: "0:1" is Approve on the
            // first card, "1:0" Reject on the second.
            stops << QStringLiteral("%1:%2").arg(focused->first).arg(int(focused->second));
            // No Tab after the fourth stop, since it would move the focus out of the list and
            // leave no button for Backtab to step back from.
            if (i < 3)
                QTest::keyClick(cards, Qt::Key_Tab);
        }
        QCOMPARE(stops, (QStringList{"0:0", "0:1", "1:0", "1:1"}));
        QTest::keyClick(cards, Qt::Key_Backtab);
        QCOMPARE(cards->focusedButton()->first, 1);
        QCOMPARE(cards->focusedButton()->second, RequestAction::Reject);
        QTest::keyClick(cards, Qt::Key_Return);
        QTRY_VERIFY(c.reasonDialog());
        QCOMPARE(c.reasonDialog()->titleLabel()->text(), text::rejectTitle);
        // Closes the dialog without deciding, so the test ends with no modal dialog open.
        QTest::keyClick(c.reasonDialog(), Qt::Key_Escape);
        QTRY_VERIFY(!c.reasonDialog());
    }
};

// Creates a QApplication, which widgets need. The moc file is included after it because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestApprovalCenterScreen)
#include "TestApprovalCenterScreen.moc"
