#include "ListPageDriver.h"
#include "StockTestSupport.h"

#include "core/offline/ContinuityTestSupport.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/StickyResizableTable.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/inventory/InventoryScreen.h"
#include "features/inventory/presentation/lowstock/LowStockScreen.h"
#include "features/inventory/presentation/lowstock/LowStockTexts.h"
#include "features/inventory/presentation/overview/StockOverviewScreen.h"
#include "features/inventory/presentation/stock/StockDialogTexts.h"
#include "features/inventory/presentation/stock/StockLevelColumns.h"
#include "features/inventory/presentation/stock/StockLevelsPanel.h"
#include "features/inventory/presentation/transfer/StockTransferScreen.h"
#include "features/inventory/presentation/transfer/StockTransferTexts.h"
#include "features/warehouse/data/WarehouseNotifier.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;
namespace dialogtext = kiv::stockdialog::text;
namespace dialogname = kiv::stockdialog::name;

namespace {

// Signed in to Central Store; a page of the given kind open once the catalog, the stock and
// the bins have loaded.
struct StockPagesFixture : ContinuityFixture {
    // As a member of the derived fixture, the window is destroyed before the base that holds the
    // container, so the pages, which are its children, go while the container they were built on
    // still exists.
    QWidget window;
    // Owned by the window through Qt parenting. Stays null in a test that builds its page without
    // open().
    QWidget* page = nullptr;
    // Holds the outcome of the wait in open(). A QVERIFY there would only return from open() and
    // let the test run on, so each test that calls open() checks this flag itself.
    bool ready = false;

