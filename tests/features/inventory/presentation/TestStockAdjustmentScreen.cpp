/*
 * Drives the stock adjustment screen through its widgets and checks the table, the pager, the
 * dialog and what becomes of a filed adjustment. The display tests put fixed catalog and inventory
 * states into a container of their own and open the page on it. The filing tests sign in against a
 * test server, wait for the lists to load, fill in the dialog and then look at the message shown,
 * the requests received and the queued commands. AdjustmentPageDriver does the finding and
 * clicking for both kinds, and AdjustmentFixture joins it to a signed-in session. The fixture has
 * to be ready before anything is filed, because products and warehouses are chosen by their place
 * in the loaded lists.
 */
#include "StockTestSupport.h"

#include "core/offline/ContinuityTestSupport.h"
#include "core/offline/presentation/ContinuityBody.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "features/catalog/HeldCatalogStates.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentScreen.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentTexts.h"
#include "features/warehouse/data/WarehouseNotifier.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace text = kiv::stockadjustment::text;
namespace name = kiv::stockadjustment::name;

namespace {

// The page in a window; find and drive its widgets by name.
struct AdjustmentPageDriver {
    QWidget window;
    // Null until open, or a test that builds the page itself, sets it. With open the window is its
    // parent and deletes it.
    StockAdjustmentScreen* page = nullptr;

    void open(state::ProviderContainer& container, QWidget* wrap = nullptr) {
        window.resize(1440, 900);
        page = new StockAdjustmentScreen(container, &window);
        // The page is not in a layout here, so it has to be given the window's size itself.
        page->resize(window.size());
        if (wrap)
            wrap->resize(window.size());
        window.show();
    }
    // Searches all descendants of the window, so it reaches the fields of an open dialog too.
    // Gives null when no widget has that name and type.
    template <class T> T* find(const QString& objectName) {
        return window.findChild<T*>(objectName);
    }
    // Empty when there is no host or no message showing, so a comparison fails with a readable
    // text instead of following a null pointer.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    FieldDialog* dialog() { return find<FieldDialog>(name::dialog); }
    AppButton* newAdjustment() { return find<AppButton>(name::newAdjustment); }
    // Opens the dialog with the button, types the amount and the reason and presses
    // "Adjust Stock".
    void file(const QString& amount, const QString& reason, int product = 0, int warehouse = 0) {
        QTest::mouseClick(newAdjustment(), Qt::LeftButton);
        // A failure here returns from this function alone; the calling test runs on, already
        // marked as failed.
        QVERIFY(dialog());
        // Places in the dialog's lists, not ids. The defaults take the first entry of each; the
        // fixture's productIndex and warehouseIndex turn an id into a place.
        find<QComboBox>(name::product)->setCurrentIndex(product);
        find<QComboBox>(name::warehouse)->setCurrentIndex(warehouse);
        // Sent key by key, so the field handles its edits as it does when a user types.
        QTest::keyClicks(find<QLineEdit>(name::amount), amount);
        QTest::keyClicks(find<QLineEdit>(name::reason), reason);
        // The press only starts a filing. Callers that expect an answer from the server have to
        // wait for the dialog to close or for its failure text.
        QTest::mouseClick(find<AppButton>(name::adjust), Qt::LeftButton);
    }
    // Empty both when the dialog is gone and when its failure label is hidden, so it can be polled
    // while an answer is still on its way.
    QString failure() {
        return dialog() && dialog()->failureLabel()->isVisible() ? dialog()->failureLabel()->text()
                                                                 : QString();
    }
};

Product productOf(const QString& id, const QString& nameText, const QString& sku) {
    Product p;
    p.id = id;
    p.name = nameText;
    p.sku = sku;
    return p;
}

// The name is made to differ from the code ("CDC warehouse" for "CDC"), so a test can tell which
// of the two a cell shows.
WarehouseLocation warehouseOf(const QString& id, const QString& code) {
    WarehouseLocation w;
    w.id = id;
    w.name = code + QStringLiteral(" warehouse");
    w.code = code;
    return w;
}

StockMovement movementOf(const QString& type, std::optional<QString> from,
                         std::optional<QString> to, double quantity,
                         const QString& productId = QStringLiteral("p-1")) {
    StockMovement m;
    // The id comes from the quantity (4.6 gives "m-4.6"), so movements put in one list need
    // different quantities to have different ids.
    m.id = QStringLiteral("m-%1").arg(quantity);
    m.productId = productId;
    m.fromWarehouseId = std::move(from);
    m.toWarehouseId = std::move(to);
    m.quantity = quantity;
    m.type = type;
    // Half an hour before midnight UTC: converted to a time zone an hour or more to the east, the
    // date would become the 8th, while the table is expected to show the 7th.
    m.occurredAt = QDateTime(QDate(2026, 3, 7), QTime(23, 30), Qt::UTC);
    m.note = QStringLiteral("Damaged in transit");
    m.reference = QStringLiteral("MAN-1");
    return m;
}

// The text the cell of row and column shows.
QString cellText(QAbstractItemModel* model, int row, int column) {
    return model->index(row, column).data(Qt::DisplayRole).toString();
}

// Signed in to Central Store with an offline authorization; the page open once the catalog,
// the warehouses and the stock have loaded.
struct AdjustmentFixture : ContinuityFixture {
    // Destroyed before the container, which belongs to the base class, so the page never outlives
    // the state it reads.
    AdjustmentPageDriver p;
    // False when the lists did not load within 20 seconds. Each test checks it first, because a
    // failed wait in the constructor does not end the test.
    bool ready = false;

