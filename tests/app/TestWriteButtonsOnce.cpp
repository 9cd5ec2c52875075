#include "presentation/warehouses/WarehousePagesTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/StickyResizableTable.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/governance/data/ApprovalRepository.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/governance/presentation/approvals/ApprovalCenterScreen.h"
#include "features/governance/presentation/approvals/ApprovalRequestList.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/inventory/data/StocktakeRepository.h"
#include "features/inventory/presentation/cyclecount/CycleCountScreen.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"
#include "features/inventory/presentation/cyclecount/OnlineStocktakesTab.h"
#include "features/inventory/presentation/cyclecount/StocktakeCard.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/presentation/orders/PurchaseOrdersScreen.h"
#include "features/procurement/presentation/supplier_editor/AddSupplierScreen.h"
#include "features/procurement/presentation/supplier_editor/SupplierEditorTexts.h"
#include "features/settings/data/PaymentTermsNotifier.h"
#include "features/warehouse/presentation/bins/AddBinScreen.h"
#include "features/warehouse/presentation/bins/BinEditorTexts.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionScreen.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionTexts.h"
#include "features/warehouse/presentation/warehouses/WarehouseMasterScreen.h"
#include "features/warehouse/presentation/warehouses/WarehousePageTexts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

// The list route, which stocktakeApproval slows down; its write goes to the approval requests path
// instead.
const QString stocktakesPath = QStringLiteral("/api/v1/kiv/inventory/stocktakes");
// The variant used by both the replenishment form and the adjustment proposal.
const QString cableVariant = QStringLiteral("a4000000-0000-4000-8000-000000000001");