    // Signs in before building the page, then runs the event loop until the data is there or 20
    // seconds have passed. Page needs a constructor taking the container and a parent widget.
    template <class Page> void open() {
        signIn();
        window.resize(1440, 900);
        page = new Page(container, &window);
        page->resize(window.size());
        window.show();
        ready = QTest::qWaitFor(
            [this] {
                // Both halves matter: lists with content could still be in the middle of a reload,
                // and a notifier that is not loading may simply not have started.
                return !container.read(catalogProvider).products.isEmpty() &&
                       !container.read(inventoryProvider).stockLevels.isEmpty() &&
                       !container.read(warehouseProvider).bins.isEmpty() &&
                       !container.read(catalogProvider).isLoading &&
                       !container.read(inventoryProvider).isLoading;
            },
            20000);
    }
    // Searches the whole tree under the window, so dialogs parented below the page are found too.
    // Returns null when nothing of that type has the name, and most callers use the result without
    // a check.
    template <class T = QWidget> T* find(const QString& objectName) {
        return window.findChild<T*>(objectName);
    }
    // Returns only a dialog that is still open. A finished one can remain in the object tree for a
    // while, so finding the object alone would not prove that it is open; null is how the tests
    // recognise a closed dialog.
    FieldDialog* dialog(const QString& objectName) {
        auto* found = find<FieldDialog>(objectName);
        return found && !found->isFinished() ? found : nullptr;
    }
    // Gives an empty string when there is no host or no current message, which lets a test assert
    // silence by comparing with QString().
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // The failure text as the user sees it: empty if the dialog is closed or its label is hidden,
    // even if the label still holds text.
    QString failure(const QString& dialogName) {
        FieldDialog* d = dialog(dialogName);
        return d && d->failureLabel()->isVisible() ? d->failureLabel()->text() : QString();
    }
    // Selects by the id stored as item data, not by the visible label. An id that is not in the
    // list gives index -1, which clears the selection, so the mistake shows up only in later
    // checks.
    void choose(const QString& combo, const QString& id) {
        auto* box = find<QComboBox>(combo);
        box->setCurrentIndex(box->findData(id));
    }
    int movementCount() { return int(movementsNow(*this).size()); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The fixture is a local in each one, so every data row starts from a fresh
// window and sign-in.
class TestStockPagesEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both warehouses change by the fraction sent, one movement is recorded, the page says
    // so and lists it rounded.
    void transferPagePostsTheTransfer() {
        StockPagesFixture f;
        f.open<StockTransferScreen>();
        QVERIFY(f.ready);
        const double source = onHandAt(f, cableVariant, aisleA);
        const double destination = onHandAt(f, cableVariant, backroomShelf);
        const int movements = f.movementCount();
        const int listed = static_cast<StockTransferScreen*>(f.page)->shownPage().total;
        // Drops the requests made while loading, so that the counts below cover only what the
        // dialog sends.
        f.server.clearRequests();

        QTest::mouseClick(f.find<AppButton>(stocktransfer::name::newTransfer), Qt::LeftButton);
        QVERIFY(f.dialog(dialogname::transferDialog));
        f.choose(dialogname::transferProduct, cableProduct);
        f.choose(dialogname::source, centralWarehouse);
        f.choose(dialogname::destination, backroomWarehouse);
        QTest::keyClicks(f.find<QLineEdit>(dialogname::quantity), "2.5");
        QTest::mouseClick(f.find<AppButton>(dialogname::transfer), Qt::LeftButton);
        // The dialog closing is the signal that the transfer went through; the toast, the request
        // and the stock are read only after it.
        QTRY_VERIFY_WITH_TIMEOUT(!f.dialog(dialogname::transferDialog), 10000);
        QCOMPARE(f.toast(), dialogtext::transferred);

        const auto sent = f.requestsTo(InventoryNotifier::transfersPath);
        QCOMPARE(sent.size(), 1);
        const Json body = *sent.first().json();
        QCOMPARE(toQString(body["quantity"]), QStringLiteral("2.5"));
        // Nothing was typed into the notes, so the default text must be sent in their place.
        QCOMPARE(toQString(body["notes"]), dialogtext::defaultNotes);
        QVERIFY(toQString(body["reference"]).startsWith(u"TR-"));
        // The exact fraction moves: the source loses 2.5 and the destination gains 2.5, whatever
        // rounding the table applies.
        QCOMPARE(onHandAt(f, cableVariant, aisleA), source - 2.5);
        QCOMPARE(onHandAt(f, cableVariant, backroomShelf), destination + 2.5);
        QCOMPARE(f.movementCount(), movements + 1);
        const Json newest = movementsNow(f).front();
        QCOMPARE(toQString(newest["from_warehouse_id"]), centralWarehouse);
        QCOMPARE(toQString(newest["to_warehouse_id"]), backroomWarehouse);

        // The list catches up on its own after the dialog has closed, so its total is polled. The
        // cell checks below rely on this wait to find the new movement in the top row.
        QTRY_COMPARE(static_cast<StockTransferScreen*>(f.page)->shownPage().total, listed + 1);
        ListPageDriver driver(f.page);
        QCOMPARE(driver.column(stocktransfer::name::table, 2).first(), QStringLiteral("CDC → DTB"));
        QCOMPARE(driver.column(stocktransfer::name::table, 4).first(), QStringLiteral("3 units"));
    }

    // Stock that failed to load classifies nothing: no product reads as out of stock, the
    // page shows the failure with "Retry", and Retry brings the groups.
    void lowStockAfterAFailedLoad() {
        // open() is not used here, because it waits for stock levels to arrive and the fault keeps
        // them away.
        StockPagesFixture f;
        f.signIn();
        // Queued before the page is built, so that the stock load behind it fails. Nothing removes
        // the fault later, yet Retry must succeed, so the test relies on one failed request using
        // it up.
        f.server.addFault("GET", InventoryNotifier::balancesPath,
                          StandInFault::status(503, standin::errorBody("DOWN", "Stock is down.")));
        f.window.resize(1440, 900);
        auto* page = new LowStockScreen(f.container, &f.window);
        page->resize(f.window.size());
        f.window.show();
        namespace ln = lowstock::name;
        QTRY_VERIFY_WITH_TIMEOUT(f.container.read(inventoryProvider).errorMessage.has_value(),
                                 10000);
        // The catalog has to be present for the checks below to mean anything: without products,
        // the out-of-stock group would be empty anyway.
        QTRY_VERIFY_WITH_TIMEOUT(!f.container.read(catalogProvider).products.isEmpty(), 10000);
        auto* strip = f.find<LoadErrorStrip>(ln::loadError);
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->error(), QStringLiteral("Stock is down."));
        QVERIFY(!f.find<QWidget>(ln::outHeading)->isVisible());
        QVERIFY(!f.find<QWidget>(ln::tiles)->isVisible());
        QVERIFY(!f.find<QWidget>(ln::healthy)->isVisible());
        QCOMPARE(page->groups().outOfStock.size(), 0);
        QTest::mouseClick(strip->retryButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!f.container.read(inventoryProvider).stockLevels.isEmpty(), 10000);
        // The same strip object is read before and after Retry, so the page must hide it rather
        // than delete it.
        QTRY_VERIFY(!strip->isVisible());
        QVERIFY(f.find<QWidget>(ln::tiles)->isVisible());
    }

