#include "../../../core/widgets/DropDownTestSupport.h"
#include "CatalogTestSupport.h"
#include "HeldCatalogStates.h"
#include "IconInkTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/FilterDrawerButton.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/presentation/products/ProductDetailsDialog.h"
#include "features/catalog/presentation/products/ProductGridView.h"
#include "features/catalog/presentation/products/ProductsScreen.h"
#include "standin/StandInReply.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/FilterDrawerActionFooter.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;

// Lets the enum serve as a test data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(kiv::ProductStockFilter)

namespace {

// The tests rely on the pen starting as archived and the stapler as deleted.
const QString penId = QStringLiteral("a9100000-0000-4000-8000-000000000003");
const QString staplerId = QStringLiteral("a9100000-0000-4000-8000-000000000004");

// The page in a window of its own, signed in to the stand-in's small catalog.
struct PageFixture {
    // Declared before window and so destroyed after it: the page is built on this fixture's
    // container and must not outlive it.
    StandInFixture f;
    QWidget window;
    ProductsScreen* page = nullptr;
    QStringList visited;

    explicit PageFixture(bool smallCatalog = true) {
        // Comes before signing in, so that whatever is fetched afterwards is already the small
        // catalog.
        if (smallCatalog)
            useSmallCatalog(f);
        signInTo(f);
        // Navigation only records the location, so a test compares visited with the routes it
        // expects.
        pageNavigatorProvider.set(f.container,
                                  [this](const QString& location) { visited << location; });
        window.resize(1440, 900);
        page = new ProductsScreen(f.container, &window);
        page->resize(window.size());
        window.show();
    }

    // False when either wait times out. The second wait covers the catalog's own loading flag,
    // which has to be down before rows are read.
    bool loaded() {
        return waitForLoad(f) && QTest::qWaitFor([this] { return !catalogStateOf(f).isLoading; });
    }

    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    QStringList pageIds() const {
        QStringList ids;
        for (const Product& p : page->pageRows())
            ids << p.id;
        return ids;
    }
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // The reference points into the catalog's list, so a test that compares across a change takes
    // a copy first. An unknown id gives an empty product, and an empty id is how the tests see
    // that a product is gone.
    const Product& product(const QString& id) {
        for (const Product& p : catalogStateOf(f).products)
            if (p.id == id)
                return p;
        static const Product none;
        return none;
    }
};

// The page over catalog and stock states that the test replaces at will.
struct HeldPageFixture {
    StandInFixture f;
    QWidget window;
    ProductsScreen* page = nullptr;

    HeldPageFixture() {
        // The held states are in place before the page is built, so its first render already reads
        // them.
        holdCatalogStates(f.container);
        signInTo(f);
        window.resize(1440, 900);
        page = new ProductsScreen(f.container, &window);
        page->resize(window.size());
        window.show();
    }
    // Replaces the whole catalog state: everything but the products goes back to its default.
    void holdProducts(const QList<Product>& products) {
        CatalogState state;
        state.products = products;
        holdCatalog(f.container, std::move(state));
    }
    // Replaces the whole stock state with one level in one warehouse. Products other than
    // productId have no level at all and count as out of stock.
    void holdStock(const QString& productId, double quantity) {
        StockLevel level;
        level.productId = productId;
        level.warehouseId = "wh-1";
        level.quantity = quantity;
        InventoryState state;
        state.stockLevels = {level};
        holdInventory(f.container, std::move(state));
    }
    QStringList pageIds() const {
        QStringList ids;
        for (const Product& p : page->pageRows())
            ids << p.id;
        return ids;
    }
};

// The day decides the order, since the page lists the newest first: day 2 stands before day 1.
// With a low threshold of 5, the 10 units used below count as "In Stock".
Product heldProduct(const QString& id, const QString& name, const QString& sku, int day) {
    Product p;
    p.id = id;
    p.name = name;
    p.sku = sku;
    p.lowThreshold = 5;
    p.criticalThreshold = 2;
    p.createdAt = QDateTime(QDate(2026, 1, day), QTime(9, 0));
    return p;
}

} // namespace

