/*
 * Drives the supplier list, the supplier editor and the payments page against a test server, and
 * checks the messages shown, the state held and the requests sent. A test usually builds
 * SupplierPagesFixture, waits for loaded(), shows one page in the shared window and then types,
 * clicks or calls the page. Results are read back from the snack bar, the recorded locations, the
 * providers and the server's request log. Faults have to be added before the action whose request
 * they should hit. Many tests count requests, because a page must send nothing while it is busy,
 * invalid or showing data of another store.
 */
#include "ProcurementTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/StickyResizableTable.h"
#include "features/procurement/data/SupplierPaymentNotifier.h"
#include "features/procurement/presentation/payments/SupplierPaymentsScreen.h"
#include "features/procurement/presentation/payments/SupplierPaymentsTexts.h"
#include "features/procurement/presentation/supplier_editor/AddSupplierScreen.h"
#include "features/procurement/presentation/supplier_editor/SupplierEditorTexts.h"
#include "features/procurement/presentation/suppliers/SuppliersScreen.h"
#include "features/procurement/presentation/suppliers/SuppliersTexts.h"
#include "features/settings/data/PaymentTermsNotifier.h"

#include <QFloat16>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace editor = kiv::supplier_editor;
namespace listing = kiv::suppliers_page;
namespace bills = kiv::supplier_payments;

namespace {

const QString supplierPaths = ProcurementNotifier::suppliersPath;

// Signed in to Central Store with suppliers, orders and payment terms loaded, the locations
// the pages went to recorded and a window to show one page in.
struct SupplierPagesFixture {
    // Declared before window and so destroyed after it: the page, a child of window, goes while
    // the container it was built with still exists.
    ProcurementFixture f;
    QWidget window;
    QStringList visited;
    // Becomes null by itself when the page is destroyed, so show() never deletes the same page
    // twice.
    QPointer<QWidget> page;