    // A transfer that did not happen is reported at once, with the entries kept; the stock
    // reloads only after one that did.
    void refusedTransferKeepsTheEntries_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        // The number of transfer requests that should reach the service: 0 where the entries are
        // turned down before sending, 1 where the request goes out and fails.
        QTest::addColumn<int>("posts");
        QTest::newRow("the service refuses") << "refused"
                                             << "Transfers are frozen for the count." << 1;
        QTest::newRow("same warehouse, nothing sent")
            << "same warehouse" << InventoryNotifier::sameWarehouseMessage << 0;
        QTest::newRow("unreachable, reported before any reload")
            << "unreachable" << QStringLiteral("Unable to reach the inventory service.") << 1;
        QTest::newRow("stock level without variant or location, nothing sent")
            << "no ids" << InventoryNotifier::noSourceStockMessage << 0;
    }
    void refusedTransferKeepsTheEntries() {
        QFETCH(QString, how);
        QFETCH(QString, message);
        QFETCH(int, posts);
        StockPagesFixture f;
        f.open<StockTransferScreen>();
        QVERIFY(f.ready);
        // Faults are added only after the page has loaded, so they meet the transfer and not the
        // setup. The row's message serves both as the service's reply and as the text expected in
        // the dialog.
        if (how == "refused")
            f.server.addFault("POST", InventoryNotifier::transfersPath,
                              StandInFault::status(409, standin::errorBody("FROZEN", message)));
        if (how == "unreachable") {
            f.server.addFault("POST", InventoryNotifier::transfersPath, StandInFault::drop());
            // The reload that follows a transfer without an answer is slow: no one waits for it.
            f.server.addFault("GET", InventoryNotifier::balancesPath, StandInFault::delay(3000));
        }
        if (how == "no ids") {
            // The service lists the cable's stock without naming its variant or bin.
            f.server.route("GET", InventoryNotifier::balancesPath, [](const StandInRequest&) {
                // The quantity of 50 covers the 4 entered below, so a shortage cannot be the
                // reason for the refusal; only the missing ids can.
                return StandInReply::json(Json::array({{{"product_id", toStd(cableProduct)},
                                                        {"warehouse_id", toStd(centralWarehouse)},
                                                        {"product_variant_id", nullptr},
                                                        {"quantity", "50"}}}));
            });
            // Runs the refresh to its end, so the notifier already holds the level without ids
            // when the dialog opens.
            runToEnd(inventoryProvider.notifier(f.container).refresh());
        }
        // Must come after the refresh above, whose own balances request would otherwise break the
        // count of 0 expected at the end.
        f.server.clearRequests();
        static_cast<StockTransferScreen*>(f.page)->showTransferDialog();
        f.choose(dialogname::transferProduct, cableProduct);
        f.choose(dialogname::source, centralWarehouse);
        f.choose(dialogname::destination,
                 how == "same warehouse" ? centralWarehouse : backroomWarehouse);
        QTest::keyClicks(f.find<QLineEdit>(dialogname::quantity), "4");
        QTest::keyClicks(f.find<QLineEdit>(dialogname::notes), "Dock 4");
        QTest::mouseClick(f.find<AppButton>(dialogname::transfer), Qt::LeftButton);
        // The 2000 ms limit is shorter than the 3000 ms delay put on the reload, so a dialog that
        // waited for the reload before reporting would fail here.
        QTRY_COMPARE_WITH_TIMEOUT(f.failure(dialogname::transferDialog), message, 2000);
        QCOMPARE(f.find<QLineEdit>(dialogname::quantity)->text(), QStringLiteral("4"));
        QCOMPARE(f.find<QLineEdit>(dialogname::notes)->text(), QStringLiteral("Dock 4"));
        // The button has to be usable again, so that the user can correct the entries and resend.
        QVERIFY(f.find<AppButton>(dialogname::transfer)->isEnabled());
        QCOMPARE(f.requestsTo(InventoryNotifier::transfersPath).size(), posts);
        // Any transfer that was sent must name a variant. In the rows that expect 0 posts the loop
        // has nothing to check.
        for (const auto& sent : f.requestsTo(InventoryNotifier::transfersPath))
            QVERIFY(!toQString((*sent.json())["product_variant_id"]).isEmpty());
        // A refused transfer reloads nothing; one without an answer reloads on its own, and its
        // request may still be on the way to the stand-in when the failure shows.
        if (how == "unreachable")
            QTRY_COMPARE_WITH_TIMEOUT(f.requestsTo(InventoryNotifier::balancesPath).size(), 1,
                                      2000);
        else
            QCOMPARE(f.requestsTo(InventoryNotifier::balancesPath).size(), 0);
        QCOMPARE(f.toast(), QString());
    }

