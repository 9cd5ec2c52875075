#include "HeldProcurementStates.h"
#include "core/offline/ContinuityTestSupport.h"

#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/theme/ThemeMode.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/FieldDialog.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/settings/data/PaymentTermsNotifier.h"
#include "features/settings/presentation/settings/PaymentTermList.h"
#include "features/settings/presentation/settings/PaymentTermModel.h"
#include "features/settings/presentation/settings/SettingsScreen.h"
#include "features/settings/presentation/settings/SettingsTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
namespace page_texts = kiv::settings_page;

namespace {

const QString settingsTermsPath = PaymentTermsNotifier::termsPath;

// Signed in to Central Store and the settings page shown with the terms loaded.
struct SettingsPage {
    // The held procurement states are installed before sign-in and before the page exists, so both
    // run with them from the start. Without them procurement stays unloaded, which
    // deleteWithoutLoadedSuppliersAsksTheService relies on.
    explicit SettingsPage(bool heldProcurement = false) {
        if (heldProcurement)
            holdProcurementStates(f.container);
        f.signIn();
        window.resize(1440, 900);
        page = new SettingsScreen(f.container, &window);
        page->resize(window.size());
        window.show();
    }
    // Runs the event loop until the provider holds at least one term and gives false after 20
    // seconds. It tells about the data, not the widget, so callers also wait for the list to
    // become visible.
    bool loaded() {
        return QTest::qWaitFor([this] { return !f.container.read(paymentTermsProvider).isEmpty(); },
                               20000);
    }
    // Gives an empty string when there is no host or no current message, so a comparison fails
    // with a readable text instead of a crash.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    std::optional<PaymentTerm> term(const QString& name) {
        for (const PaymentTerm& term : f.container.read(paymentTermsProvider)) {
            if (term.displayName == name)
                return term;
        }
        return std::nullopt;
    }
    // The position in the model's term list serves as the row for indexes and button rectangles. A
    // name that is not listed gives -1, which clickRowButton does not check, so the term must be
    // shown.
    int rowOf(const QString& name) {
        const QList<PaymentTerm>& terms = page->termList()->termModel()->terms();
        for (int row = 0; row < terms.size(); ++row) {
            if (terms[row].displayName == name)
                return row;
        }
        return -1;
    }
    // Clicks a row's edit or delete button where the list draws it.
    void clickRowButton(const QString& name, bool edit) {
        // Scrolling comes before the rectangle is read, because the click is in viewport
        // coordinates and scrolling moves the row.
        PaymentTermList* list = page->termList();
        const int row = rowOf(name);
        list->scrollTo(list->termModel()->index(row));
        const QRect button = edit ? list->editButtonRect(row) : list->deleteButtonRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
    }
    // Select all and Backspace remove what the dialog filled in, such as the 30 due days, so the
    // new text replaces it. The dialog must be open, as termDialog() is used without a check.
    void fill(const QString& field, const QString& text) {
        auto* edit = page->termDialog()->findChild<QLineEdit*>(field);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void confirm() { QTest::mouseClick(page->termDialog()->confirmButton(), Qt::LeftButton); }
    // Compares the start of the path, so a request whose path goes on after the terms path counts
    // too. Each match adds 1, since the bool is converted to a number.
    int requests(const QString& method, const QString& pathStart) const {
        int count = 0;
        for (const auto& request : f.server.requests())
            count += request.method == method && request.path.startsWith(pathStart);
        return count;
    }
    // Searches from the newest request back and stops at the first match. A missing request or a
    // body that cannot be read as JSON gives a default Json, so the at() calls in the tests then
    // fail.
    standin::Json lastBody(const QString& method) const {
        const auto& all = f.server.requests();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (it->method == method && it->path.startsWith(settingsTermsPath))
                return it->json().value_or(standin::Json());
        }
        return standin::Json();
    }

    // Declared before the window, so it is destroyed after it: the page is a child of the window
    // and goes while its container is still there.
    ContinuityFixture f;
    QWidget window;
    SettingsScreen* page = nullptr;
};

Supplier heldSupplier(const QString& id, const QString& termName) {
    Supplier supplier;
    supplier.id = id;
    supplier.name = id;
    supplier.defaultPaymentTerm = termName;
    return supplier;
}

} // namespace

class TestSettingsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initWidgetResources(); }

    void appearanceFollowsTheMode() {
        SettingsPage p;
        auto* dark = p.window.findChild<QRadioButton*>(page_texts::darkChoice);
        auto* light = p.window.findChild<QRadioButton*>(page_texts::lightChoice);
        QVERIFY(light->isChecked());
        QTest::mouseClick(dark, Qt::LeftButton);
        QCOMPARE(p.f.container.read(themeModeProvider), ThemeMode::Dark);
        // Here the mode is set without a click, which checks the other direction: the radio
        // buttons follow the provider.
        themeModeProvider.set(p.f.container, ThemeMode::Light);
        QVERIFY(light->isChecked() && !dark->isChecked());
        // The sync card's texts are fixed; its button only tells.
        p.f.server.clearRequests();
        QTest::mouseClick(p.window.findChild<AppButton*>(page_texts::reconcileButton),
                          Qt::LeftButton);
        QCOMPARE(p.toast(), page_texts::reconciling);
        QVERIFY(p.f.server.requests().isEmpty());
    }

    // Goes through one dialog three times: invalid input, a taken name, then a valid term. The
    // first two must end without a request, and the log is cleared once before them, so the single
    // POST at the end covers all three attempts.
    void addsATermAndRefusesInvalidOrTakenNames() {
        SettingsPage p;
        QVERIFY(p.loaded());
        QTRY_VERIFY(p.page->termList()->isVisible());
        QTest::mouseClick(p.window.findChild<AppButton*>(page_texts::addTermButton),
                          Qt::LeftButton);
        FieldDialog* dialog = p.page->termDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), page_texts::addTitle);
        QCOMPARE(dialog->findChild<QLineEdit*>(page_texts::dueField)->text(), QStringLiteral("30"));
        p.f.server.clearRequests();

        // Invalid input: nothing is sent, nothing is said, the dialog keeps what was typed.
        p.fill(page_texts::nameField, QStringLiteral("   "));
        p.fill(page_texts::codeField, QStringLiteral("NET90"));
        p.confirm();
        QTRY_VERIFY(!dialog->isBusy());
        // The same dialog object is still open, so the input was refused without closing and
        // reopening it.
        QCOMPARE(p.page->termDialog(), dialog);
        QVERIFY(!dialog->failureLabel()->isVisible());
        QVERIFY(p.f.server.requests().isEmpty());

        // A name another term has, ignoring case.
        p.fill(page_texts::nameField, QStringLiteral("NET 60"));
        p.confirm();
        QTRY_VERIFY(dialog->failureLabel()->isVisible());
        // Unlike the invalid input before, a taken name is answered with a visible text: NET 60
        // collides with the loaded Net 60.
        QCOMPARE(dialog->failureLabel()->text(), page_texts::notSaved);
        QVERIFY(p.f.server.requests().isEmpty());

        // The code is not typed again: NET90 from the first attempt is still in its field and
        // appears in the subtitle checked below.
        p.fill(page_texts::nameField, QStringLiteral("Net 90"));
        p.fill(page_texts::dueField, QStringLiteral(" 90 "));
        // The text is no number, so the term is saved without a discount and the body carries
        // null.
        p.fill(page_texts::discountField, QStringLiteral("abc"));
        p.confirm();
        // The second click comes while the first save is running and must not send another POST.
        p.confirm();
        QTRY_VERIFY_WITH_TIMEOUT(!p.page->termDialog(), 20000);
        QCOMPARE(p.requests("POST", settingsTermsPath), 1);
        const standin::Json body = p.lastBody(QStringLiteral("POST"));
        QCOMPARE(body.at("sortOrder").get<int>(), 100);
        QCOMPARE(body.at("isActive").get<bool>(), true);
        QCOMPARE(body.at("dueDays").get<int>(), 90);
        QVERIFY(body.at("discountPercent").is_null());
        QCOMPARE(p.toast(), QStringLiteral("Net 90 added."));
        // The new term stands last in the list, so its row is the size minus one.
        const QList<PaymentTerm>& shown = p.page->termList()->termModel()->terms();
        QCOMPARE(shown.last().displayName, QStringLiteral("Net 90"));
        QCOMPARE(p.page->termList()
                     ->termModel()
                     ->index(int(shown.size()) - 1)
                     .data(PaymentTermModel::SubtitleRole)
                     .toString(),
                 QStringLiteral("Due in 90 days • NET90"));

        // An unused term is deleted on the service.
        p.clickRowButton(QStringLiteral("Net 90"), false);
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QStringLiteral("Net 90 deleted."), 20000);
        QCOMPARE(p.requests("DELETE", settingsTermsPath), 1);
        QCOMPARE(p.rowOf(QStringLiteral("Net 90")), -1);
    }

    // Suppliers refer to a term by its name, so a rename has to change that name in the loaded
    // suppliers too. The match is exact: supplier a with Net 30 follows to Net 45, while b with
    // net 30 stays as it is.
    void renameCarriesToLoadedSuppliersByExactName() {
        SettingsPage p(true);
        holdProcurement(
            p.f.container,
            ProcurementState{.suppliers = {heldSupplier("a", "Net 30"), heldSupplier("b", "net 30"),
                                           heldSupplier("c", "Net 60")}});
        QVERIFY(p.loaded());
        QTRY_VERIFY(p.page->termList()->isVisible());
        // The tooltip is looked up at the centre of the edit button, the same point that
        // clickRowButton clicks.
        QCOMPARE(p.page->termList()->toolTipAt(
                     p.page->termList()->editButtonRect(p.rowOf("Net 15")).center()),
                 QStringLiteral("Edit Net 15"));
        p.clickRowButton(QStringLiteral("Net 30"), true);
        FieldDialog* dialog = p.page->termDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), page_texts::editTitle);
        p.fill(page_texts::nameField, QStringLiteral("Net 45"));
        p.confirm();
        QTRY_VERIFY_WITH_TIMEOUT(!p.page->termDialog(), 20000);
        QCOMPARE(p.toast(), QStringLiteral("Payment term updated to Net 45."));
        const standin::Json body = p.lastBody(QStringLiteral("PATCH"));
        // Neither value is in the dialog, so finding them in the request shows that the edit
        // started from the existing term.
        QCOMPARE(body.at("sortOrder").get<int>(), 30);
        QCOMPARE(body.at("isSystemDefault").get<bool>(), true);
        QStringList defaults;
        for (const Supplier& supplier : p.f.container.read(procurementProvider).suppliers)
            defaults << supplier.defaultPaymentTerm;
        QCOMPARE(defaults, (QStringList{"Net 45", "net 30", "Net 60"}));

        // A term a loaded supplier takes as default is not deleted, and nothing is sent.
        p.f.server.clearRequests();
        p.clickRowButton(QStringLiteral("Net 60"), false);
        // The message is compared at once, without waiting, because the refusal comes from the
        // loaded suppliers and not from an answer of the service.
        QCOMPARE(p.toast(), QStringLiteral("Net 60 is a supplier default and cannot be deleted."));
        QVERIFY(p.f.server.requests().isEmpty());
        QVERIFY(p.term(QStringLiteral("Net 60")));
    }

    // Editing an inactive term saves it inactive: the dialog has no such switch to change.
    void editKeepsAnInactiveTermInactive() {
        SettingsPage p;
        QVERIFY(p.loaded());
        // The term is changed directly in the service's data, under each company that has it, and
        // the page learns of it through the refresh that follows.
        for (auto& [company, terms] : p.f.server.state().workspace()["payment_terms"].items())
            for (standin::Json& term : terms)
                if (term.value("displayName", std::string()) == "Net 15")
                    term["isActive"] = false;
        runToEnd(paymentTermsProvider.notifier(p.f.container).refresh());
        // The optional is read without a check, so Net 15 has to be among the loaded terms.
        QVERIFY(!p.term(QStringLiteral("Net 15"))->isActive);
        QTRY_VERIFY(p.page->termList()->isVisible());
        p.clickRowButton(QStringLiteral("Net 15"), true);
        QVERIFY(p.page->termDialog());
        p.fill(page_texts::dueField, QStringLiteral("20"));
        p.confirm();
        QTRY_VERIFY_WITH_TIMEOUT(!p.page->termDialog(), 20000);
        const standin::Json body = p.lastBody(QStringLiteral("PATCH"));
        QCOMPARE(body.at("isActive").get<bool>(), false);
        QCOMPARE(body.at("dueDays").get<int>(), 20);
        // The saved term is checked in the container as well as in the request, so taking over the
        // service's answer must not make it active.
        QVERIFY(!p.term(QStringLiteral("Net 15"))->isActive);
    }

    // With no suppliers loaded the page cannot tell whether Net 60 is in use, so the request goes
    // out and the service refuses it. The row then has to stay.
    void deleteWithoutLoadedSuppliersAsksTheService() {
        SettingsPage p;
        QVERIFY(p.loaded());
        QTRY_VERIFY(p.page->termList()->isVisible());
        p.clickRowButton(QStringLiteral("Net 60"), false);
        p.clickRowButton(QStringLiteral("Net 60"), false); // busy: sent once
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), page_texts::notDeleted, 20000);
        QCOMPARE(p.requests("DELETE", settingsTermsPath), 1);
        // Deleting must not create the procurement provider just to look for suppliers.
        QVERIFY(!p.f.container.contains(procurementProvider));
        QVERIFY(p.rowOf(QStringLiteral("Net 60")) >= 0);
    }

    void loadFailureRowAndRetry() {
        SettingsPage p;
        QVERIFY(p.loaded());
        // The fault is persistent, so each GET of the terms is dropped until clearFaults, however
        // often the page asks.
        p.f.server.addFault("GET", settingsTermsPath, standin::StandInFault::drop().persistent());
        runToEnd(paymentTermsProvider.notifier(p.f.container).refresh());
        auto* failure = p.window.findChild<QWidget*>(page_texts::loadErrorRow);
        QTRY_VERIFY(failure->isVisible());
        QVERIFY(p.page->termList()->isVisible()); // the previous list stays below it
        p.f.server.clearFaults();
        QTest::mouseClick(p.window.findChild<QPushButton*>(page_texts::retryButton),
                          Qt::LeftButton);
        // The failure row has to be gone right after the click, with no waiting, while the list is
        // given time to settle.
        QVERIFY(!failure->isVisible());
        QTRY_VERIFY(p.page->termList()->isVisible());
        // A failed load and a retry must not be taken for an empty list, as there are still terms
        // to show.
        QVERIFY(!p.window.findChild<QWidget*>(page_texts::emptyRow)->isVisible());
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "TestSettingsScreen.moc"