// The pages in a window of the demo session of Central Store, the locations they went to
// recorded (a saved form stays on screen).
struct WritePages : WarehousePagesFixture {
    // One press as a user makes it: a click on the button of that name that shows. Hidden ones
    // (a card list's spare cards, made ahead with sample content) are out of a user's reach.
    void press(const QString& name) {
        // Several buttons may carry the name, so the first visible one is clicked and the search
        // ends there. Without the return, one press could click the buttons of several cards.
        for (AppButton* button : window.findChildren<AppButton*>(name))
            if (button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
    }
};

// One write button of the pages: how to bring its page to the press, the button, and the
// requests its write sends (a method other than GET to a path the predicate accepts).
struct WriteButton {
    // Returns false when the page could not be made ready; the test stops there, before any press.
    std::function<bool(WritePages&)> open;
    // Used only when press is empty; the descriptions with a press of their own leave it blank.
    QString button;
    // A press other than a click on the named button (a row menu, a painted card button).
    std::function<void(WritePages&)> press = {};
    // Method and route of the answer to delay. The route may be a pattern such as one with ":id"
    // in it, while isWrite is given the actual path of a request, so the two are stated
    // separately.
    QString faultMethod;
    QString faultPath; // the stand-in's route, for holding the answer back
    std::function<bool(const QString& method, const QString& path)> isWrite;
};

// The path has to match in full, so a POST to something below it is not counted.
bool postTo(const QString& method, const QString& path, const QString& expected) {
    return method == QLatin1String("POST") && path == expected;
}

// Fills in a new warehouse and saves it. The store is loaded before the page is made, and the
// three fields are typed before the press so that the form has content to send.
WriteButton warehouseCreate() {
    namespace texts = kiv::warehousepages;
    return {
        .open =
            [](WritePages& f) {
                if (!f.storeLoaded())
                    return false;
                f.show(new WarehouseMasterScreen(f.container, std::nullopt));
                f.type(texts::nameField, QStringLiteral("Quay Annex"));
                f.type(texts::codeField, QStringLiteral("QAX"));
                f.type(texts::addressField, QStringLiteral("1 Quay Street"));
                return true;
            },
        .button = texts::editorPrefix + QStringLiteral("SaveButton"),
        .faultMethod = QStringLiteral("POST"),
        .faultPath = warehousesPath,
        .isWrite = [](const QString& m, const QString& p) { return postTo(m, p, warehousesPath); },
    };
}

// Fills in a new bin and saves it, again with the store loaded first.
WriteButton binCreate() {
    namespace texts = kiv::bineditor;
    return {
        .open =
            [](WritePages& f) {
                if (!f.storeLoaded())
                    return false;
                f.show(new AddBinScreen(f.container, std::nullopt));
                f.type(texts::zoneField, QStringLiteral("A"));
                f.type(texts::aisleField, QStringLiteral("09"));
                f.type(texts::rackField, QStringLiteral("1"));
                f.type(texts::codeField, QStringLiteral("D-09-1"));
                f.type(texts::capacityField, QStringLiteral("80"));
                return true;
            },
        .button = texts::prefix + QStringLiteral("SaveButton"),
        .faultMethod = QStringLiteral("POST"),
        .faultPath = locationsPattern,
        .isWrite =
            [](const QString& m, const QString& p) {
                // The path has a changing part between the warehouses path and "/locations", so
                // only its two ends are compared.
                return m == QLatin1String("POST") && p.startsWith(warehousesPath) &&
                       p.endsWith(QLatin1String("/locations"));
            },
    };
}

// Registers a supplier. Unlike the other editors this one also needs a payment term picked from a
// list, so the terms must have arrived before the form is built.
WriteButton supplierCreate() {
    namespace texts = kiv::supplier_editor;
    return {
        .open =
            [](WritePages& f) {
                // Both notifiers are requested up front, since the wait below reads the state they
                // hold.
                procurementProvider.notifier(f.container);
                paymentTermsProvider.notifier(f.container);
                if (!QTest::qWaitFor(
                        [&] {
                            const ProcurementState& p = f.container.read(procurementProvider);
                            // The suppliers must have finished loading and at least one payment
                            // term must be there; an empty terms list is treated as not loaded
                            // yet.
                            return !p.isLoadingSuppliers &&
                                   !f.container.read(paymentTermsProvider).isEmpty();
                        },
                        8000))
                    return false;
                f.show(new AddSupplierScreen(f.container, std::nullopt));
                f.type(texts::nameField, QStringLiteral("Varga Supplies"));
                f.type(texts::contactField, QStringLiteral("Ines Varga"));
                f.type(texts::emailField, QStringLiteral("ines@varga.example"));
                f.type(texts::phoneField, QStringLiteral("+36 1 555 0199"));
                f.type(texts::addressField, QStringLiteral("Kossuth ter 1, Budapest"));
                auto* terms = f.find<AppComboBox>(texts::termBox);
                // With an empty box the index below would be -1, so the set-up is given up here.
                if (!terms || terms->count() < 1)
                    return false;
                terms->setCurrentIndex(terms->count() - 1);
                // Setting the index from code does not send activated, which a combo box sends
                // only for a user's choice. It is sent by hand so that the page reacts as it would
                // to a real pick.
                Q_EMIT terms->activated(terms->count() - 1);
                return true;
            },
        .button = texts::saveButton,
        .faultMethod = QStringLiteral("POST"),
        .faultPath = ProcurementNotifier::suppliersPath,
        .isWrite =
            [](const QString& m, const QString& p) {
                return postTo(m, p, ProcurementNotifier::suppliersPath);
            },
    };
}

// Creates a purchase request for a shortage. The form is on the third tab (index 2), which has to
// be current before its fields are typed into and its button is visible to press.
WriteButton purchaseReplenishment() {
    namespace names = kiv::exceptionpage::names;
    return {
        .open =
            [](WritePages& f) {
                auto* page = f.show(new InventoryExceptionScreen(f.container));
                page->tabs()->setCurrentIndex(2);
                f.type(names::purchaseVariant, cableVariant);
                f.type(names::purchaseShortage, QStringLiteral("5"));
                return true;
            },
        .button = names::createPurchase,
        .faultMethod = QStringLiteral("POST"),
        .faultPath = InventoryExceptionRepository::replenishmentPath,
        .isWrite =
            [](const QString& m, const QString& p) {
                return postTo(m, p, InventoryExceptionRepository::replenishmentPath);
            },
    };
}

// The seeded stocktake, already submitted: its card offers "Request approval". The list comes
// after the page has made its spare cards, whose buttons carry the same name.
WriteButton stocktakeApproval() {
    return {
        .open =
            [](WritePages& f) {
                // The records are changed by reference in the server's own workspace, before the
                // page exists, so the list it fetches already says "submitted".
                for (standin::Json& stocktake : f.server.state().workspace()["stocktakes"])
                    stocktake["status"] = "submitted";
                // Holding the list back by 700 ms keeps the order described above: the spare cards
                // are there first, and press has to tell them from the real card by visibility.
                f.server.addFault(QStringLiteral("GET"), stocktakesPath, StandInFault::delay(700));
                auto* page = f.show(new CycleCountScreen(f.container));
                return QTest::qWaitFor(
                    [page] {
                        // The list is asked for again on every poll, and emptiness is tested
                        // before first(), which must not be called on an empty list. The wait ends
                        // once the first card's action button is active.
                        const QList<cyclecount::StocktakeCard*> cards = page->onlineTab()->cards();
                        return !cards.isEmpty() && cards.first()->actionButton() &&
                               cards.first()->actionButton()->isActive();
                    },
                    8000);
            },
        .button = cyclecount::name::cardAction,
        .faultMethod = QStringLiteral("POST"),
        .faultPath = ApprovalRepository::requestsPath,
        .isWrite = [](const QString& m,
                      const QString& p) { return postTo(m, p, ApprovalRepository::requestsPath); },
    };
}

// "Submit" in the row menu of the draft PO-2026-0040.
WriteButton purchaseOrderSubmit() {
    // Static, so the lambda can use it without a capture and it is still there when the test runs,
    // long after this function has returned.
    static const QString number = QStringLiteral("PO-2026-0040");
    return {
        .open =
            [](WritePages& f) {
                catalogProvider.notifier(f.container);
                procurementProvider.notifier(f.container);
                if (!f.storeLoaded())
                    return false;
                auto* page = f.show(new PurchaseOrdersScreen(f.container, false));
                f.type(QStringLiteral("purchaseOrdersSearch"), number);
                // The search must leave exactly one row, because press works on row 0 without
                // checking which order it shows.
                return QTest::qWaitFor([page] { return page->table()->rows().size() == 1; }, 8000);
            },
        .button = {},
        .press =
            [](WritePages& f) {
                auto* page = f.window.findChild<PurchaseOrdersScreen*>();
                if (!page || page->table()->rows().isEmpty())
                    return;
                // Column 5 holds the row's menu button. The cast gives null if some other widget
                // or none sits there, and a disabled button is left alone just as a user would
                // have to leave it.
                auto* menu = qobject_cast<QToolButton*>(page->table()->cellWidget(0, 5));
                if (!menu || !rowMenu(menu) || !menu->isEnabled())
                    return;
                // The action is found by its data, not its label, and triggered directly, so no
                // menu has to pop up. Once the order no longer offers an enabled "submit", the
                // loop triggers nothing.
                for (QAction* action : rowMenu(menu)->actions())
                    if (action->data().toString() == QLatin1String("submit") && action->isEnabled())
                        action->trigger();
            },
        .faultMethod = QStringLiteral("POST"),
        .faultPath = ProcurementNotifier::purchaseOrdersPath + QStringLiteral("/:id/actions"),
        .isWrite =
            [](const QString& m, const QString& p) {
                // Counts paths such as purchaseOrdersPath + "/42/actions"; a POST to the orders
                // path itself, which has no action at the end, is not a match.
                return m == QLatin1String("POST") &&
                       p.startsWith(ProcurementNotifier::purchaseOrdersPath + QLatin1Char('/')) &&
                       p.endsWith(QLatin1String("/actions"));
            },
    };
}

// "Execute" on the user's own approved adjustment request.
WriteButton approvalExecute() {
    // Static for the same reason as the order number above: the lambdas below read it after this
    // function has returned.
    static const QString adjustmentsPath = QStringLiteral("/api/v1/kiv/inventory/adjustments");
    return {
        .open =
            [](WritePages& f) {
                const auto approvals = f.container.read(approvalRepositoryProvider);
                const Json proposal = approvalops::adjustmentProposal(
                    QStringLiteral("desktop-adjust-once"), cableVariant,
                    QStringLiteral("f1000000-0000-4000-8000-000000000001"), 3,
                    QStringLiteral("Found in the returns cage"), QStringLiteral("MAN-9"));
                // The request is made through the repository and waited for, because its id is
                // needed to approve it in the server's records and to find its row on the page.
                // The test's check for zero writes after open also covers this step, so it must
                // not post to adjustmentsPath.
                const QString id =
                    runToEnd(approvals->request(approvalops::adjustmentPost, proposal,
                                                QStringLiteral("Found in the returns cage"),
                                                QStringLiteral("inventory_adjustment")));
                // Decided by the reviewer in the stand-in's own records.
                for (standin::Json& entry : f.server.state().workspace()["approval_requests"])
                    if (entry["id"] == id.toStdString())
                        entry["status"] = "approved";
                auto* page = f.show(new ApprovalCenterScreen(f.container));
                // The row has to be in the user's own list, not just loaded somewhere, because
                // press looks for its button there.
                return QTest::qWaitFor(
                    [page, id] { return !page->isLoading() && page->ownList()->rowOf(id) >= 0; },
                    8000);
            },
        .button = {},
        .press =
            [](WritePages& f) {
                auto* page = f.window.findChild<ApprovalCenterScreen*>();
                if (!page)
                    return;
                // The second tab (index 1) is made current before the click, since the button is
                // hit by its position in the list's viewport.
                if (auto* tabs = f.find<IconTabBar>(QStringLiteral("approvalTabs")))
                    tabs->setCurrentIndex(1);
                approvalcenter::ApprovalRequestList* list = page->ownList();
                for (int row = 0; row < list->requests()->rowCount(); ++row) {
                    // The button is painted, not a widget, so its place is asked for by row. An
                    // empty rectangle means the row offers no Execute, which is how a later press
                    // can pass over a request already carried out.
                    const QRect button =
                        list->cards()->buttonRect(row, approvalcenter::RequestAction::Execute);
                    if (!button.isEmpty())
                        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {},
                                          button.center());
                }
            },
        .faultMethod = QStringLiteral("POST"),
        .faultPath = adjustmentsPath,
        .isWrite = [](const QString& m, const QString& p) { return postTo(m, p, adjustmentsPath); },
    };
}