    void rowWritesCloseSilently_data() {
        QTest::addColumn<bool>("overview");
        QTest::addColumn<bool>("transfer");
        QTest::newRow("inventory adjustment") << false << false;
        QTest::newRow("inventory transfer") << false << true;
        QTest::newRow("overview adjustment") << true << false;
        QTest::newRow("overview transfer") << true << true;
    }
    // From the cable's row in the first warehouse: an adjustment is filed for approval and
    // moves nothing; a transfer moves stock to the first other warehouse. Neither says a word.
    void rowWritesCloseSilently() {
        QFETCH(bool, overview);
        QFETCH(bool, transfer);
        StockPagesFixture f;
        if (overview)
            f.open<StockOverviewScreen>();
        else
            f.open<InventoryScreen>();
        QVERIFY(f.ready);
        // Both screens contain the same panel type, so one lookup serves all four rows.
        const QList<StockLevel>& rows = f.page->findChild<StockLevelsPanel*>()->pageRows();
        int row = -1;
        // Stops at the first match. The index counts within the page of rows on show, which is
        // also how the driver addresses a row, so the cable must be on that page.
        for (int i = 0; i < rows.size() && row < 0; ++i)
            if (rows[i].productId == cableProduct && rows[i].warehouseId == centralWarehouse)
                row = i;
        QVERIFY(row >= 0);
        const double before = onHandAt(f, cableVariant, aisleA);
        const int movements = f.movementCount();
        f.server.clearRequests();
        ListPageDriver driver(f.page);
        QVERIFY(driver.chooseRowAction(stocklevels::name::rowMenu, row,
                                       transfer ? stocklevels::name::transferKey
                                                : stocklevels::name::adjustKey));
        const QString dialogName =
            transfer ? dialogname::transferDialog : dialogname::adjustmentDialog;
        QVERIFY(f.dialog(dialogName));
        // Only the amounts, and a reason for the adjustment, are entered. Product and warehouses
        // are left as the dialog fills them from the row, and the destination check below depends
        // on that.
        if (transfer) {
            QTest::keyClicks(f.find<QLineEdit>(dialogname::quantity), "1");
        } else {
            QTest::keyClicks(f.find<QLineEdit>(dialogname::amount), "2");
            QTest::keyClicks(f.find<QLineEdit>(dialogname::reason), "Recount");
        }
        QTest::mouseClick(f.find<AppButton>(transfer ? dialogname::transfer : dialogname::adjust),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!f.dialog(dialogName), 10000);
        QCOMPARE(f.toast(), QString());
        if (transfer) {
            QCOMPARE(onHandAt(f, cableVariant, aisleA), before - 1);
            QCOMPARE(f.movementCount(), movements + 1);
            QCOMPARE(toQString(movementsNow(f).front()["to_warehouse_id"]),
                     QStringLiteral("e1000000-0000-4000-8000-000000000002"));
        } else {
            QCOMPARE(f.requestsTo(ApprovalRepository::requestsPath).size(), 1);
            const Json filing = *f.requestsTo(ApprovalRepository::requestsPath).first().json();
            // The 2 typed as the amount is filed as a positive change, written "2.0".
            QCOMPARE(toQString(filing["proposal"]["quantity_delta"]), QStringLiteral("2.0"));
            QCOMPARE(onHandAt(f, cableVariant, aisleA), before);
            QCOMPARE(f.movementCount(), movements);
        }
    }

    // The dialog of the previous store cannot write after a switch.
    void storeSwitchClosesTheDialog() {
        StockPagesFixture f;
        f.open<StockOverviewScreen>();
        QVERIFY(f.ready);
        static_cast<StockOverviewScreen*>(f.page)->showTransferDialog(cableProduct,
                                                                      centralWarehouse);
        QVERIFY(f.dialog(dialogname::transferDialog));
        // Moves the session to another company and store while the dialog is open. The next check
        // does not wait, so the dialog must be finished by the time this call returns.
        f.grantFor(f.container, northCompany, northStore);
        QVERIFY(!f.dialog(dialogname::transferDialog));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestStockPagesEndToEnd)
#include "TestStockPagesEndToEnd.moc"