    AdjustmentFixture() {
        signIn();
        startContinuity();
        p.open(container);
        ready = QTest::qWaitFor(
            [this] {
                // Filled lists are not enough: the loading flags must be down too, so that no load
                // is still under way when a test looks up places in the lists.
                return !container.read(catalogProvider).products.isEmpty() &&
                       !container.read(inventoryProvider).warehouses.isEmpty() &&
                       !container.read(inventoryProvider).stockLevels.isEmpty() &&
                       !container.read(catalogProvider).isLoading &&
                       !container.read(inventoryProvider).isLoading;
            },
            20000);
    }
    // The index of the product with that id in the dialog's list (the catalog's order).
    int productIndex(const QString& id) {
        const QList<Product>& products = container.read(catalogProvider).products;
        for (int i = 0; i < products.size(); ++i)
            if (products[i].id == id)
                return i;
        // No product has that id. A combo box given -1 has no selection, so the dialog would be
        // filled in without a product.
        return -1;
    }
    // The place of a warehouse in the inventory's list, found as for products, with -1 when the id
    // is not there.
    int warehouseIndex(const QString& id) {
        const QList<WarehouseLocation>& warehouses = container.read(inventoryProvider).warehouses;
        for (int i = 0; i < warehouses.size(); ++i)
            if (warehouses[i].id == id)
                return i;
        return -1;
    }
    // Counts what reached the server, so an amount refused within the dialog leaves it unchanged.
    int filings() { return int(requestsTo(ApprovalRepository::requestsPath).size()); }
};

} // namespace