    SupplierPagesFixture() {
        // Going to a location only appends it here, so a test can compare the whole path a page
        // took, and an empty list means it stayed.
        pageNavigatorProvider.set(f.container,
                                  [this](const QString& location) { visited << location; });
        paymentTermsProvider.notifier(f.container);
        window.resize(1440, 900);
        window.show();
    }
    // Has to be checked before a page is used. The fixture's own load is tested first, and the
    // payment terms are waited for only if that succeeded; a timeout gives false.
    bool loaded() {
        return f.loaded && QTest::qWaitFor([this] {
                   return !f.container.read(paymentTermsProvider).isEmpty();
               });
    }
    // Replaces the shown page. The old one is deleted before the new one joins the window, so a
    // lookup by object name can't find a field of the earlier page. The new page is already
    // constructed by then, as it comes in as the argument. Changing the parent hides a widget,
    // hence the explicit show().
    template <class Page> Page* show(Page* shown) {
        delete page;
        page = shown;
        shown->setParent(&window);
        shown->resize(window.size());
        shown->show();
        return shown;
    }
    AddSupplierScreen* editor(std::optional<QString> id = std::nullopt) {
        return show(new AddSupplierScreen(f.container, std::move(id)));
    }
    // Empty when there is no host or no current message, so a comparison fails with a readable
    // difference instead of a crash.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    std::optional<SnackKind> toastKind() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->kind() : std::nullopt;
    }
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // The object name belongs to the inner edit, and its direct parent is the form field that
    // carries the error. Null if the name is not found or the parent is of another type.
    FormTextField* field(const QString& name) {
        QWidget* edit = find<QWidget>(name);
        return edit ? qobject_cast<FormTextField*>(edit->parentWidget()) : nullptr;
    }
    // Goes through key events, as a user's input would, rather than setting the text. Old content
    // is selected and removed first, so the text replaces and doesn't append. Single-line edits
    // are looked for first, then multi-line ones.
    void type(const QString& name, const QString& text) {
        if (auto* line = find<QLineEdit>(name)) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClicks(line, text);
        } else if (auto* lines = find<QPlainTextEdit>(name)) {
            lines->selectAll();
            QTest::keyClick(lines, Qt::Key_Backspace);
            QTest::keyClicks(lines, text);
        }
    }
    void fillSupplier(const QString& name) {
        type(editor::nameField, name);
        type(editor::contactField, "Ines Varga");
        type(editor::emailField, "ines@varga.example");
        type(editor::phoneField, "+36 1 555 0199");
        type(editor::addressField, "Kossuth ter 1, Budapest");
    }
    // Null unless an editor page is shown, so terms() and chooseTerm() need editor() to be called
    // before them.
    AppComboBox* termBox() { return find<AppComboBox>(editor::termBox); }
    QStringList terms() {
        QStringList names;
        for (int i = 0; i < termBox()->count(); ++i)
            names << termBox()->itemText(i);
        return names;
    }
    void chooseTerm(const QString& name) {
        const int index = termBox()->findText(name);
        termBox()->setCurrentIndex(index);
        // Setting the index from code does not emit activated, which a combo box keeps for a
        // choice made by the user, so it is emitted by hand.
        emit termBox()->activated(index);
    }
    void save() { QTest::mouseClick(find<AppButton>(editor::saveButton), Qt::LeftButton); }
    // Tells that saving has ended, not that it succeeded: it is also true at once when Save was
    // refused before any request. Tests therefore check the message or the request count
    // afterwards.
    bool saved(AddSupplierScreen* screen) {
        return QTest::qWaitFor([screen] { return !screen->isSaving(); });
    }
    std::optional<PaymentTerm> term(const QString& name) {
        for (const PaymentTerm& term : f.container.read(paymentTermsProvider)) {
            if (term.displayName == name)
                return term;
        }
        return std::nullopt;
    }
    // Changes a copy and sends it through the notifier. The name must be that of a loaded term,
    // because the lookup result is dereferenced directly.
    bool deactivate(const QString& name) {
        PaymentTerm changed = *term(name);
        changed.isActive = false;
        return runToEnd(paymentTermsProvider.notifier(f.container).update(changed));
    }
    // Counts requests other than GET on the suppliers path and on paths that begin with it, so a
    // PATCH to an id or to its status is included. Zero therefore covers creating, editing and
    // status changes together.
    int supplierWrites() const {
        int count = 0;
        for (const auto& request : f.server.requests())
            count += request.method != "GET" && request.path.startsWith(supplierPaths);
        return count;
    }

    // Bills and payments.
    const SupplierPaymentState& payments() { return f.container.read(supplierPaymentProvider); }
    // Asks for the notifier, then waits until loading is over and bills are there. It suits only a
    // store that has bills: with none it gives false after the timeout.
    bool paymentsLoaded() {
        supplierPaymentProvider.notifier(f.container);
        return QTest::qWaitFor(
            [this] { return !payments().isLoading && !payments().bills.isEmpty(); });
    }
    std::optional<SupplierBill> bill(const QString& invoice) {
        for (const SupplierBill& bill : payments().bills) {
            if (bill.supplierInvoiceNumber == invoice)
                return bill;
        }
        return std::nullopt;
    }
    // Presses the approval button of the bill's row.
    bool pressBillAction(SupplierPaymentsScreen* screen, const QString& invoice) {
        const QList<SupplierBill>& rows = screen->billsTable()->rows();
        for (int r = 0; r < int(rows.size()); ++r) {
            if (rows[r].supplierInvoiceNumber != invoice)
                continue;
            // Brings the row into view and lets pending events run before its button is asked for,
            // so that the click lands on a laid-out widget.
            screen->billsTable()->scrollTo(screen->billsTable()->model()->index(r, 0));
            QCoreApplication::processEvents();
            // Column 7 carries the approval button. A row with no such button there gives false,
            // as does an invoice that isn't listed.
            auto* button = qobject_cast<AppButton*>(screen->billsTable()->cellWidget(r, 7));
            if (!button)
                return false;
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
        return false;
    }
    void typeInDialog(FieldDialog* dialog, const QString& name, const QString& text) {
        auto* line = dialog->findChild<QLineEdit*>(name);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }
    // The error label is named after its field with Error added. A hidden label counts as no
    // error, whatever text it still holds.
    QString fieldError(FieldDialog* dialog, const QString& name) {
        auto* label = dialog->findChild<QLabel*>(name + QStringLiteral("Error"));
        return label && label->isVisible() ? label->text() : QString();
    }
};

} // namespace

class TestSupplierPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Registered, then edited on its own route, then blocked from the list.
    void supplierCreatedEditedAndBlocked() {
        SupplierPagesFixture p;
        QVERIFY(p.loaded());
        AddSupplierScreen* add = p.editor();
        QCOMPARE(p.terms(),
                 (QStringList{"Due on receipt", "Net 15", "Net 30", "Net 60", "2/10 Net 30"}));
        QCOMPARE(p.termBox()->currentText(), QStringLiteral("Due on receipt"));
        // Typed with blanks around it: the message, the request body and the stored supplier are
        // all expected to have the trimmed name.
        p.fillSupplier("  Varga Components ");
        p.chooseTerm("Net 60");
        p.save();
        QVERIFY(p.saved(add));
        QCOMPARE(p.toast(), QStringLiteral("Varga Components registered as a supplier."));
        QCOMPARE(p.visited, QStringList{editor::listLocation});
        // The body names the term by its id, while the supplier read back shows its display name.
        const standin::Json sent = p.f.lastBody("POST", supplierPaths);
        QCOMPARE(sent.at("name"), standin::Json("Varga Components"));
        QCOMPARE(sent.at("defaultPaymentTermId").get<std::string>(),
                 p.term("Net 60")->id.toStdString());
        const Supplier created = *p.f.supplier("Varga Components");
        QCOMPARE(created.defaultPaymentTerm, QStringLiteral("Net 60"));

        // The editor given an id is in edit mode. The suppliers are already loaded, so the form is
        // filled at once and needs no wait.
        AddSupplierScreen* edit = p.editor(created.id);
        QVERIFY(edit->isFilled());
        QCOMPARE(p.field(editor::emailField)->text(), QStringLiteral("ines@varga.example"));
        QCOMPARE(p.termBox()->currentText(), QStringLiteral("Net 60"));
        p.type(editor::contactField, "Bela Kovacs");
        p.save();
        QVERIFY(p.saved(edit));
        QCOMPARE(p.toast(), QStringLiteral("Varga Components updated successfully."));
        QCOMPARE(p.f.supplier("Varga Components")->contactName, QStringLiteral("Bela Kovacs"));
        QCOMPARE(p.f.lastBody("PATCH", supplierPaths + '/' + created.id).at("contactName"),
                 standin::Json("Bela Kovacs"));

        auto* list = p.show(new SuppliersScreen(p.f.container));
        list->setSearchText("varga");
        // The search leaves a single row, so row 0 below is the supplier just made.
        QCOMPARE(list->table()->rows().size(), 1);
        auto* menuButton = qobject_cast<QToolButton*>(list->table()->cellWidget(0, 4));
        QVERIFY(menuButton && rowMenu(menuButton));
        // Entry 1 of the row menu changes the status and entry 0 opens the edit route; the checks
        // below confirm both.
        rowMenu(menuButton)->actions().at(1)->trigger();
        QTRY_COMPARE(p.toast(), listing::statusUpdated);
        QCOMPARE(p.f.supplier("Varga Components")->status, QStringLiteral("blocked"));
        QCOMPARE(list->table()->rows().first().supplier.status, QStringLiteral("blocked"));
        // Asked for again after the status change, since the earlier pointer need not be the row's
        // button any more.
        menuButton = qobject_cast<QToolButton*>(list->table()->cellWidget(0, 4));
        QCOMPARE(rowMenu(menuButton)->actions().at(1)->text(), listing::reactivateEntry);
        rowMenu(menuButton)->actions().at(0)->trigger();
        QCOMPARE(p.visited.last(), listing::editLocation.arg(created.id));
    }

    // A creation answered with success but a body that cannot be read was made: the page says
    // so, goes to the list loaded again, and a second press sends nothing.
    void createdWithAnUnreadableAnswer() {
        SupplierPagesFixture p;
        QVERIFY(p.loaded());
        AddSupplierScreen* add = p.editor();
        p.fillSupplier("Varga Components");
        p.f.server.addFault("POST", supplierPaths, StandInFault::malformedAnswer());
        // Taken before saving, so that exactly one further load of the list can be told from those
        // made while the fixture started.
        const int loads = p.f.requestCount("GET", supplierPaths);
        p.save();
        QVERIFY(p.saved(add));
        QTRY_COMPARE(p.toast(), editor::registeredAnswerUnread.arg("Varga Components"));
        QCOMPARE(p.toastKind(), std::optional<SnackKind>(SnackKind::Warning));
        QCOMPARE(p.visited, QStringList{editor::listLocation});
        QCOMPARE(p.f.requestCount("GET", supplierPaths), loads + 1);
        // The name was never read from the answer, so the supplier can only be known here through
        // the reload.
        QVERIFY(p.f.supplier("Varga Components"));
        p.save();
        // A request that should not happen can't be waited for, so a fixed pause gives one the
        // time to show up in the log.
        QTest::qWait(200);
        QCOMPARE(p.supplierWrites(), 1);
    }

    // The scenario picks the page and the fault, and the message is the text the page must show.
    // The duplicate row needs no fault, since the server itself refuses the name.
    void refusedWritesKeepWhatWasTyped_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("name taken") << "duplicate" << editor::registerFailed;
        QTest::newRow("service unreachable") << "unreachable" << editor::registerFailed;
        QTest::newRow("update refused") << "update" << editor::updateFailed;
        QTest::newRow("status refused") << "status" << listing::statusFailed;
    }
    void refusedWritesKeepWhatWasTyped() {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        SupplierPagesFixture p;
        QVERIFY(p.loaded());
        // A copy of the list, compared as a whole at the end: a refused write must not leave a
        // changed or extra supplier in the state.
        const QList<Supplier> before = p.f.procurement().suppliers;
        const Supplier northwind = *p.f.supplier("Northwind Supplies");
        // Runs from the list page and returns early, because there is no form whose text could be
        // checked.
        if (scenario == u"status") {
            p.f.server.addFault("PATCH", supplierPaths + '/' + northwind.id + "/status",
                                StandInFault::status(500, standin::Json("Resting.")));
            auto* list = p.show(new SuppliersScreen(p.f.container));
            list->runAction(northwind, SupplierAction::Archive);
            // A second press while the first runs sends nothing more.
            list->runAction(northwind, SupplierAction::Archive);
            QTRY_COMPARE(p.toast(), message);
            QCOMPARE(p.toastKind(), std::optional<SnackKind>(SnackKind::Error));
            QCOMPARE(p.f.requestCount("PATCH", supplierPaths + '/' + northwind.id + "/status"), 1);
            QCOMPARE(p.f.procurement().suppliers, before);
            return;
        }
        AddSupplierScreen* screen =
            p.editor(scenario == u"update" ? std::optional<QString>(northwind.id) : std::nullopt);
        if (scenario == u"update") {
            p.f.server.addFault("PATCH", supplierPaths + '/' + northwind.id,
                                StandInFault::status(409, standin::Json("Taken.")));
            p.type(editor::nameField, "Contoso Electronics Two");
        } else {
            // Differs from the existing Northwind Supplies only in case, which is enough for the
            // refusal.
            p.fillSupplier(scenario == u"duplicate" ? "northwind supplies" : "Varga Components");
            if (scenario == u"unreachable")
                p.f.server.addFault("POST", supplierPaths, StandInFault::drop());
        }
        // Read back from the field, so one check fits every form scenario, whichever name was
        // typed.
        const QString typedName = p.field(editor::nameField)->text();
        p.save();
        p.save(); // busy: no second request
        QVERIFY(p.saved(screen));
        QCOMPARE(p.toast(), message);
        QCOMPARE(p.toastKind(), std::optional<SnackKind>(SnackKind::Error));
        QVERIFY(p.visited.isEmpty());
        QCOMPARE(p.field(editor::nameField)->text(), typedName);
        // One write for two presses: the refused request did reach the log, and the press made
        // while it ran added none.
        QCOMPARE(p.supplierWrites(), 1);
        QCOMPARE(p.f.procurement().suppliers, before);
    }

    void fieldChecks() {
        SupplierPagesFixture p;
        QVERIFY(p.loaded());
        AddSupplierScreen* screen = p.editor();
        // Saved with nothing typed, so all five text fields must be marked together and not just
        // the first.
        p.save();
        for (const QString& name : {editor::nameField, editor::contactField, editor::emailField,
                                    editor::phoneField, editor::addressField})
            QCOMPARE(p.field(name)->error(), editor::required);
        QCOMPARE(p.supplierWrites(), 0);
        // Blanks count as text and are saved trimmed, as empty text.
        p.fillSupplier("Blank Contact Traders");
        p.type(editor::contactField, "   ");
        p.save();
        QVERIFY(p.saved(screen));
        QCOMPARE(p.field(editor::contactField)->error(), QString());
        QCOMPARE(p.f.lastBody("POST", supplierPaths).at("contactName"), standin::Json(""));
        QCOMPARE(p.f.supplier("Blank Contact Traders")->contactName, QString());
    }

    void noActiveTermCannotBeSaved() {
        SupplierPagesFixture p;
        QVERIFY(p.loaded());
        // These are all the terms the editor offers in the first test, so none is left to choose.
        for (const QString name : {"Due on receipt", "Net 15", "Net 30", "Net 60", "2/10 Net 30"})
            QVERIFY(p.deactivate(name));
        // Opened after the terms were deactivated, so its box is filled from what remains active.
        p.editor();
        QCOMPARE(p.terms(), QStringList());
        // With every text field valid, the missing term is the one thing that can hold Save back.
        p.fillSupplier("Varga Components");
        p.save();
        auto* error = p.find<QLabel>(editor::termError);
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), editor::required);
        QCOMPARE(p.supplierWrites(), 0);
    }

    // Northwind's default is Net 30; once deactivated it is still offered, last, and chosen.
    void deactivatedDefaultStaysSelectable() {
        SupplierPagesFixture p;
        QVERIFY(p.loaded());
        QVERIFY(p.deactivate("Net 30"));
        // Loads the suppliers again after the term changed, so the check below sees that the
        // supplier keeps naming a term that is no longer active.
        runToEnd(p.f.notifier->refreshSuppliers());
        const Supplier northwind = *p.f.supplier("Northwind Supplies");
        QCOMPARE(northwind.defaultPaymentTerm, QStringLiteral("Net 30"));
        AddSupplierScreen* screen = p.editor(northwind.id);
        QCOMPARE(p.terms(),
                 (QStringList{"Due on receipt", "Net 15", "Net 60", "2/10 Net 30", "Net 30"}));
        QCOMPARE(p.termBox()->currentText(), QStringLiteral("Net 30"));
        // Moving from the inactive default to an active term must send the id of the new one.
        p.chooseTerm("Net 15");
        p.save();
        QVERIFY(p.saved(screen));
        QCOMPARE(p.f.lastBody("PATCH", supplierPaths + '/' + northwind.id)
                     .at("defaultPaymentTermId")
                     .get<std::string>(),
                 p.term("Net 15")->id.toStdString());
        QCOMPARE(p.f.supplier("Northwind Supplies")->defaultPaymentTerm, QStringLiteral("Net 15"));
    }

    // The edit route opened before the suppliers arrived: Save waits, the form fills once.
    void editFillsWhenTheSupplierArrives() {
        // Uses the bare fixture, because SupplierPagesFixture is meant to be waited for until the
        // suppliers are there, and this test needs the time before that.
        ContinuityFixture c;
        c.signIn();
        const QString contosoId = QStringLiteral("5a000000-0000-4000-8000-000000000002");
        // Holds the list back for half a second, long enough to type and press Save while the page
        // still waits.
        c.server.addFault("GET", supplierPaths, StandInFault::delay(500));
        QWidget window;
        window.resize(1440, 900);
        auto* screen = new AddSupplierScreen(c.container, contosoId, &window);
        screen->resize(window.size());
        window.show();
        QVERIFY(screen->isWaitingForSupplier());
        auto* phone = window.findChild<QLineEdit*>(editor::phoneField);
        // Typed before the supplier arrives. Filling the form must leave this text alone and still
        // fill the untouched name.
        QTest::keyClicks(phone, "+1 555 9999");
        screen->save();
        QTRY_VERIFY_WITH_TIMEOUT(screen->isFilled(), 8000);
        QCOMPARE(window.findChild<QLineEdit*>(editor::nameField)->text(),
                 QStringLiteral("Contoso Electronics"));
        QCOMPARE(phone->text(), QStringLiteral("+1 555 9999"));
        int writes = 0;
        for (const auto& request : c.server.requests())
            writes += request.method != "GET" && request.path.startsWith(supplierPaths);
        QCOMPARE(writes, 0);
        // Waited for separately, since payment terms come from a provider of their own and may
        // arrive after the suppliers.
        QTRY_COMPARE(window.findChild<AppComboBox*>(editor::termBox)->currentText(),
                     QStringLiteral("2/10 Net 30"));
    }

    void cancelLeavesTheSupplierUnchanged() {
        SupplierPagesFixture p;
        QVERIFY(p.loaded());
        const Supplier contoso = *p.f.supplier("Contoso Electronics");
        p.editor(contoso.id);
        p.type(editor::nameField, "Changed Name");
        // Cancel leads to the same location as a successful save, so the request count and the
        // unchanged supplier are what tell them apart.
        QTest::mouseClick(p.find<AppButton>(editor::cancelButton), Qt::LeftButton);
        QCOMPARE(p.visited, QStringList{editor::listLocation});
        QCOMPARE(p.supplierWrites(), 0);
        QCOMPARE(*p.f.supplier("Contoso Electronics"), contoso);
    }

    void unknownSupplierSavesNothing() {
        SupplierPagesFixture p;
        QVERIFY(p.loaded());
        AddSupplierScreen* screen = p.editor(QStringLiteral("no-such-supplier"));
        // The suppliers are loaded and the id is not among them, so the page must report it
        // missing instead of waiting on.
        QVERIFY(!screen->isWaitingForSupplier());
        QCOMPARE(p.find<QLabel>(editor::prefix + "ActionText")->text(), editor::supplierMissing);
        // Fills in every text field, so that Save is not held back merely by an empty one.
        p.fillSupplier("Ghost Supplies");
        p.save();
        QCOMPARE(p.supplierWrites(), 0);
    }

    // After a switch to a store of another company nothing of the first one is written.
    void storeSwitchWritesNothingOfThePreviousStore() {
        SupplierPagesFixture p;
        QVERIFY(p.loaded() && p.paymentsLoaded());
        const Supplier northwind = *p.f.supplier("Northwind Supplies");
        AddSupplierScreen* edit = p.editor(northwind.id);
        p.type(editor::contactField, "Someone Else");
        // Keeps the new store's suppliers on their way while the editor of the old store is saved.
        p.f.server.addFault("GET", supplierPaths, StandInFault::delay(300));
        p.f.grantFor(p.f.container, northCompany, northStore);
        p.save();
        QVERIFY(p.saved(edit));
        QVERIFY(p.toast().startsWith(QStringLiteral("The store was changed: nothing was saved.")));
        QCOMPARE(p.supplierWrites(), 0);

        // Back to the first store, and its load must have ended before the next part, or the list
        // would start from the wrong state.
        p.f.grantFor(p.f.container, centralCompany, centralStore);
        QTRY_VERIFY(!p.f.procurement().isLoadingSuppliers);
        auto* list = p.show(new SuppliersScreen(p.f.container));
        // The longer delay makes sure the list is still loading when the action runs. The refusal
        // is then shown at once, so it is compared without waiting.
        p.f.server.addFault("GET", supplierPaths, StandInFault::delay(1500));
        p.f.grantFor(p.f.container, northCompany, northStore);
        list->runAction(northwind, SupplierAction::Block);
        QCOMPARE(p.toast(), listing::waitForReload);
        QCOMPARE(p.supplierWrites(), 0);
        QTRY_VERIFY(!p.f.procurement().isLoadingSuppliers);
        // First the new store's supplier must be there, then the old one gone; the absence alone
        // would also hold for an empty list.
        QTRY_VERIFY(p.f.supplier("Tailspin Distribution").has_value());
        QVERIFY(!p.f.supplier("Northwind Supplies"));

        p.f.grantFor(p.f.container, centralCompany, centralStore);
        QTRY_VERIFY(!p.f.procurement().isLoadingSuppliers);
        auto* screen = p.show(new SupplierPaymentsScreen(p.f.container));
        QTRY_VERIFY(!p.payments().isLoading);
        screen->recordPayment();
        // The switch may destroy the dialog, and the guarded pointer then turns null. Both a
        // destroyed and a finished dialog are accepted below.
        QPointer<FieldDialog> dialog = screen->openDialog();
        QVERIFY(dialog);
        p.f.grantFor(p.f.container, northCompany, northStore);
        QVERIFY(!dialog || dialog->isFinished());
        // Only the end of loading is waited for: this store has no bills, so paymentsLoaded()
        // would run into its timeout.
        QTRY_VERIFY(!p.payments().isLoading);
        QCOMPARE(p.payments().bills.size(), 0);
        QCOMPARE(p.f.requestCount("POST", SupplierPaymentNotifier::paymentsPath), 0);
    }

    // A bill for a sent order, submitted, approved and paid through the page.
    // Also with the tables the shell made ahead while idle: the page that takes them acts on
    // its own bills.
    void billCreatedSubmittedApprovedAndPaid_data() {
        QTest::addColumn<bool>("madeAhead");
        QTest::newRow("tables of its own") << false;
        QTest::newRow("tables made ahead") << true;
    }
    void billCreatedSubmittedApprovedAndPaid() {
        QFETCH(bool, madeAhead);
        SupplierPagesFixture p;
        QVERIFY(p.loaded() && p.paymentsLoaded());
        // None left by an earlier page's idle.
        delete SpareTable<SupplierBill>::take({}, nullptr);
        delete SpareTable<SupplierPayment>::take({}, nullptr);
        if (madeAhead) {
            // Registers the page's warm-up and runs the steps by hand, so the test need not wait
            // for the application to be idle.
            SupplierPaymentsScreen::addShellWarmUp();
            for (const auto& step : pageKitWarmUpSteps())
                step();
        }
        // Tables made ahead have no parent and count as top-level widgets. The page takes both,
        // the bills and the payments table, so the number drops by 2; with tables of its own it
        // stays the same. Counting after the warm-up keeps other widgets it may have made out of
        // the difference.
        const qsizetype windows = QApplication::topLevelWidgets().size();
        auto* screen = p.show(new SupplierPaymentsScreen(p.f.container));
        QCOMPARE(QApplication::topLevelWidgets().size(), windows - (madeAhead ? 2 : 0));
        const PurchaseOrder order = *p.f.order("PO-2026-0044");

        screen->newBill();
        FieldDialog* dialog = screen->openDialog();
        QVERIFY(dialog);
        auto* orders = dialog->findChild<AppComboBox*>(bills::orderBox);
        // Choosing the order is what fills in the subtotal, which is checked before anything else
        // is typed.
        orders->setCurrentIndex(orders->findText(order.orderNumber));
        QCOMPARE(dialog->findChild<QLineEdit*>(bills::subtotalField)->text(),
                 order.totalAmount().centsText());
        p.typeInDialog(dialog, bills::invoiceField, "  CT-2026-5001 ");
        p.typeInDialog(dialog, bills::taxField, "abc"); // counts as no tax
        p.typeInDialog(dialog, bills::freightField, "12.5");
        dialog->confirm();
        QTRY_COMPARE(p.toast(), bills::billCreated);
        const SupplierBill created = *p.bill("CT-2026-5001");
        QCOMPARE(created.status, QStringLiteral("draft"));
        QCOMPARE(created.supplierId, order.supplierId);
        // The freight of 12.5 is 1250 cents, and the unreadable tax adds nothing, so the total is
        // the order's amount rounded to cents plus 12.50.
        QVERIFY(Money::fromDouble(created.totalAmount) ==
                order.totalAmount().roundedToCents() + Money::fromCents(1250));
        QCOMPARE(p.f.lastBody("POST", SupplierPaymentNotifier::billsPath).at("taxAmount"),
                 standin::Json("0.0"));

        // The same button carries the bill on by one step per press: from draft to pending
        // approval, then to approved. Only then is a payment recorded.
        QVERIFY(p.pressBillAction(screen, "CT-2026-5001"));
        QTRY_COMPARE(p.bill("CT-2026-5001")->status, QStringLiteral("pending_approval"));
        QTRY_VERIFY(p.pressBillAction(screen, "CT-2026-5001"));
        QTRY_COMPARE(p.bill("CT-2026-5001")->status, QStringLiteral("approved"));

        screen->recordPayment();
        dialog = screen->openDialog();
        QVERIFY(dialog);
        auto* choice = dialog->findChild<AppComboBox*>(bills::billBox);
        const QString entry = bills::billEntry.arg(created.billNumber, "USD",
                                                   QString::number(created.totalAmount, 'f', 2));
        choice->setCurrentIndex(choice->findText(entry));
        // An entry that isn't found gives index -1, so this shows that the approved bill is on
        // offer under its number, currency and total.
        QVERIFY(choice->currentIndex() >= 0);
        auto* amount = dialog->findChild<QLineEdit*>(bills::amountField);
        // The amount starts as the full total, since nothing has been paid yet.
        QCOMPARE(amount->text(), QString::number(created.totalAmount, 'f', 2));
        p.typeInDialog(dialog, bills::amountField, "999999");
        QCOMPARE(p.fieldError(dialog, bills::amountField),
                 bills::amountBeyondOwed.arg(QString::number(created.totalAmount, 'f', 2)));
        p.typeInDialog(dialog, bills::amountField, "0");
        QCOMPARE(p.fieldError(dialog, bills::amountField), bills::amountAboveZero);
        // Confirmed while the amount is still 0: the field error must keep the request from being
        // sent.
        dialog->confirm();
        QCOMPARE(p.f.requestCount("POST", SupplierPaymentNotifier::paymentsPath), 0);
        p.typeInDialog(dialog, bills::amountField, "100");
        p.typeInDialog(dialog, bills::referenceField, "TRX-5001");
        dialog->confirm();
        QTRY_COMPARE(p.toast(), bills::paymentRecorded);
        QCOMPARE(p.f.requestCount("POST", SupplierPaymentNotifier::paymentsPath), 1);
        // Paying 100 leaves part of the total open, so the bill becomes partially paid and not
        // paid.
        QCOMPARE(p.bill("CT-2026-5001")->paidAmount, 100.0);
        QCOMPARE(p.bill("CT-2026-5001")->status, QStringLiteral("partially_paid"));
        const standin::Json paid = p.f.lastBody("POST", SupplierPaymentNotifier::paymentsPath);
        // No method was chosen in the dialog, so this is the one it starts with.
        QCOMPARE(paid.at("method"), standin::Json("Bank Transfer"));
        QCOMPARE(paid.at("reference"), standin::Json("TRX-5001"));
    }

    // The service refuses: the dialog stays with what was typed and says why.
    void refusedPaymentStaysInTheDialog() {
        SupplierPagesFixture p;
        QVERIFY(p.loaded() && p.paymentsLoaded());
        auto* screen = p.show(new SupplierPaymentsScreen(p.f.container));
        // A copy, because payments() returns a reference that would follow later changes and make
        // the comparison below meaningless.
        const SupplierPaymentState before = p.payments();
        // The message inside the error body is what the dialog must show, joined to the page's own
        // failure text.
        p.f.server.addFault(
            "POST", SupplierPaymentNotifier::paymentsPath,
            StandInFault::status(
                409,
                standin::Json{{"error", {{"code", "OVERPAYMENT"}, {"message", "Too much."}}}}));
        screen->recordPayment();
        FieldDialog* dialog = screen->openDialog();
        QVERIFY(dialog);
        // Only the reference is typed; the bill and the amount stay as the dialog proposes them.
        p.typeInDialog(dialog, bills::referenceField, "TRX-9");
        dialog->confirm();
        // Pressed again while the first request runs: one request in the log shows that it was
        // ignored.
        dialog->confirm();
        QTRY_VERIFY(!dialog->isBusy());
        QCOMPARE(dialog->failureLabel()->text(),
                 bills::failedBecause.arg(bills::paymentFailed, "Too much."));
        QVERIFY(!dialog->isFinished());
        QCOMPARE(dialog->findChild<QLineEdit*>(bills::referenceField)->text(),
                 QStringLiteral("TRX-9"));
        QCOMPARE(p.f.requestCount("POST", SupplierPaymentNotifier::paymentsPath), 1);
        QCOMPARE(p.payments(), before);
        QVERIFY(p.toast() != bills::paymentRecorded);
    }
};

// The pages are widgets, so this test needs a full QApplication.
QTEST_MAIN(TestSupplierPages)
#include "TestSupplierPages.moc"