// What the second press runs into: an answer still on its way, an answer that has just arrived, or
// a page that has had a further 800 ms to reload.
enum class Presses { HeldAnswer, PromptAnswer, AfterReload };

} // namespace

// QTest needs both types registered to keep them in data columns. The macro has to stand at global
// scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(WriteButton)
Q_DECLARE_METATYPE(Presses)

class TestWriteButtonsOnce : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each write button sends one request per press sequence: pressed twice while its answer
    // is held back, double-clicked with the answer arriving between the clicks, and pressed
    // again once the answer and the reloads after it are in.
    void oneWritePerPressSequence_data() {
        QTest::addColumn<WriteButton>("write");
        QTest::addColumn<Presses>("presses");
        const QList<std::pair<const char*, WriteButton>> buttons = {
            {"warehouse editor, create", warehouseCreate()},
            {"bin editor, create", binCreate()},
            {"supplier editor, register", supplierCreate()},
            {"returns and replenishment, create purchase request", purchaseReplenishment()},
            {"cycle counts, request approval", stocktakeApproval()},
            {"purchase orders, row action submit", purchaseOrderSubmit()},
            {"approval center, execute", approvalExecute()},
        };
        const QList<std::pair<const char*, Presses>> sequences = {
            {"twice, answer held back", Presses::HeldAnswer},
            {"double click, prompt answer", Presses::PromptAnswer},
            {"again after the reload", Presses::AfterReload},
        };
        // Seven buttons by three sequences give 21 rows, named like "bin editor, create: again
        // after the reload".
        for (const auto& [button, write] : buttons)
            for (const auto& [sequence, presses] : sequences)
                QTest::addRow("%s: %s", button, sequence) << write << presses;
    }
    void oneWritePerPressSequence() {
        QFETCH(WriteButton, write);
        QFETCH(Presses, presses);
        WritePages f;
        QVERIFY(write.open(f));
        // Goes through the server's whole log on each call, so the number covers everything since
        // the fixture was made, including requests sent by open.
        const auto writes = [&] {
            int count = 0;
            for (const standin::StandInRequest& request : f.server.requests())
                count += write.isWrite(request.method, request.path) ? 1 : 0;
            return count;
        };
        // Makes sure opening the page has sent no matching request; otherwise the final count of
        // one could be reached without any press.
        QCOMPARE(writes(), 0);
        const auto press = [&] {
            if (write.press)
                write.press(f);
            else
                f.press(write.button);
        };
        if (presses == Presses::HeldAnswer) {
            // The delay is added after open, so loading the page is not affected. At 600 ms it
            // leaves ample room for the second press, which comes about 100 ms after the first.
            f.server.addFault(write.faultMethod, write.faultPath, StandInFault::delay(600));
            press();
            // Runs the event loop, so the first press can take effect before the second; without
            // it the two clicks would follow with no chance for the page to react.
            QTest::qWait(100);
            press();
        } else {
            press();
            // The answer is in and the page has said so: the next press comes after it.
            QVERIFY(QTest::qWaitFor([&] { return writes() == 1 && !f.toast().isEmpty(); }, 10000));
            // The extra 800 ms lets reloads set off by the write finish, when the page may have
            // rebuilt the button and made it pressable again.
            if (presses == Presses::AfterReload)
                QTest::qWait(800);
            press();
        }
        // With the answer held back, this waits for the first message. In the other two sequences
        // one has already been seen, so it may pass at once.
        QVERIFY(QTest::qWaitFor([&] { return !f.toast().isEmpty(); }, 10000));
        // A second request would be sent only after events have run, so the count is taken 400 ms
        // later. Counting straight away could miss it and pass wrongly.
        QTest::qWait(400);
        // Equality catches both failures: 0 when the press never led to a write, 2 when both
        // presses did.
        QCOMPARE(writes(), 1);
    }
};

QTEST_MAIN(TestWriteButtonsOnce)
#include "TestWriteButtonsOnce.moc"