// Each slot that needs the page builds its own fixture, so writes, faults and selections do not
// carry over from one test to the next.
class TestProductsScreen : public QObject {
    Q_OBJECT

private slots:
    void showsTheCatalogAndPassesTheModelChecker() {
        PageFixture p;
        QVERIFY(p.f.started);
        QVERIFY(p.loaded());
        // Newest first, deleted products included under "All Statuses".
        QCOMPARE(p.pageIds(), (QStringList{lampId, mugId, penId, staplerId}));
        auto* table = p.find<StickyResizableTable<Product>>("productsTable");
        QVERIFY(table);
        // Attached before the queries below, because it checks the model again whenever rows come
        // or go and reports a broken rule as a test failure.
        QAbstractItemModelTester tester(table->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(table->model()->rowCount(), 4);
        QCOMPARE(table->model()->columnCount(), 8);
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QString("Product"));
        p.page->setQuery("zzzz"); // the checker follows the rows going away
        p.page->setQuery(QString());
        QCOMPARE(table->model()->rowCount(), 4);
    }

    void loadErrorKeepsTheListAndRetryRecovers() {
        PageFixture p;
        QVERIFY(p.loaded());
        // The fault is persistent, so a repeated request fails as well until clearFaults() is
        // called.
        p.f.server.addFault(
            "GET", productsPath,
            standin::StandInFault::status(503, standin::errorBody("DOWN", "Catalog is down."))
                .persistent());
        runToEnd(catalogOf(p.f).refresh());
        auto* strip = p.find<LoadErrorStrip>("loadErrorStrip");
        QVERIFY(strip && strip->isVisible());
        QVERIFY(!strip->error().isEmpty());
        QCOMPARE(p.page->pageRows().size(), 4); // the previous list stays
        p.f.server.clearFaults();
        QTest::mouseClick(strip->retryButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !strip->isVisible(); }, 5000));
        QCOMPARE(p.page->pageRows().size(), 4);
    }

    void emptyResultShowsTheEmptyStateWithoutPager() {
        PageFixture p;
        QVERIFY(p.loaded());
        auto* search = p.find<QLineEdit>("productSearch");
        // The count is read right after the last key, so the page has to filter as the text
        // changes and not after a delay.
        QTest::keyClicks(search, "no such product");
        QCOMPARE(p.page->filteredCount(), 0);
        QVERIFY(p.find<QWidget>("emptyState")->isVisible());
        QVERIFY(!p.find<TablePagination>("productsPager")->isVisible());
        search->clear();
        QCOMPARE(p.page->filteredCount(), 4);
        QVERIFY(p.find<TablePagination>("productsPager")->isVisible());
    }

    void pagingKeepsTheSelectionAcrossPages() {
        PageFixture p(false); // the demo catalog: several pages
        QVERIFY(p.loaded());
        // More than 60 products at 25 per page means at least three pages, so the first two are
        // full.
        QVERIFY(p.page->filteredCount() > 60);
        p.page->setRowsPerPage(25);
        p.page->setPageSelected(true);
        QCOMPARE(p.page->selectedIds().size(), 25);
        // Page numbers start at 0, so this is the second page. The 25 products ticked on the first
        // must stay selected while they are out of sight.
        p.page->setPage(1);
        const QString second = p.page->pageRows().first().id;
        p.page->setProductSelected(second, true);
        QCOMPARE(p.page->selectedIds().size(), 26);
        // Of the 26 selected, the one on this page is dropped and the 25 from the first page
        // remain.
        p.page->setPageSelected(false); // only this page's rows
        QCOMPARE(p.page->selectedIds().size(), 25);
        // A page beyond a shrinking list falls to the last page.
        p.page->setPage(99);
        // Taking 1 off first keeps a full last page from counting as one more: 75 products give 74
        // / 25 = 2, the third page, where 75 / 25 would give 3.
        QCOMPARE(p.page->pageIndex(), (p.page->filteredCount() - 1) / 25);
    }

    void duplicateAddsADraftAndRefusesTheSecondCopy() {
        PageFixture p;
        QVERIFY(p.loaded());
        p.page->runAction(p.product(lampId), "duplicate");
        QVERIFY(
            QTest::qWaitFor([&] { return p.toast() == "Desk Lamp duplicated as a draft."; }, 5000));
        QVERIFY(skusOf(catalogStateOf(p.f).products).contains("LMP-DESK-COPY"));
        // The copy must have been sent to the service, not just added to the local list.
        QCOMPARE(p.f.requestsTo(productsPath).last().method, QString("POST"));
        // The copy's SKU is the original's with "-COPY" added, so a second copy of the lamp would
        // repeat LMP-DESK-COPY.
        p.page->runAction(p.product(lampId), "duplicate");
        QVERIFY(QTest::qWaitFor(
            [&] {
                return p.toast() == "A duplicate SKU prevented this product from being copied.";
            },
            5000));
    }

    void statusDeleteAndRestore() {
        PageFixture p;
        QVERIFY(p.loaded());
        p.page->runAction(p.product(penId), "archive"); // archived: activates
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Pen marked as Active."), 5000);
        // The message and the new status are awaited separately, so the test does not depend on
        // which of them comes first.
        QVERIFY(
            QTest::qWaitFor([&] { return productStatusOf(p.product(penId)) == "Active"; }, 5000));

        // Delete asks first; Escape dismisses without deleting.
        p.page->runAction(p.product(mugId), "delete");
        auto* dialog = p.find<QWidget>("productDeleteDialog");
        QVERIFY(dialog && dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The closed dialog must be deleted and not just hidden, or the lookup further down could
        // find the old one.
        QVERIFY(QTest::qWaitFor([&] { return !p.find<QWidget>("productDeleteDialog"); }, 2000));
        QVERIFY(!p.product(mugId).id.isEmpty());

        // Selected first, to show that a deletion also takes the product out of the selection.
        p.page->setProductSelected(mugId, true);
        p.page->runAction(p.product(mugId), "delete");
        QTest::mouseClick(p.find<QAbstractButton>("deleteConfirmButton"), Qt::LeftButton);
        // Checked without a wait: the selection changes on confirming, before the message is
        // awaited.
        QVERIFY(!p.page->selectedIds().contains(mugId));
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Mug deleted."), 5000);
        // Waits until the request for the mug has reached the server and the lists have settled,
        // so that the restore below starts from a quiet page.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !p.f.requestsTo(productsPath + "/" + mugId).isEmpty() && waitForLoad(p.f);
            },
            5000));

        p.page->runAction(p.product(staplerId), "restore");
        QVERIFY(
            QTest::qWaitFor([&] { return p.toast() == "Old Stapler restored from Trash."; }, 5000));
    }

    // With the service unreachable nothing is shown as done: the rows are as before at once,
    // and the message has the error look.
    void failedWritesPutTheRowsBack_data() {
        // The message column holds only the start of the text. The reason that follows the colon
        // is left open.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("status") << "archive"
                                << "Desk Lamp could not be marked as Archived: ";
        QTest::newRow("delete") << "delete"
                                << "Desk Lamp could not be deleted: ";
    }
    void failedWritesPutTheRowsBack() {
        QFETCH(QString, action);
        QFETCH(QString, message);
        PageFixture p;
        QVERIFY(p.loaded());
        const QStringList before = p.pageIds();
        // A copy, because the product in the catalog may be replaced while the write is tried and
        // undone.
        const Product lamp = p.product(lampId);
        for (const char* method : {"PATCH", "DELETE"})
            p.f.server.addFault(method, productsPath + "/:id",
                                standin::StandInFault::drop().persistent());
        // The list cannot be fetched either, so a reload cannot repair the page: the old rows have
        // to come back from what the client still holds.
        p.f.server.addFault("GET", productsPath, standin::StandInFault::drop().persistent());
        p.page->runAction(lamp, action);
        if (action == "delete")
            QTest::mouseClick(p.find<QAbstractButton>("deleteConfirmButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!p.toast().isEmpty(), 20000);
        QVERIFY2(p.toast().startsWith(message), qPrintable(p.toast()));
        SnackBar* snack = SnackBarHost::of(&p.window)->current();
        QCOMPARE(snack->kind(), std::optional<SnackKind>(SnackKind::Error));
        QCOMPARE(p.pageIds(), before);
        // Compares the whole product, which also catches a status that was changed and not put
        // back.
        QCOMPARE(p.product(lampId), lamp);
    }

    // While the next store's lists load, none of the previous store's rows can be acted on.
    void storeSwitchShowsTheLoadingStateUntilTheNewRows_data() {
        QTest::addColumn<bool>("grid");
        QTest::newRow("table") << false;
        QTest::newRow("grid") << true;
    }
    void storeSwitchShowsTheLoadingStateUntilTheNewRows() {
        QFETCH(bool, grid);
        PageFixture p;
        QVERIFY(p.loaded());
        if (grid)
            p.page->setViewMode(ProductsScreen::ViewMode::Grid);
        QVERIFY(!p.pageIds().isEmpty());
        // The delay holds back the new store's products long enough for the checks below to see
        // the loading state.
        p.f.server.addFault("GET", productsPath, standin::StandInFault::delay(1500).persistent());
        switchStore(p.f, northCompany, northStore);
        auto* views = p.find<QWidget>("productsCard")->findChild<QStackedWidget*>();
        QCOMPARE(views->currentWidget()->objectName(), QString("productsLoading"));
        QVERIFY(p.pageIds().isEmpty());
        QVERIFY(p.find<StickyResizableTable<Product>>("productsTable")->rows().isEmpty());
        // Replaced cards wait for their deferred deletion. Once it has run, any card still found
        // really belongs to the page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p.window.findChildren<ProductCard*>().isEmpty());
        QVERIFY(!p.find<TablePagination>("productsPager")->isVisible());
        QVERIFY(waitForLoad(p.f, 10000));
        QVERIFY(!p.pageIds().isEmpty());
        // Having rows is not enough: they must belong to the new store, and the lamp was in the
        // old one.
        QVERIFY(!p.pageIds().contains(lampId));
        // The page returns to the view that was chosen before the switch.
        QCOMPARE(views->currentWidget()->objectName(),
                 QString(grid ? "productGrid" : "productsTable"));
    }

    void restoreRefusedShowsTheServiceMessage_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("service message")
            << QByteArray(R"({"error":{"code":"GONE","message":"Purged."}})") << "Purged.";
        // A body without an error object has no message to show, so the page falls back to its own
        // text.
        QTest::newRow("no message")
            << QByteArray(R"({"detail":"x"})") << "Unable to restore product.";
    }
    void restoreRefusedShowsTheServiceMessage() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        PageFixture p;
        QVERIFY(p.loaded());
        p.f.server.addFault(
            "POST", productsPath + "/:id/restore",
            standin::StandInFault::status(409, standin::Json::parse(body.toStdString())));
        p.page->runAction(p.product(staplerId), "restore");
        QVERIFY(QTest::qWaitFor([&] { return p.toast() == message; }, 5000));
    }

    void bulkStatusOverASelection() {
        PageFixture p;
        QVERIFY(p.loaded());
        // The pen is archived, so on its own it can only be activated. Adding the active lamp
        // turns the label to "Archive Selected" for both.
        p.page->setProductSelected(penId, true);
        QCOMPARE(p.page->bulkStatusLabel(), QString("Activate Selected"));
        p.page->setProductSelected(lampId, true);
        QCOMPARE(p.page->bulkStatusLabel(), QString("Archive Selected"));
        p.page->archiveOrActivateSelected();
        QVERIFY(p.page->selectedIds().isEmpty());
        // The count covers the whole selection: the pen was archived before and is still one of
        // the 2.
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("2 products marked as Archived."), 5000);
        QVERIFY(QTest::qWaitFor([&] { return isProductArchived(p.product(lampId)); }, 5000));

        p.page->setProductSelected(lampId, true);
        p.page->setProductSelected(mugId, true);
        p.page->deleteSelected();
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Selected products deleted."), 5000);
        // Either outcome counts as deleted: the product has left the list, or it is still there
        // and marked as deleted.
        QVERIFY(p.product(mugId).id.isEmpty() || isProductDeleted(p.product(mugId)));
    }

    void viewDetailsAndEditNavigate() {
        PageFixture p;
        QVERIFY(p.loaded());
        p.page->runAction(p.product(lampId), "view");
        auto* dialog = p.find<ProductDetailsDialog>("productDetailsDialog");
        QVERIFY(dialog);
        QCOMPARE(p.find<QLabel>("detail_SKU")->text(), QString("LMP-DESK"));
        QCOMPARE(p.find<QLabel>("detail_Brand")->text(), QString("-"));
        QTest::mouseClick(p.find<QAbstractButton>("detailsEditButton"), Qt::LeftButton);
        QCOMPARE(p.visited, QStringList{"/catalog/edit-product/" + lampId});
        p.page->runAction(p.product(mugId), "edit");
        QCOMPARE(p.visited.last(), "/catalog/edit-product/" + mugId);
    }

    void rowMenuOpensWithTheRowsActions() {
        PageFixture p;
        QVERIFY(p.loaded());
        auto* table = p.find<StickyResizableTable<Product>>("productsTable");
        QVERIFY(table);
        // Row 1 is the mug, second in the newest-first order, and column 7 is the last of the
        // eight.
        auto* button = qobject_cast<QToolButton*>(table->cellWidget(1, 7));
        QVERIFY(button);
        QCOMPARE(button->objectName(), QString("productRowMenuButton"));
        // The click has to return while the menu is open, or the lines below could not inspect it.
        button->click();
        auto* menu = button->findChild<QMenu*>("productMenu");
        QVERIFY(menu);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QStringList titles;
        for (QAction* action : menu->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{"View details", "Edit", "Duplicate", "Archive", "Delete"}));
        // Index 1 is "Edit", as the comparison of the titles has just confirmed.
        menu->actions().at(1)->trigger();
        QCOMPARE(p.visited, QStringList{"/catalog/edit-product/" + p.page->pageRows().at(1).id});
    }

    void drawerEditsADraftUntilApplied() {
        PageFixture p;
        QVERIFY(p.loaded());
        p.page->openFilterDrawer();
        ProductFilterDrawer* drawer = p.page->filterDrawer();
        QVERIFY(drawer);
        // Without the animation the drawer opens and closes at once, so the steps below need no
        // waits for it.
        drawer->shell()->setAnimationDuration(0);
        p.find<QRadioButton>("statusFilter_Archived")->click();
        QCOMPARE(p.page->appliedFilters().catalogStatus, ProductCatalogStatusFilter::All);
        // The header's "Clear" resets the draft only.
        Q_EMIT drawer->shell()->clearClicked();
        QCOMPARE(drawer->draft(), ProductCatalogFilters{});
        p.find<QRadioButton>("statusFilter_Archived")->click();
        QTest::mouseClick(drawer->shell()->footer()->applyButton(), Qt::LeftButton);
        QCOMPARE(p.page->appliedFilters().catalogStatus, ProductCatalogStatusFilter::Archived);
        // Only the pen is archived in the small catalog, so one row remains.
        QCOMPARE(p.page->pageRows().size(), 1);
        QCOMPARE(p.find<FilterDrawerButton>("filterButton")->activeCount(), 1);
        // The button's close icon clears without opening the drawer.
        p.find<FilterDrawerButton>("filterButton")->clearButton()->click();
        QCOMPARE(p.page->appliedFilters(), ProductCatalogFilters{});
        QCOMPARE(p.page->pageRows().size(), 4);
    }

    void longCategoryNamesStayInsideTheDrawer() {
        PageFixture p;
        QVERIFY(p.loaded());
        const std::string longName = "Wireless Noise-Cancelling Over-Ear Headphones for Travel "
                                     "and Open-Plan Offices";
        // The category is added on the server and reaches the drawer through the refresh, by the
        // same way as any other.
        standin::storeCatalog(p.f.server, centralStore)["categories"].push_back(
            {{"id", "c0000000-0000-4000-8000-0000000000aa"},
             {"code", "WIRELESS"},
             {"name", longName},
             {"parent_id", nullptr},
             {"status", "active"}});
        runToEnd(catalogOf(p.f).refresh());
        p.page->openFilterDrawer();
        ProductFilterDrawer* drawer = p.page->filterDrawer();
        drawer->shell()->setAnimationDuration(0);
        QWidget* shell = drawer->shell();
        QTRY_VERIFY(shell->isVisible() && shell->width() > 0);
        const QList<QPushButton*> rows = shell->findChildren<QPushButton*>("categoryRow");
        QCOMPARE(rows.size(), 3);
        // Both right edges are mapped to window coordinates, as row and drawer have different
        // parents and their own x values do not compare.
        const int shellRight = shell->mapTo(&p.window, QPoint(shell->width(), 0)).x();
        for (QPushButton* row : rows) {
            QVERIFY2(row->mapTo(&p.window, QPoint(row->width(), 0)).x() <= shellRight,
                     qPrintable(row->toolTip()));
            // Measures the text as the button holds it, so a long name must already have been
            // shortened to leave room for the icon.
            QVERIFY(row->fontMetrics().horizontalAdvance(row->text()) + row->iconSize().width() <=
                    row->width());
            QVERIFY(row->text().endsWith(")")); // the count is never cut off
        }
        // An ampersand is shown, not taken as a shortcut mark.
        standin::storeCatalog(p.f.server, centralStore)["categories"][0]["name"] =
            "Phones & Tablets";
        runToEnd(catalogOf(p.f).refresh());
        // The rows are looked up again because the refresh may have replaced them. The accessible
        // name carries the plain name, while the button text doubles the ampersand, which Qt draws
        // as one.
        QPushButton* phones = nullptr;
        for (QPushButton* row : shell->findChildren<QPushButton*>("categoryRow"))
            if (row->accessibleName() == QString("Phones & Tablets"))
                phones = row;
        QVERIFY(phones);
        QVERIFY(phones->text().startsWith("Phones && Tablets"));
    }

    void escapeClosesTheDrawer() {
        PageFixture p;
        QVERIFY(p.loaded());
        p.page->openFilterDrawer();
        // The guarded pointer turns null when the drawer is destroyed, so the wait below ends on
        // deletion and not on mere hiding.
        QPointer<ProductFilterDrawer> drawer = p.page->filterDrawer();
        drawer->shell()->setAnimationDuration(0);
        QTest::keyClick(drawer->shell(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return drawer.isNull(); }, 2000));
    }

    void marginText_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("text");
        // The margin is the share of the price left after cost: (10 - 12) / 10 is -20.0%, and
        // 25.99 / 45.99 is 56.5%. A price of 0 cannot be divided by and gives 0.0%.
        QTest::newRow("loss") << 10.0 << 12.0 << "-20.0%";
        QTest::newRow("no price") << 0.0 << 5.0 << "0.0%";
        QTest::newRow("profit") << 45.99 << 20.0 << "56.5%";
    }
    void marginText() {
        QFETCH(double, price);
        QFETCH(double, cost);
        QFETCH(QString, text);
        QCOMPARE(ProductDetailsDialog::marginText(price, cost), text);
    }

    void toolbarAndRowIconsFollowTheTheme_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void toolbarAndRowIconsFollowTheTheme() {
        QFETCH(bool, dark);
        // Set before the page is built, so its icons are drawn in this theme from the start, and
        // undone only after the page is gone.
        InstalledTheme theme(dark ? ThemeMode::Dark : ThemeMode::Light);
        PageFixture p;
        QVERIFY(p.loaded());
        QList<QToolButton*> buttons = p.window.findChildren<QToolButton*>("productRowMenuButton");
        QVERIFY(!buttons.isEmpty());
        buttons << p.find<QToolButton>("listViewButton") << p.find<QToolButton>("gridViewButton")
                << p.find<QToolButton>("moreActionsButton");
        for (QToolButton* button : std::as_const(buttons)) {
            const int grey = inkGrey(button->icon());
            // Dark mode needs light ink and light mode dark ink. The gap between 110 and 150 makes
            // a middling grey fail in both.
            QVERIFY2(dark ? grey > 150 : grey < 110,
                     qPrintable(button->objectName() + ": " + QString::number(grey)));
        }
        // The current mode's half of the view toggle is drawn in the primary colour.
        auto* list = p.find<QToolButton>("listViewButton");
        QVERIFY(list->isChecked());
        // Asks for the On picture explicitly, since an icon can hold a different one for a checked
        // button.
        const QImage on = list->icon().pixmap(QSize(20, 20), QIcon::Normal, QIcon::On).toImage();
        const QColor primary = WidgetTheme::of(list).primary;
        bool tinted = false;
        // One fully opaque pixel in the exact colour is enough. Edge pixels are blended with
        // transparency and would not match.
        for (int y = 0; y < on.height() && !tinted; ++y)
            for (int x = 0; x < on.width() && !tinted; ++x)
                tinted =
                    qAlpha(on.pixel(x, y)) == 255 && QColor(on.pixel(x, y)).rgb() == primary.rgb();
        QVERIFY(tinted);
    }

    // The page keeps search keys and the filtered list between renders: they must follow
    // every new catalog or stock state, also when the page's rows stay the same.
    void followsNewCatalogAndStockStates_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<ProductStockFilter>("stock");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("firstStockLabel"); // of the first row, after the change
        const auto all = ProductStockFilter::All;
        QTest::newRow("renamed product found by its new name")
            << "kettle" << all << "rename" << QStringList{} << QStringList{"b"} << "Out of Stock";
        QTest::newRow("renamed product gone from its old name")
            << "mug" << all << "rename" << QStringList{"b"} << QStringList{} << "";
        QTest::newRow("changed SKU found")
            << "ktl" << all << "sku" << QStringList{} << QStringList{"b"} << "Out of Stock";
        // Without stock levels both products are out of stock. Once "a" has 10 units it leaves the
        // filter, and "b" stays.
        QTest::newRow("stock arrives: out of stock drops the product")
            << "" << ProductStockFilter::OutOfStock << "stock" << QStringList{"a", "b"}
            << QStringList{"b"} << "Out of Stock";
        // The ids are the same before and after, so a page that redraws only when its row list
        // changes would keep the old label.
        QTest::newRow("stock arrives: the same rows show the new figure")
            << "" << all << "stock" << QStringList{"a", "b"} << QStringList{"a", "b"} << "In Stock";
    }
    void followsNewCatalogAndStockStates() {
        QFETCH(QString, query);
        QFETCH(ProductStockFilter, stock);
        QFETCH(QString, change);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, firstStockLabel);
        HeldPageFixture p;
        QVERIFY(p.f.started);
        const Product lamp = heldProduct("a", "Desk Lamp", "LMP-1", 2);
        const Product mug = heldProduct("b", "Mug", "CUP-1", 1);
        p.holdProducts({lamp, mug});
        // Query and filter are applied before the change, so the page has already worked out its
        // keys and list from the old state when the new one arrives.
        p.page->setQuery(query);
        p.page->applyFilters(ProductCatalogFilters{.stockStatus = stock});
        QCOMPARE(p.pageIds(), before);

        if (change == "rename")
            p.holdProducts({lamp, mug.copyWith({.name = QString("Kettle")})});
        else if (change == "sku")
            p.holdProducts({lamp, mug.copyWith({.sku = QString("KTL-9")})});
        else
            p.holdStock("a", 10);
        QCOMPARE(p.pageIds(), after);
        auto* table = p.window.findChild<StickyResizableTable<Product>*>("productsTable");
        QVERIFY(table);
        if (after.isEmpty())
            return; // the empty state is shown instead of the table
        QCOMPARE(table->rows(), p.page->pageRows());
        // Column 6 shows the stock label, worked out from the stock state and not stored in the
        // product.
        QCOMPARE(table->model()->index(0, 6).data().toString(), firstStockLabel);
    }

    // Selecting rebuilds the grid: the card whose click, key or menu choice started it must
    // outlive its own handler (the address sanitizer reports a freed card here).
    void gridCardsSurviveTheirOwnSelectionAndMenu() {
        PageFixture p;
        QVERIFY(p.loaded());
        p.page->setViewMode(ProductsScreen::ViewMode::Grid);
        // Looks the card up on every use, because a selection replaces all cards and a kept
        // pointer would go stale.
        auto cardOf = [&](int i) { return p.find<ProductGridView>("productGrid")->cards().at(i); };
        const QString first = cardOf(0)->product().id;
        QTest::mouseClick(cardOf(0)->checkBox(), Qt::LeftButton);
        QCOMPARE(p.page->selectedIds(), QSet<QString>{first});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString second = cardOf(1)->product().id;
        // A click on the card itself selects the product too, and adds it to the selection instead
        // of replacing it.
        QTest::mouseClick(cardOf(1), Qt::LeftButton, {}, QPoint(cardOf(1)->width() / 2, 220));
        QCOMPARE(p.page->selectedIds(), (QSet<QString>{first, second}));
        cardOf(0)->setFocus();
        // Space toggles: the first card was selected, so only the second remains.
        QTest::keyClick(cardOf(0), Qt::Key_Space);
        QCOMPARE(p.page->selectedIds(), QSet<QString>{second});
        // The old cards are gone from the page at once, only the new ones can be found.
        QCOMPARE(p.window.findChildren<ProductCard*>().size(), p.page->pageRows().size());

        // "Archive" from a card's menu replaces the row, so the grid again.
        auto* more = cardOf(0)->findChild<QToolButton*>("productCardMore");
        QMenu* menu = more->menu();
        // The signal is raised by hand so that the menu gets its actions without being opened on
        // screen.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QAction* archive = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toString() == "archive")
                archive = action;
        QVERIFY(archive);
        archive->trigger();
        // Runs pending deletions right after the action, so that a card freed too early would show
        // up here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY_WITH_TIMEOUT(p.toast().endsWith("marked as Archived."), 5000);
    }

    // A tick rebuilds the cards; the view stays where it was and the ticked box keeps the focus.
    void gridTickKeepsTheView() {
        PageFixture p;
        QVERIFY(p.loaded());
        // The smaller window makes even four cards overflow the view; without a scroll range there
        // would be no position to keep.
        p.window.resize(800, 700);
        p.page->resize(p.window.size());
        p.page->setViewMode(ProductsScreen::ViewMode::Grid);
        auto* grid = p.find<ProductGridView>("productGrid");
        QTRY_VERIFY(grid->verticalScrollBar()->maximum() > 0);
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
        const int scrolled = grid->verticalScrollBar()->value();
        // The visible part in the coordinates of the scrolled content: scrolled by 200, a view 400
        // high covers rows 200 to 599.
        const QRect seen(QPoint(0, scrolled), grid->viewport()->size());
        int shown = -1;
        for (int i = 0; i < grid->cards().size() && shown < 0; ++i) {
            ProductCard* card = grid->cards().at(i);
            if (seen.contains(card->checkBox()->mapTo(grid->widget(), QPoint(2, 2))))
                shown = i;
        }
        // The box must be in view before the click, or bringing it into view could move the scroll
        // position by itself.
        QVERIFY(shown >= 0);
        const QString id = grid->cards().at(shown)->product().id;
        QTest::mouseClick(grid->cards().at(shown)->checkBox(), Qt::LeftButton);
        QCOMPARE(p.page->selectedIds(), QSet<QString>{id});
        // Gives the rebuilt grid its pending layout and focus events before position and focus are
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(grid->verticalScrollBar()->value(), scrolled);
        QVERIFY(grid->cards().at(shown)->checkBox()->hasFocus());
        QVERIFY(grid->cards().at(shown)->checkBox()->isChecked());
    }

    void duplicateCopiesAsADraft() {
        Product p;
        p.id = "x";
        p.name = "Lamp";
        p.sku = "LMP";
        p.attributes.insert("Status", "Active");
        // The number supplies both id and barcode. The barcode is its last 12 digits:
        // 1765432109876 loses the leading 1 and gives 765432109876.
        const Product copy = ProductsScreen::duplicateOf(p, 1765432109876, QDateTime());
        QCOMPARE(copy.id, QString("prod-1765432109876"));
        QCOMPARE(copy.name, QString("Lamp (Copy)"));
        QCOMPARE(copy.sku, QString("LMP-COPY"));
        QCOMPARE(copy.barcode, QString("765432109876"));
        // The copy starts as a draft although the original is active.
        QCOMPARE(copy.attributes.value("Status"), QString("Draft"));
        QCOMPARE(copy.attributes.value("Created"), QString("Duplicated"));
    }
};

QTEST_MAIN(TestProductsScreen)
#include "TestProductsScreen.moc"
