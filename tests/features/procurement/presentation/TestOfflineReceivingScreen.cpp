/*
 * Follows a receipt drafted offline from the drafts page into the command queue and on to the
 * service. DraftsPage signs in, starts the continuity service and shows the page; tests then wait
 * for the snapshot, because the lines to receive come from it. Confirming the dialog only queues a
 * command, and a separate replay sends it. The other tests cover the ways this can be refused: too
 * much received, an expired authorization and a change of store.
 */
#include "ProcurementTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FieldDialog.h"
#include "features/procurement/presentation/receiving-drafts/OfflineReceivingScreen.h"
#include "features/procurement/presentation/receiving-drafts/OfflineReceivingTexts.h"
#include "features/settings/presentation/continuity/ContinuityScreen.h"
#include "features/settings/presentation/continuity/ContinuityTexts.h"
#include "features/settings/presentation/continuity/OfflineCommandModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
namespace drafts = kiv::receiving_drafts;

namespace {

// The one order line that still has something outstanding; the same id must appear in the queued
// payload.
const QString cableLine = QStringLiteral("a7000000-0000-4000-8000-000000000001");

// Signed in to Central Store with its offline snapshot, the drafts page in a window.
struct DraftsPage {
    // Continuity is started before the page is made, but the snapshot arrives later, so a test has
    // to call snapshotLoaded() before it relies on any line.
    DraftsPage() {
        startContinuity();
        window.resize(1440, 900);
        page = new OfflineReceivingScreen(f.container, &window);
        page->resize(window.size());
        window.show();
    }
    // Gives false at once if the fixture did not load, and otherwise waits up to 20 seconds for
    // the snapshot.
    bool snapshotLoaded() {
        return f.loaded &&
               QTest::qWaitFor([this] { return f.continuity().snapshot().has_value(); }, 20000);
    }
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // Clicks the first draft button that is visible in the window and returns the dialog the page
    // then has open. The result is null if no such button is found, so callers verify it first.
    FieldDialog* openDraft() {
        for (auto* button : window.findChildren<AppButton*>(drafts::draftButton)) {
            if (button->isVisibleTo(&window)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return page->draftDialog();
            }
        }
        return nullptr;
    }
    // The field opens with the outstanding quantity in it, so it is cleared first; otherwise "12"
    // would be added to "30.0". Real key presses are used so that the input passes through the
    // field as a user's would.
    void typeQuantity(FieldDialog* dialog, const QString& text) {
        auto* edit = dialog->findChild<QLineEdit*>(drafts::quantityField);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void startContinuity() { f.startContinuity(); }

    // Declared before the window so that it outlives the window and the page inside it, which uses
    // the fixture's container.
    ProcurementFixture f;
    QWidget window;
    OfflineReceivingScreen* page = nullptr;
};

} // namespace

class TestOfflineReceivingScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initWidgetResources(); }

    void draftIsQueuedReplayedAndShownAsAnswered() {
        DraftsPage p;
        QVERIFY(p.snapshotLoaded());
        QTRY_COMPARE(p.page->lines().size(), 1); // the fully received line is left out
        QCOMPARE(p.page->lines().first().lineId, cableLine);
        QCOMPARE(p.window.findChild<QLabel*>(QStringLiteral("draftLineDetail"))->text(),
                 QStringLiteral("PO-2026-0042 · CAB-USBC-1M\nOutstanding 30.0"));

        FieldDialog* dialog = p.openDraft();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Draft receipt PO-2026-0042"));
        auto* location = dialog->findChild<AppComboBox*>(drafts::locationField);
        QCOMPARE(location->count(), 3);
        // Three locations are offered, and the aisle bin is already selected; the draft below is
        // queued for it without touching the box.
        QCOMPARE(location->currentData().toString(), aisleBin);
        QCOMPARE(dialog->findChild<QLineEdit*>(drafts::quantityField)->text(),
                 QStringLiteral("30.0"));

        // One unit above the outstanding quantity queues nothing and says nothing.
        p.typeQuantity(dialog, QStringLiteral("31"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialog->isBusy());
        QCOMPARE(p.page->draftDialog(), dialog);
        QVERIFY(!dialog->failureLabel()->isVisible());
        QCOMPARE(p.f.state().commands.size(), 0);

        // Kept as a baseline to show that confirming a draft only stores it and does not contact
        // the service.
        const int replaysBefore = p.f.replayRequests();
        p.typeQuantity(dialog, QStringLiteral("12"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // A second click straight after the first must not queue the draft twice; the queue is
        // expected to hold one command.
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!p.page->draftDialog());
        QCOMPARE(p.toast(), drafts::queued);
        QCOMPARE(p.f.replayRequests(), replaysBefore); // the service was not tried
        QCOMPARE(p.f.state().commands.size(), 1);
        const OfflineCommand command = p.f.state().commands.first();
        QCOMPARE(command.commandType, QStringLiteral("receiving_draft"));
        QCOMPARE(command.resourceType, QStringLiteral("purchase_order"));
        QCOMPARE(command.resourceId, p.page->lines().first().purchaseOrderId);
        QCOMPARE(command.lastKnownVersion, 1);
        // The payload is compared byte for byte, so key order and number texts count: the accepted
        // quantity is sent as "12.0" and the rejected one as "0".
        QCOMPARE(command.payload.text().toByteArray(),
                 QByteArray(R"({"purchaseOrderId":"a6000000-0000-4000-8000-000000000001",)"
                            R"("warehouseId":"e1000000-0000-4000-8000-000000000001","lines":[)"
                            R"({"purchaseOrderLineId":"a7000000-0000-4000-8000-000000000001",)"
                            R"("stockLocationId":"f1000000-0000-4000-8000-000000000001",)"
                            R"("acceptedQuantity":"12.0","rejectedQuantity":"0"}]})"));
        // The pending draft is no longer outstanding.
        QCOMPARE(p.page->lines().first().outstandingQuantity, 18.0);

        // The offline activity page replays it; the service posts the receipt.
        const PurchaseOrderItem ordered = p.f.order(QStringLiteral("PO-2026-0042"))->items.first();
        // Confirms that the order's first item is the drafted line before its stock and received
        // quantity are used as the starting point.
        QCOMPARE(*ordered.id, cableLine);
        const double stockBefore = p.f.stock(ordered.productId, aisleBin);
        auto* activity = new ContinuityScreen(p.f.container, &p.window);
        activity->show();
        QCOMPARE(activity->model()->index(0).data(OfflineCommandModel::StateRole).toString(),
                 QStringLiteral("pending"));
        QTest::mouseClick(activity->findChild<AppButton*>(offline_activity::replayButton),
                          Qt::LeftButton);
        // The replay goes through the service, hence the longer limit. The stock is checked only
        // once nothing is pending, and must have grown by the 12 drafted.
        QTRY_VERIFY_WITH_TIMEOUT(p.f.state().pending() == 0, 20000);
        QCOMPARE(activity->model()->index(0).data(OfflineCommandModel::StateRole).toString(),
                 QStringLiteral("applied"));
        QCOMPARE(p.f.stock(ordered.productId, aisleBin), stockBefore + 12);
        // The order list still has the figures from before the receipt, so it is fetched again.
        // The earlier copy in "ordered" supplies the old quantity to compare with.
        runToEnd(p.f.notifier->refreshPurchaseOrders());
        QCOMPARE(p.f.order(QStringLiteral("PO-2026-0042"))->items.first().receivedQuantity,
                 ordered.receivedQuantity + 12);
    }

    void overReceivingReplayIsRejected() {
        DraftsPage p;
        QVERIFY(p.snapshotLoaded());
        QTRY_COMPARE(p.page->lines().size(), 1);
        // A receipt posted elsewhere meanwhile leaves less than the snapshot says.
        const OfflineReceiptLine line = p.page->lines().first();
        // Built by hand for all 30 outstanding units and captured directly, which allows the same
        // draft to be queued a second time later on.
        OfflineCapture draft{.commandType = QStringLiteral("receiving_draft"),
                             .resourceType = QStringLiteral("purchase_order"),
                             .resourceId = line.purchaseOrderId,
                             .payload = receivingDraftPayload(line, aisleBin, 30)};
        runToEnd(p.f.continuity().capture(draft));
        QCOMPARE(p.page->lines().first().outstandingQuantity, 0.0);
        // With 30 of 30 units drafted nothing is left, so the page no longer offers the button.
        // The second capture goes around the page, leaving it to the service to refuse.
        QVERIFY(!p.window.findChild<AppButton*>(drafts::draftButton)->isActive());
        runToEnd(p.f.continuity().capture(draft)); // as the receive dialog could
        runToEnd(p.f.continuity().replay());
        // The two commands ask for 60 units where 30 are open. They are replayed in the order they
        // were captured, so the first is applied and the second is rejected.
        QCOMPARE(statesOf(p.f.state()),
                 (QStringList{line.purchaseOrderId + QStringLiteral("=applied"),
                              line.purchaseOrderId + QStringLiteral("=rejected")}));
    }

    void expiredAuthorizationKeepsTheDialogWithTheRefusal() {
        DraftsPage p;
        QVERIFY(p.snapshotLoaded());
        QTRY_COMPARE(p.page->lines().size(), 1);
        // Puts the expiry a minute into the past. The dialog still opens; the check comes when the
        // draft is confirmed.
        p.f.setGrantExpiry(p.f.container, QDateTime::currentDateTimeUtc().addSecs(-60));
        FieldDialog* dialog = p.openDraft();
        QVERIFY(dialog);
        p.typeQuantity(dialog, QStringLiteral("5"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog->failureLabel()->isVisible());
        QCOMPARE(dialog->failureLabel()->text(), ContinuityNotifier::authorizationExpiredMessage);
        // The refusal appears in the dialog, with the typed quantity still there, and not as a
        // passing message; nothing is queued.
        QCOMPARE(dialog->findChild<QLineEdit*>(drafts::quantityField)->text(), QStringLiteral("5"));
        QCOMPARE(p.f.state().commands.size(), 0);
        QVERIFY(p.toast().isEmpty());
    }

    void aDraftOfThePreviousStoreWritesNothing() {
        DraftsPage p;
        QVERIFY(p.snapshotLoaded());
        QTRY_COMPARE(p.page->lines().size(), 1);
        FieldDialog* dialog = p.openDraft();
        QVERIFY(dialog);
        // Switches the store while the dialog is open. Its quantity was left at the valid default,
        // so the refusal is due to the switch alone.
        p.f.grantFor(p.f.container, northCompany, northStore);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog->failureLabel()->isVisible());
        QCOMPARE(p.f.state().commands.size(), 0);
    }
};

QTEST_MAIN(TestOfflineReceivingScreen)
#include "TestOfflineReceivingScreen.moc"