// Each test builds its own container or fixture, so none depends on the order in which the tests
// run.
class TestStockAdjustmentScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // There is no row with both lists filled: the test gets there itself when it fills them in its
    // second half.
    void buttonFollowsTheLists_data() {
        QTest::addColumn<bool>("products");
        QTest::addColumn<bool>("warehouses");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("neither") << false << false << text::needProductAndWarehouse;
        QTest::newRow("no products") << false << true << text::needProduct;
        QTest::newRow("no warehouses") << true << false << text::needWarehouse;
    }
    // Disabled with its reason while a list is empty; enabled once the list arrives.
    void buttonFollowsTheLists() {
        QFETCH(bool, products);
        QFETCH(bool, warehouses);
        QFETCH(QString, tooltip);
        state::ProviderContainer container;
        // Comes before the first holdCatalog and holdInventory and before the page opens, here and
        // in the other tests with held states.
        holdCatalogStates(container);
        CatalogState catalog;
        if (products)
            catalog.products = {productOf("p-1", "Cable", "CAB-1")};
        holdCatalog(container, catalog);
        InventoryState inventory;
        if (warehouses)
            inventory.warehouses = {warehouseOf("w-1", "CDC")};
        holdInventory(container, inventory);
        AdjustmentPageDriver p;
        p.open(container);
        QVERIFY(!p.newAdjustment()->isEnabled());
        QCOMPARE(p.newAdjustment()->toolTip(), tooltip);
        // With no movements held, the page shows its empty text and no pager, whatever the
        // button's state.
        QCOMPARE(p.find<QLabel>(name::empty)->text(), text::empty);
        QVERIFY(p.find<QLabel>(name::empty)->isVisible());
        QVERIFY(!p.find<TablePagination>(name::pager)->isVisible());

        catalog.products = {productOf("p-1", "Cable", "CAB-1")};
        holdCatalog(container, catalog);
        inventory.warehouses = {warehouseOf("w-1", "CDC")};
        holdInventory(container, inventory);
        // Checked without waiting: the page has to follow a changed state at once, and the old
        // reason must leave the tooltip.
        QVERIFY(p.newAdjustment()->isEnabled());
        QCOMPARE(p.newAdjustment()->toolTip(), QString());
    }

    // Only manual adjustments, with the fallbacks of the lists; the model passes the checker.
    void rowsAndFallbacks() {
        state::ProviderContainer container;
        holdCatalogStates(container);
        holdCatalog(container, CatalogState{.products = {productOf("p-1", "Cable", "CAB-1")}});
        InventoryState inventory;
        inventory.warehouses = {warehouseOf("w-1", "CDC")};
        const QString manual = QStringLiteral("Manual Adjustment");
        // The Transfer and the Procurement are filtered out, so table rows 0 to 3 are entries 0,
        // 2, 3 and 4 of this list.
        inventory.movements = {
            movementOf(manual, std::nullopt, QStringLiteral("w-1"), 4.6),
            movementOf(QStringLiteral("Transfer"), QStringLiteral("w-1"), QStringLiteral("w-2"), 9),
            movementOf(manual, QStringLiteral("w-1"), std::nullopt, 2, QStringLiteral("p-gone")),
            movementOf(manual, std::nullopt, std::nullopt, 3),
            movementOf(manual, std::nullopt, QStringLiteral("w-gone"), 1),
            movementOf(QStringLiteral("Procurement"), std::nullopt, QStringLiteral("w-1"), 7),
        };
        holdInventory(container, inventory);
        AdjustmentPageDriver p;
        p.open(container);
        auto* table = p.find<StickyResizableTable<StockMovement>>(name::table);
        QVERIFY(table);
        // Checks the model's consistency now and on its later signals, and reports any breach as a
        // failure of this test.
        QAbstractItemModelTester tester(table->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModel* model = table->model();
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->columnCount(), 6);
        const QStringList headers{text::dateColumn,      text::productColumn,
                                  text::warehouseColumn, text::referenceColumn,
                                  text::quantityColumn,  text::reasonColumn};
        for (int c = 0; c < 6; ++c)
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), headers[c]);
        QCOMPARE(cellText(model, 0, 0), QStringLiteral("2026-03-07"));
        QVERIFY(cellText(model, 0, 1).contains("Cable"));
        QVERIFY(cellText(model, 0, 1).contains("CAB-1"));
        QCOMPARE(cellText(model, 0, 2), QStringLiteral("CDC"));
        QCOMPARE(cellText(model, 0, 3), QStringLiteral("MAN-1"));
        // Only the destination is set, so the amount came in and has a plus sign; 4.6 is shown
        // rounded to a whole number.
        QCOMPARE(cellText(model, 0, 4), QStringLiteral("+5"));
        QCOMPARE(cellText(model, 0, 5), QStringLiteral("Damaged in transit"));
        QCOMPARE(cellText(model, 1, 1), text::unknownProduct);
        // This movement has no destination, so the warehouse shown is the one the stock left, and
        // the sign below is a minus.
        QCOMPARE(cellText(model, 1, 2), QStringLiteral("CDC"));
        QCOMPARE(cellText(model, 1, 4), QStringLiteral("-2"));
        QCOMPARE(cellText(model, 2, 2), text::noWarehouse);
        // With neither warehouse set the amount still shows a minus: a missing source is not
        // enough for a plus.
        QCOMPARE(cellText(model, 2, 4), QStringLiteral("-3"));
        // An id that is set but matches no warehouse reads as unknown, unlike row 2, which has no
        // id at all.
        QCOMPARE(cellText(model, 3, 2), text::unknownWarehouse);
        QVERIFY(p.find<TablePagination>(name::pager)->isVisible());
    }

    // Catalog and warehouses that never loaded (a failed load leaves their lists empty): the
    // adjustments held still show under the table's headings, with the lists' fallbacks.
    void rowsWithoutCatalogOrWarehouses() {
        state::ProviderContainer container;
        holdCatalogStates(container);
        holdCatalog(container, CatalogState{});
        InventoryState inventory;
        inventory.movements = {movementOf(QStringLiteral("Manual Adjustment"), std::nullopt,
                                          QStringLiteral("w-1"), 4)};
        holdInventory(container, inventory);
        AdjustmentPageDriver p;
        p.open(container);
        auto* table = p.find<StickyResizableTable<StockMovement>>(name::table);
        QVERIFY(table);
        QAbstractItemModel* model = table->model();
        // The row comes from the movements alone; the catalog and the warehouses only supply the
        // texts in its cells.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->columnCount(), 6);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), text::productColumn);
        QCOMPARE(cellText(model, 0, 1), text::unknownProduct);
        QCOMPARE(cellText(model, 0, 2), text::unknownWarehouse);
    }

    // A product changed in place in the catalog's list, as a saved edit is, reaches the
    // columns, which keep only names and SKUs and tell lists apart by buffer.
    void productChangedInPlaceIsShown() {
        state::ProviderContainer container;
        holdCatalogStates(container);
        holdCatalog(container, CatalogState{.products = {productOf("p-1", "Cable", "CAB-1")}});
        InventoryState inventory;
        inventory.warehouses = {warehouseOf("w-1", "CDC")};
        inventory.movements = {movementOf(QStringLiteral("Manual Adjustment"), std::nullopt,
                                          QStringLiteral("w-1"), 4.6)};
        holdInventory(container, inventory);
        AdjustmentPageDriver p;
        p.open(container);
        // Taken once and read again after the change, so the new SKU has to arrive in this same
        // model.
        QAbstractItemModel* model =
            p.find<StickyResizableTable<StockMovement>>(name::table)->model();
        QVERIFY(cellText(model, 0, 1).contains("CAB-1"));

        // The cast relies on holdCatalogStates having made the container's catalog notifier a
        // HeldCatalog.
        static_cast<HeldCatalog&>(catalogProvider.notifier(container))
            .change([](CatalogState& next) noexcept {
                // Writing through the index copies a QList's buffer only while it is shared.
                // Unshared, the SKU changes inside the same buffer, and a comparison by buffer
                // alone would see no difference.
                next.products[0].sku = QStringLiteral("CAB-2");
            });
        // Polled, so the columns may also refresh on a later turn of the event loop.
        QTRY_VERIFY(cellText(model, 0, 1).contains("CAB-2"));
    }

    void pagerMovesAndClamps() {
        state::ProviderContainer container;
        holdCatalogStates(container);
        holdCatalog(container, {});
        InventoryState inventory;
        // One more than fits on a page of ten, which gives a second page with a single row. The
        // running quantity also keeps the ids apart.
        for (int i = 0; i < 11; ++i)
            inventory.movements.append(
                movementOf(QStringLiteral("Manual Adjustment"), std::nullopt, std::nullopt, i));
        holdInventory(container, inventory);
        AdjustmentPageDriver p;
        p.open(container);
        auto* pager = p.find<TablePagination>(name::pager);
        QCOMPARE(pager->pageText(), QStringLiteral("Page 1 of 2"));
        // Emitted by hand in place of a click. The signal counts pages from 0 and the text from 1,
        // so 1 reads as "Page 2 of 2".
        Q_EMIT pager->pageChanged(1);
        QCOMPARE(p.page->shownPage().rows.size(), 1);
        QCOMPARE(pager->pageText(), QStringLiteral("Page 2 of 2"));
        // At 25 a page all eleven rows fit on the first page, so the second page shown until now
        // no longer exists.
        Q_EMIT pager->pageSizeChanged(25);
        QCOMPARE(pager->pageText(), QStringLiteral("Page 1 of 1"));
        QCOMPARE(p.page->shownPage().rows.size(), 11);
        // The list shrinks under the last page: the page falls back to the last one left.
        Q_EMIT pager->pageSizeChanged(10);
        Q_EMIT pager->pageChanged(1);
        // Three rows make one page, while the page last asked for is still the second.
        inventory.movements.resize(3);
        holdInventory(container, inventory);
        QCOMPARE(pager->pageText(), QStringLiteral("Page 1 of 1"));
        QCOMPARE(p.page->shownPage().rows.size(), 3);
    }

    void amountsThatAreNoAdjustment_data() {
        QTest::addColumn<QString>("amount");
        QTest::newRow("0") << "0";
        QTest::newRow("-0") << "-0";
        QTest::newRow("abc") << "abc";
        QTest::newRow("blanks pass the form and fail here") << "   ";
    }
    // No request; the dialog stays open with what was typed and says why.
    void amountsThatAreNoAdjustment() {
        QFETCH(QString, amount);
        AdjustmentFixture f;
        QVERIFY(f.ready);
        // Drops the requests made while loading, so the count below covers this press alone.
        f.server.clearRequests();
        f.p.file(amount, QStringLiteral("Recount"));
        // Compared without waiting, since the amount is refused during the press and no answer is
        // needed.
        QCOMPARE(f.p.failure(), text::nonZeroAmount);
        QVERIFY(f.p.dialog());
        QCOMPARE(f.p.find<QLineEdit>(name::amount)->text(), amount);
        QCOMPARE(f.filings(), 0);
    }

    // The press validates: empty fields say so under them, and nothing is filed.
    void emptyFieldsAreRequiredOnThePress() {
        AdjustmentFixture f;
        QVERIFY(f.ready);
        QTest::mouseClick(f.p.newAdjustment(), Qt::LeftButton);
        auto* adjust = f.p.find<AppButton>(name::adjust);
        // The label under a field is found by the field's own name with "Error" added.
        auto* amountError = f.p.find<QLabel>(name::amount + QStringLiteral("Error"));
        auto* reasonError = f.p.find<QLabel>(name::reason + QStringLiteral("Error"));
        // Empty fields do not disable the button; they are reported only when it is pressed, so
        // the labels start hidden.
        QVERIFY(adjust->isEnabled());
        QVERIFY(amountError->isHidden());
        QTest::mouseClick(adjust, Qt::LeftButton);
        QCOMPARE(amountError->text(), text::fieldRequired);
        QCOMPARE(reasonError->text(), text::fieldRequired);
        // Both fields are in error, and the focus goes to the first of them.
        QVERIFY(f.p.find<QLineEdit>(name::amount)->hasFocus());
        // Typing in one field clears that field's error and leaves the other's standing.
        QTest::keyClicks(f.p.find<QLineEdit>(name::amount), "5");
        QVERIFY(amountError->isHidden());
        QCOMPARE(reasonError->text(), text::fieldRequired);
        QTest::keyClicks(f.p.find<QLineEdit>(name::reason), " ");
        QVERIFY(reasonError->isHidden()); // a reason of blanks passes, as typed
        // After the first press the fields are checked on every edit, so emptying one brings its
        // error back without another press.
        f.p.find<QLineEdit>(name::amount)->clear();
        QCOMPARE(amountError->text(), text::fieldRequired);
        QTest::mouseClick(f.p.find<AppButton>(name::cancel), Qt::LeftButton);
        // The dialog can be found until it is destroyed, which may come after the click has
        // returned, so this waits.
        QTRY_VERIFY(!f.p.dialog());
        QCOMPARE(f.filings(), 0);
    }

    void approvalFiled_data() {
        QTest::addColumn<QString>("amount");
        // The quantity as it is filed, in text: a whole number gains a decimal, so -3 is sent as
        // "-3.0" and 2.5 stays "2.5".
        QTest::addColumn<QString>("delta");
        QTest::newRow("2.5") << "2.5"
                             << "2.5";
        QTest::newRow("-3") << "-3"
                            << "-3.0";
    }
    // Approvals answering: the request is filed, the dialog closes with the first outcome,
    // and no stock has changed.
    void approvalFiled() {
        QFETCH(QString, amount);
        QFETCH(QString, delta);
        AdjustmentFixture f;
        QVERIFY(f.ready);
        // Read before filing and compared at the end: the request only asks for approval, so the
        // stock on hand must stay the same.
        const double before = onHandAt(f, cableVariant, aisleA);
        f.p.file(amount, QStringLiteral("  Shelf recount "), f.productIndex(cableProduct),
                 f.warehouseIndex(centralWarehouse));
        QTRY_VERIFY_WITH_TIMEOUT(!f.p.dialog(), 10000);
        QCOMPARE(f.p.toast(), text::submitted);
        // Also makes sure that there is a request for last() to return on the next line.
        QCOMPARE(f.filings(), 1);
        const Json filing = *f.requestsTo(ApprovalRepository::requestsPath).last().json();
        QCOMPARE(toQString(filing["proposal"]["quantity_delta"]), delta);
        // The blanks around the reason are filed as typed, not trimmed.
        QCOMPARE(toQString(filing["reason"]), QStringLiteral("  Shelf recount "));
        QVERIFY(toQString(filing["proposal"]["reference"]).startsWith("MAN-"));
        bool digits = false;
        // Skips the four characters of "MAN-". Only the flag matters: it stays false if the rest
        // is empty or is not a whole number.
        toQString(filing["proposal"]["reference"]).mid(4).toLongLong(&digits);
        QVERIFY(digits);
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before);
        // The server answered, so nothing may be left in the queue to be sent a second time.
        QVERIFY(f.state().commands.isEmpty());
    }

    // Approvals unreachable: an "adjustment_draft" is queued, the banner counts it and a
    // replay sends it. A filing whose connection was lost after sending may have been made, and
    // the page does not say it was not.
    void draftQueuedWhenUnreachable_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        QTest::newRow("answer lost") << true << text::draftQueuedUnconfirmed;
        QTest::newRow("not sent") << false << text::draftQueued;
    }
    void draftQueuedWhenUnreachable() {
        QFETCH(bool, sent);
        QFETCH(QString, message);
        // Uses the plain fixture and not AdjustmentFixture, because the page has to sit inside a
        // ContinuityBody, whose banner is checked below.
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        AdjustmentPageDriver p;
        p.window.resize(1440, 900);
        auto* body = new ContinuityBody(f.container, new QWidget, &p.window);
        // Made without a parent and handed to the body, which brings it under the window, where
        // the driver looks for its widgets.
        p.page = new StockAdjustmentScreen(f.container, nullptr);
        body->setPage(p.page);
        body->resize(p.window.size());
        p.window.show();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !f.container.read(inventoryProvider).stockLevels.isEmpty() &&
                       !f.container.read(catalogProvider).products.isEmpty() &&
                       !f.container.read(inventoryProvider).warehouses.isEmpty();
            },
            20000));
        // In the first case the server is reached but drops the connection on the approvals path;
        // in the second no connection is made at all.
        if (sent)
            f.server.addFault("POST", ApprovalRepository::requestsPath,
                              StandInFault::drop().persistent());
        else
            f.refuseConnections();
        // A positive amount, so the check against taking more than is on hand cannot refuse it
        // before it is sent.
        p.file(QStringLiteral("4"), QStringLiteral("Found behind the rack"));
        QTRY_VERIFY_WITH_TIMEOUT(!p.dialog(), 20000);
        // Both cases queue the same draft; only the message differs, as a lost answer leaves open
        // whether the filing was made.
        QCOMPARE(p.toast(), message);
        QCOMPARE(f.state().commands.size(), 1);
        QCOMPARE(f.state().commands.first().commandType, QStringLiteral("adjustment_draft"));
        QCOMPARE(f.state().pending(), 1);
        QTRY_VERIFY(p.find<QLabel>(QStringLiteral("continuityTitle"))->isVisible());
        QVERIFY(p.find<QLabel>(QStringLiteral("continuityTitle"))->text().contains("1"));

        // Undoes both kinds of failure, whichever this row used, so that the retry can get
        // through.
        f.server.clearFaults();
        f.acceptConnections();
        QTest::mouseClick(p.find<QWidget>(QStringLiteral("continuityRetry")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.replayRequests() == 1, 10000);
        const Json replay = *f.requestsTo(ContinuityNotifier::replayPath).last().json();
        // Looks through the whole request as text, so the test does not depend on where the draft
        // sits within it.
        QVERIFY(QString::fromStdString(replay.dump()).contains("adjustment_draft"));
        QVERIFY(QString::fromStdString(replay.dump()).contains("Found behind the rack"));
    }

    // A refusal keeps the dialog open with the inputs and the refusal's sentence.
    void refusalKeepsTheDialog_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("serviceRefuses");
        QTest::addColumn<QString>("message");
        // Far more than is in stock, so the inventory's own negative stock message is expected and
        // the server has no fault set.
        QTest::newRow("more than on hand")
            << "-100000" << false << InventoryNotifier::negativeStockMessage;
        // The sentence the server sends with its 403 has to appear in the dialog word for word.
        QTest::newRow("the service refuses") << "3" << true << "Adjustments are frozen.";
    }
    void refusalKeepsTheDialog() {
        QFETCH(QString, amount);
        QFETCH(bool, serviceRefuses);
        QFETCH(QString, message);
        AdjustmentFixture f;
        QVERIFY(f.ready);
        if (serviceRefuses)
            f.server.addFault(
                "POST", ApprovalRepository::requestsPath,
                StandInFault::status(403, standin::errorBody("FROZEN", "Adjustments are frozen.")));
        f.p.file(amount, QStringLiteral("Recount"), f.productIndex(cableProduct),
                 f.warehouseIndex(centralWarehouse));
        // The failure text is empty until the refusal arrives, so it is polled until it matches.
        QTRY_COMPARE_WITH_TIMEOUT(f.p.failure(), message, 10000);
        QVERIFY(f.p.dialog());
        QCOMPARE(f.p.find<QLineEdit>(name::reason)->text(), QStringLiteral("Recount"));
        // The button has to be usable after a refusal, so the user can correct the inputs and
        // press again.
        QVERIFY(f.p.find<AppButton>(name::adjust)->isEnabled());
    }
};

// Runs on a QApplication, which the widgets, the focus checks and the simulated clicks need.
QTEST_MAIN(TestStockAdjustmentScreen)
#include "TestStockAdjustmentScreen.moc"
