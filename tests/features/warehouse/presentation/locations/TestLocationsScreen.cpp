#include "HeldWarehouseState.h"
#include "WarehousePagesTestSupport.h"

#include "ListPageDriver.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/BarcodeScannerField.h"
#include "core/widgets/FilterDrawerButton.h"
#include "core/widgets/FilterDrawerShell.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/ToolbarActionButton.h"
#include "features/warehouse/presentation/locations/BinLabelDialog.h"
#include "features/warehouse/presentation/locations/LocationsScreen.h"
#include "features/warehouse/presentation/locations/LocationsTexts.h"
#include "standin/StandInFault.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace texts = kiv::locations;

namespace {

// count bins over two listed warehouses; the last one's warehouse is not listed.
WarehouseState heldBins(int count) {
    WarehouseState state;
    state.warehouses = {{.id = "wh-1", .name = "Central Distribution Center", .code = "CDC"},
                        {.id = "wh-2", .name = "Returns Hub", .code = "CRH"}};
    // For example, of 120 bins bin-7 lies in wh-2, Zone B, aisle 00, rack 7, with code B-007, 49
    // of 100 items, kind pick_face, status blocked and QR-7. The unlisted warehouse always goes to
    // the last bin, so the bin with a given number can differ between two counts: bin-99 is in
    // wh-gone for 100 bins and in wh-2 for 101.
    for (int i = 0; i < count; ++i)
        state.bins.append(
            BinLocation{.id = QStringLiteral("bin-%1").arg(i),
                        .warehouseId = i == count - 1 ? QStringLiteral("wh-gone")
                                                      : QStringLiteral("wh-%1").arg(i % 2 + 1),
                        .zone = QStringLiteral("Zone %1").arg(QChar(u'A' + i % 3)),
                        .aisle = QStringLiteral("%1").arg(i / 10, 2, 10, QLatin1Char('0')),
                        .rack = QString::number(i % 10),
                        .code = QStringLiteral("B-%1").arg(i, 3, 10, QLatin1Char('0')),
                        .itemCount = double(i * 7 % 130),
                        .maxCapacity = i % 5 == 0 ? 0.0 : 100.0,
                        .kind = i % 2 ? QStringLiteral("pick_face") : QStringLiteral("storage"),
                        .status = i % 4 == 3 ? QStringLiteral("blocked") : QStringLiteral("active"),
                        .pickSequence = i + 1,
                        .qrCode = i % 3 == 0 ? QString() : QStringLiteral("QR-%1").arg(i)});
    return state;
}

// The page over a held warehouse state in a window.
struct HeldPage {
    // The state is held and the navigator replaced before the screen is built, so its first build
    // already has the bins, and routes are recorded in visited instead of being followed.
    explicit HeldPage(const WarehouseState& state) {
        holdWarehouse(container).hold(state);
        pageNavigatorProvider.set(container, [this](const QString& to) { visited << to; });
        window.resize(1440, 900);
        page = new LocationsScreen(container, &window);
        page->resize(window.size());
        window.show();
    }
    HeldWarehouse& held() { return heldWarehouse(container); }
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // Lists only the rows of the page on show, not everything that matches.
    QStringList shownIds() const {
        QStringList ids;
        for (const BinLocation& bin : page->pageRows())
            ids << bin.id;
        return ids;
    }
    TablePagination* pager() { return find<TablePagination>(texts::prefix + "Pager"); }
    // Empty when the window has no message host or no message is up, so a test can compare it
    // directly.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // Replaces the text through real key presses, as a user would. An empty text just clears the
    // field, since the Backspace removes the whole selection.
    void type(const QString& text) {
        auto* line = find<BarcodeScannerField>(texts::searchField)->lineEdit();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }

    // Declared before the window, so the window and the page in it are destroyed first and never
    // outlive the container.
    state::ProviderContainer container;
    QWidget window;
    LocationsScreen* page = nullptr;
    QStringList visited;
};

} // namespace

class TestLocationsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableShowsEveryBinOfTheStore() {
        HeldPage p(heldBins(120));
        // Watches the model for the rest of the test and reports any breach of Qt's model rules as
        // a test failure.
        QAbstractItemModelTester tester(p.page->table()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(p.page->matchingCount(), 120);
        QCOMPARE(p.page->pageRows().size(), 50);
        // At 50 rows a page, 120 bins give pages of 50, 50 and 20.
        QCOMPARE(p.pager()->totalPages(), 3);
        ListPageDriver driver(p.page);
        QCOMPARE(driver.column(texts::table, 0).first(),
                 QStringLiteral("CDC\nCentral Distribution Center"));
        QCOMPARE(driver.column(texts::table, 3).first(), QStringLiteral("Rack 0"));
        QCOMPARE(driver.column(texts::table, 5)[1], QStringLiteral("7 / 100"));
        QCOMPARE(driver.column(texts::table, 6)[1], QStringLiteral("Pick Face\nActive | Pick 2"));
        // bin-0 has no QR code, as every third bin, and shows the text for an unassigned one.
        QCOMPARE(driver.column(texts::table, 7)[0], texts::unassigned);
        QCOMPARE(driver.column(texts::table, 7)[1], QStringLiteral("QR-1"));
        QCOMPARE(driver.column(texts::table, 8)[0], QStringLiteral("0% full")); // no capacity
        // Pages count from 0, so this is the third and last one. Its last bin belongs to the
        // unlisted warehouse, and the first column shows the unknown code and name.
        p.page->list()->setPage(2);
        QCOMPARE(p.shownIds().last(), QStringLiteral("bin-119"));
        QCOMPARE(driver.column(texts::table, 0).last(),
                 texts::unknownCode + "\n" + texts::unknownName);
    }

    // A long list is indexed a slice at a time while the page is idle: a search typed at any
    // point of it finds every bin, and a list replaced part-way is indexed anew.
    void searchWhileTheBinsAreIndexed_data() {
        // The number of turns decides how much of the index exists when the search is typed; the
        // result must be the same in each row.
        QTest::addColumn<int>("turns");
        QTest::newRow("before the first slice") << 0;
        QTest::newRow("after one turn") << 1;
        QTest::newRow("after two turns") << 2;
        QTest::newRow("once idle") << 20;
    }
    void searchWhileTheBinsAreIndexed() {
        QFETCH(int, turns);
        // Each turn handles the events waiting at that moment, which gives idle work a chance to
        // run without waiting for it to finish.
        const auto idle = [turns] {
            for (int i = 0; i < turns; ++i)
                QCoreApplication::processEvents();
        };
        HeldPage p(heldBins(5000));
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        idle();
        p.type("b-4998");
        QCOMPARE(p.shownIds(), QStringList{"bin-4998"});
        p.type("");
        QCOMPARE(p.page->matchingCount(), 5000);

        WarehouseState changed = heldBins(5000);
        // The bin is renamed before another is removed: after the removal it sits at position 4996
        // but keeps the id bin-4997. An index that still used the old positions would name the
        // wrong bin.
        changed.bins[4997].code = QStringLiteral("MOVED");
        changed.bins.removeAt(10);
        p.held().hold(changed);
        idle();
        p.type("moved");
        QCOMPARE(p.shownIds(), QStringList{"bin-4997"});
        // Matches the codes B-010 to B-019. bin-10 was removed from the list and must not show up,
        // while its neighbour bin-11 must.
        p.type("b-01");
        QVERIFY(!p.shownIds().contains(QStringLiteral("bin-10")));
        QVERIFY(p.shownIds().contains(QStringLiteral("bin-11")));
    }

    // The page draws its empty view while idle after its first frame: the press that deletes
    // every bin shows it without drawing its icon in that frame.
    void emptyViewIsDrawnWhileIdle() {
        HeldPage p(heldBins(120));
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        auto* empty = p.find<QWidget>(texts::emptyView);
        // The icon is the first label directly under the empty view; labels nested deeper are left
        // out of the search.
        auto* icon = empty->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(icon && !empty->isVisible());
        QTRY_VERIFY(!icon->pixmap().isNull());
        // The key changes whenever a pixmap is drawn anew, so an equal key after the bins are gone
        // shows that the icon made earlier was used again.
        const qint64 drawn = icon->pixmap().cacheKey();
        p.held().hold(heldBins(0));
        QVERIFY(empty->isVisible());
        QCOMPARE(icon->pixmap().cacheKey(), drawn);
    }

    // Searching resets to the first page; the selection survives paging and searching.
    void selectionSurvivesPagingAndSearching() {
        HeldPage p(heldBins(120));
        p.page->list()->setPage(1);
        p.page->list()->setRowSelected("bin-60", true);
        p.page->list()->setPage(0);
        p.page->list()->setPageSelected(true);
        // The 50 rows of the first page and bin-60, which was ticked on the second page.
        QCOMPARE(p.page->list()->selectedIds().size(), 51);
        QVERIFY(p.find<ToolbarActionButton>(texts::deleteSelectedButton)->isVisible());
        p.page->list()->setPage(2);
        p.type("  qr-1  ");
        QCOMPARE(p.page->list()->pageIndex(), 0);
        QCOMPARE(p.pager()->selectedCount(), 51);
        // The query keeps the text as typed, blanks included, while the matching ignores the
        // blanks around it: both QR-1 and QR-100 are found.
        QCOMPARE(p.page->query().search, QStringLiteral("  qr-1  "));
        QVERIFY(p.shownIds().contains("bin-1") && p.shownIds().contains("bin-100"));
        p.type("no such bin");
        QVERIFY(p.find<QWidget>(texts::emptyView)->isVisible());
        QVERIFY(!p.pager()->isVisible());
        // A search without a match hides the pager and shows the empty view, but the 51 ticked
        // bins stay ticked.
        QCOMPARE(p.page->list()->selectedIds().size(), 51);
        QTest::mouseClick(p.find<ToolbarActionButton>(texts::clearSelectionButton), Qt::LeftButton);
        QVERIFY(p.page->list()->selectedIds().isEmpty());
        QVERIFY(!p.find<ToolbarActionButton>(texts::deleteSelectedButton)->isVisible());
    }

    // Applying filters or clearing them in the drawer empties the selection and goes back to
    // the first page; the button's clear mark keeps the selection.
    void filtersAndTheSelection_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("matching");
        QTest::addColumn<bool>("keepsSelection");
        // Blocked are the bins 3, 7 and so on up to 119, 30 in all. Their numbers are odd, so they
        // lie in wh-2, except bin-119, whose warehouse is not listed: 29 remain.
        QTest::newRow("apply") << "apply" << 29 << false;
        QTest::newRow("header clear, then apply") << "clear+apply" << 120 << false;
        QTest::newRow("clear all") << "clear all" << 120 << false;
        QTest::newRow("the button's clear mark") << "mark" << 120 << true;
    }
    void filtersAndTheSelection() {
        QFETCH(QString, how);
        QFETCH(int, matching);
        QFETCH(bool, keepsSelection);
        HeldPage p(heldBins(120));
        p.page->applyFilters({.warehouseId = "wh-2", .types = {}, .statuses = {}});
        // Half of the 120 bins have odd numbers and belong to wh-2, less bin-119 in the unlisted
        // warehouse.
        QCOMPARE(p.page->matchingCount(), 59);
        // The 59 bins fill two pages. Going to the second one first lets the check at the end
        // prove the return to the first; bin-1 is ticked although it is not on show.
        p.page->list()->setPage(1);
        p.page->list()->setRowSelected("bin-1", true);
        auto* button = p.find<FilterDrawerButton>(texts::filterButton);
        QCOMPARE(button->activeCount(), 1);
        if (how == "mark") {
            QTest::mouseClick(button->clearButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
            LocationFilterDrawer* drawer = p.page->drawer();
            QVERIFY(drawer);
            // Set after the drawer is open and before the presses, so its closing takes no
            // animation time.
            drawer->shell()->setAnimationDuration(0);
            FilterDrawerShell* shell = drawer->shell();
            // "clear all" needs no press of its own here, because its footer button below does
            // everything, while the other two ways change the pending choice first and then apply
            // it.
            if (how == "apply") {
                QTest::mouseClick(shell->findChild<QCheckBox*>(texts::statusRow.arg("Blocked")),
                                  Qt::LeftButton);
            } else if (how == "clear+apply") {
                for (QPushButton* b : shell->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Clear"))
                        QTest::mouseClick(b, Qt::LeftButton);
            }
            QTest::mouseClick(shell->findChild<AppButton*>(how == "clear all"
                                                               ? "clearAllFiltersButton"
                                                               : "applyFiltersButton"),
                              Qt::LeftButton);
            // The page gives up its drawer only after the press has been handled, so the test
            // waits for that.
            QTRY_VERIFY(!p.page->drawer());
        }
        QCOMPARE(p.page->matchingCount(), matching);
        QCOMPARE(p.page->list()->pageIndex(), 0);
        QCOMPARE(p.page->list()->selectedIds().contains("bin-1"), keepsSelection);
    }

    // Deleting the last bins of the last page moves the view to the new last page.
    void deletingTheLastPageMovesBack() {
        HeldPage p(heldBins(101));
        p.page->list()->setPage(2);
        QCOMPARE(p.shownIds(), QStringList{"bin-100"});
        // With 100 bins the third page no longer exists, and index 2 has to fall back to 1 instead
        // of showing an empty page.
        p.held().hold(heldBins(100)); // the state a delete of bin-100 leaves
        QCOMPARE(p.page->list()->pageIndex(), 1);
        QCOMPARE(p.pager()->totalPages(), 2);
        QCOMPARE(p.shownIds().last(), QStringLiteral("bin-99"));
    }

    void rowMenuLeadsToTheEditorAndTheLabel() {
        HeldPage p(heldBins(12));
        ListPageDriver driver(p.page);
        QVERIFY(driver.chooseRowAction(texts::rowMenuButton, 3, "edit"));
        QCOMPARE(p.visited, QStringList{texts::editPrefix + "bin-3"});
        QVERIFY(driver.chooseRowAction(texts::rowMenuButton, 3, "label"));
        // A guarded pointer, so the test can see the dialog being destroyed after the print button
        // is pressed.
        QPointer<BinLabelDialog> dialog = p.page->labelDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), texts::labelTitle);
        // bin-3 has no QR code, so the id is made from its warehouse and code. bin-4, further
        // down, has one and shows QR-4.
        QCOMPARE(p.find<QLabel>(texts::labelIdText)->text(), QStringLiteral("BIN-wh-2-B-003"));
        QCOMPARE(p.find<QLabel>(texts::labelNameText)->text(),
                 QStringLiteral("Zone A - 00 - R3 - B-003"));
        QTest::mouseClick(p.find<AppButton>(texts::labelPrintButton), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        QCOMPARE(p.toast(), texts::labelQueued);
        QVERIFY(driver.chooseRowAction(texts::rowMenuButton, 4, "label"));
        QCOMPARE(p.find<QLabel>(texts::labelIdText)->text(), QStringLiteral("QR-4"));
        QTest::keyClick(p.page->labelDialog(), Qt::Key_Escape);
        QTRY_VERIFY(!p.page->labelDialog());
    }

    // The editor's route names the bin in one encoded segment; an unusable id goes nowhere.
    void editRouteEncodesTheId_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("visited");
        QTest::newRow("plain") << "bin-7" << QStringList{texts::editPrefix + "bin-7"};
        QTest::newRow("slash and blank") << "a/b c" << QStringList{texts::editPrefix + "a%2Fb%20c"};
        // Percent-encoding leaves dots as they are, so two dots would still climb a level in the
        // route. Such an id has to be refused, not encoded.
        QTest::newRow("dot dot") << ".." << QStringList{};
        QTest::newRow("missing") << "" << QStringList{};
    }
    void editRouteEncodesTheId() {
        QFETCH(QString, id);
        QFETCH(QStringList, visited);
        HeldPage p(heldBins(3));
        // A copy of a real row with only its id replaced, handed straight to the action; the held
        // state does not change.
        BinLocation bin = p.page->pageRows().first();
        bin.id = id;
        p.page->runAction(bin, BinAction::Edit);
        QCOMPARE(p.visited, visited);
    }

    // A label id of 200 characters without a blank is broken into at most three lines that
    // fit the card, the last one cut.
    void longLabelIdStaysInsideTheDialog() {
        WarehouseState state = heldBins(2);
        // Wide letters without a blank give no natural place to break, so the text can only be
        // split inside the word.
        state.bins[0].qrCode = QString(200, QLatin1Char('W'));
        state.bins[0].code = QString(200, QLatin1Char('c'));
        HeldPage p(state);
        p.page->runAction(p.page->pageRows().first(), BinAction::ViewLabel);
        auto* id = p.find<QLabel>(texts::labelIdText);
        const QStringList lines = id->text().split('\n');
        QCOMPARE(lines.size(), BinLabelDialog::maxIdLines);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        const QWidget* card = p.page->labelDialog()->card();
        for (const QString& line : lines)
            QVERIFY(QFontMetrics(id->font()).horizontalAdvance(line) <= card->width());
        // Only the text on show is cut; the dialog keeps the full id.
        QCOMPARE(p.page->labelDialog()->labelId(), state.bins[0].qrCode);
        QVERIFY(card->width() <= BinLabelDialog::cardWidth);
    }

    // Lines break at a blank where the line has one, inside a word only when it must.
    void labelLinesBreakAtBlanks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width"); // in characters of the test font's average width
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits") << "A - 01 - R2 - B1" << 40 << QStringList{"A - 01 - R2 - B1"};
        // "Cold store annex -" takes 18 characters, and adding " 01" would make 21, one more than
        // fits. The blank at the break belongs to neither line.
        QTest::newRow("at the last blank that fits")
            << "Cold store annex - 01 - R2 - B1" << 20
            << QStringList{"Cold store annex -", "01 - R2 - B1"};
        QTest::newRow("a word longer than the line")
            << "QQQQQQQQQQ" << 4 << QStringList{"QQQQ", "QQQQ", "QQ"};
        QTest::newRow("empty") << "" << 10 << QStringList{""};
    }
    void labelLinesBreakAtBlanks() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        // A fixed-width font lets the table give widths in characters: the pixel width is that of
        // as many letters Q. The limit of five lines is not reached by any row.
        QFont font(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
        const QFontMetrics metrics(font);
        const int pixels = metrics.horizontalAdvance(QString(width, QLatin1Char('Q')));
        QCOMPARE(BinLabelDialog::wrapAnywhere(text, metrics, pixels, 5).split('\n'), lines);
    }

    // The table follows the service through the notifier: one bin deleted from its menu.
    void deletesABinThroughTheService() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        auto* page = f.show(new LocationsScreen(f.container));
        page->setSearchText("RCV-01");
        QCOMPARE(page->matchingCount(), 1);
        QTest::qWait(20); // the menus of the rows searched away are gone
        f.server.clearRequests();
        ListPageDriver driver(page);
        const QString path = warehousesPath + "/" + warehouseId(1) + "/locations/" + binId(2);
        // Holds the answer back for 300 ms, so the checks below can see the row gone at once while
        // no message is up yet.
        f.server.addFault("DELETE", path, StandInFault::delay(300));
        QVERIFY(driver.chooseRowAction(texts::rowMenuButton, 0, "delete"));
        QCOMPARE(page->matchingCount(), 0);
        QTest::qWait(100);
        QCOMPARE(f.toast(), QString()); // the message waits for the answer
        QTRY_COMPARE(f.toast(), texts::binDeleted.arg("R - 00 - R1 - RCV-01"));
        // The request itself is checked too, since the row leaves the table before the service has
        // answered.
        QVERIFY(f.requestLines().contains("DELETE " + path));
        QTest::qWait(100);
        QCOMPARE(page->matchingCount(), 0); // no reload brought it back
    }

    // How a delete from the row menu ends: the message follows the service's answer; a bin
    // the service keeps (it holds stock) or cannot be named in a path comes back at once.
    void rowDeleteFollowsTheAnswer_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("deletes"); // DELETE requests sent
        QTest::newRow("deleted") << binId(2) << "RCV-01"
                                 << texts::binDeleted.arg("R - 00 - R1 - RCV-01") << false << 1;
        QTest::newRow("holds stock, refused")
            << binId(1) << "A-01-01"
            << texts::binNotDeleted.arg(
                   "A - 01 - R1 - A-01-01",
                   "This location still holds stock. Transfer or adjust the stock out before "
                   "deleting it.")
            << true << 1;
        // The two dots would change the path of the request, so the notifier refuses the id
        // itself: an error message, and no DELETE sent.
        QTest::newRow("id of two dots, nothing sent")
            << ".."
            << "RCV-01"
            << texts::binNotDeleted.arg("R - 00 - R1 - RCV-01", WarehouseNotifier::invalidIdMessage)
            << true << 0;
    }
    void rowDeleteFollowsTheAnswer() {
        QFETCH(QString, id);
        QFETCH(QString, search);
        QFETCH(QString, toast);
        QFETCH(bool, error);
        QFETCH(int, deletes);
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        // The id is changed in the server's own data and the store refreshed, so the page receives
        // the bad id the way it receives any other.
        if (id == "..") {
            // The service lists a bin whose id cannot form a path.
            for (Json& bin : f.server.state().workspace()["warehouse"]["locations"])
                if (bin.value("id", std::string()) == binId(2).toStdString())
                    bin["id"] = "..";
            runToEnd(f.notifier().refresh());
        }
        auto* page = f.show(new LocationsScreen(f.container));
        page->setSearchText(search);
        QCOMPARE(page->matchingCount(), 1);
        // As in the test above, gives the menus of the rows searched away time to go before one is
        // chosen from.
        QTest::qWait(20);
        f.server.clearRequests();
        ListPageDriver driver(page);
        QVERIFY(driver.chooseRowAction(texts::rowMenuButton, 0, "delete"));
        QTRY_COMPARE(f.toast(), toast);
        QCOMPARE(SnackBarHost::of(&f.window)->current()->kind(),
                 error ? SnackKind::Error : SnackKind::Success);
        // Tells a refusal by the service, which takes one request, from a refusal before sending,
        // which takes none.
        QCOMPARE(f.requestLines().filter("DELETE ").size(), deletes);
        // The search still stands, so a bin that was put back shows up as the one match.
        QCOMPARE(page->matchingCount(), error ? 1 : 0);
        QVERIFY(!f.requestLines().contains("GET " + warehousesPath)); // no reload needed
    }

    // A bulk delete goes on past a refusal and says which bin the service kept and why; the
    // kept bin is back at once, without a reload.
    void bulkDeleteWithOneRefusal() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        auto* page = f.show(new LocationsScreen(f.container));
        // The refused bin is ticked between the other two, so the run has to go on after a refusal
        // to delete the last one.
        page->list()->setRowSelected(binId(102), true);
        page->list()->setRowSelected(binId(1), true);
        page->list()->setRowSelected(binId(2), true);
        f.server.clearRequests();
        int states = 0;
        QObject counter;
        // Listens only from here on, so the replacements made while the store loaded are not
        // counted.
        f.container.listen(warehouseProvider, &counter, [&states] { ++states; });
        const int before = page->matchingCount();
        const auto ids = [&f] {
            QStringList out;
            for (const BinLocation& bin : f.warehouse().bins)
                out << bin.id;
            return out;
        };
        // Worked out from the order before the delete, so the comparison at the end checks the
        // place of the kept bin as well as its presence.
        QStringList expectedIds = ids();
        expectedIds.removeAll(binId(2));
        expectedIds.removeAll(binId(102));
        QTest::mouseClick(f.find<ToolbarActionButton>(texts::deleteSelectedButton), Qt::LeftButton);
        QVERIFY(page->list()->selectedIds().isEmpty());
        // All three rows leave at the press, before any answer, including the one the service will
        // refuse.
        QCOMPARE(page->matchingCount(), before - 3); // all three gone at once
        const QString expected =
            texts::binsNotDeleted.arg(QStringLiteral("1"), QStringLiteral("3")) + "\n" +
            texts::refusedBinLine.arg("A - 01 - R1 - A-01-01",
                                      "This location still holds stock. Transfer or adjust the "
                                      "stock out before deleting it.");
        QTRY_COMPARE(f.toast(), expected);
        QCOMPARE(SnackBarHost::of(&f.window)->current()->kind(), SnackKind::Error);
        QCOMPARE(states, 2); // removed in one replacement, the kept one put back in another
        const QString locations = warehousesPath + "/" + warehouseId(1) + "/locations/";
        const QStringList lines = f.requestLines();
        QVERIFY(lines.contains("DELETE " + locations + binId(102)));
        QVERIFY(lines.contains("DELETE " + locations + binId(1)));
        QVERIFY(lines.contains("DELETE " + locations + binId(2)));
        QVERIFY(!lines.contains("GET " + warehousesPath));
        QCOMPARE(ids(), expectedIds); // the kept one back in its place
        page->setSearchText("A-01-01");
        QTRY_COMPARE(page->matchingCount(), 1);
    }

    // A bulk delete sends its requests a few at a time, not all at once.
    void bulkDeleteSendsAFewAtATime() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        auto* page = f.show(new LocationsScreen(f.container));
        page->list()->setPage(0);
        page->list()->setPageSelected(true); // fifty bins
        f.server.clearRequests();
        // The delay applies to every delete of a bin and stays in force, so each batch takes at
        // least 400 ms to be answered.
        f.server.addFault("DELETE", locationsPattern + "/:binId",
                          StandInFault::delay(400).persistent());
        QTest::mouseClick(f.find<ToolbarActionButton>(texts::deleteSelectedButton), Qt::LeftButton);
        // At 250 ms the first batch is still unanswered, so only its requests may be out. At 650
        // ms the second batch is out too, and its answers cannot come before 800 ms, so a third
        // has not begun.
        QTest::qWait(250);
        QCOMPARE(f.requestLines().filter("DELETE ").size(),
                 int(WarehouseNotifier::deleteBatchSize));
        QTest::qWait(400);
        QCOMPARE(f.requestLines().filter("DELETE ").size(),
                 int(2 * WarehouseNotifier::deleteBatchSize));
    }

    // A bulk delete goes in the order the rows were ticked: a row ticked again goes last, one
    // unticked not at all, and the header checkbox ticks its page's rows in the page's order.
    // Each batch is sent once the one before has its answers, so the order shows batch by
    // batch.
    void bulkDeleteGoesInTheOrderOfTicking_data() {
        QTest::addColumn<QStringList>("ticks"); // row of the first page, "-row" unticks, "page"
        QTest::addColumn<QList<int>>("order");  // rows of the first page, as deleted
        QTest::newRow("one by one")
            << QStringList{"5", "1", "3", "7", "2"} << QList<int>{5, 1, 3, 7, 2};
        QTest::newRow("ticked again goes last")
            << QStringList{"5", "1", "3", "-1", "7", "2", "1"} << QList<int>{5, 3, 7, 2, 1};
        QTest::newRow("unticked stays")
            << QStringList{"4", "6", "-4", "0", "-6", "8"} << QList<int>{0, 8};
        // Row 1 is ticked and unticked twelve times and ends unticked. It must leave no trace in
        // the order of the rows ticked before and after it.
        QTest::newRow("ticks far apart, a row ticked and unticked many times") << [] {
            QStringList ticks{"6"};
            for (int i = 0; i < 12; ++i)
                ticks += QStringList{"1", "-1"};
            return ticks + QStringList{"2", "4", "8", "3", "5"};
        }() << QList<int>{6, 2, 4, 8, 3, 5};
        // The header checkbox puts row 9 in its place on the page although it was ticked first.
        // Row 3, unticked and ticked again afterwards, goes last.
        QTest::newRow("the header checkbox after single rows")
            << QStringList{"9", "page", "-3", "3"} << [] {
                   QList<int> rows;
                   for (int row = 0; row < 50; ++row)
                       if (row != 3)
                           rows << row;
                   return rows << 3;
               }();
    }
    void bulkDeleteGoesInTheOrderOfTicking() {
        QFETCH(QStringList, ticks);
        QFETCH(QList<int>, order);
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        auto* page = f.show(new LocationsScreen(f.container));
        page->list()->setPage(0);
        // Taken before the delete, because the rows are gone from the page after it and the
        // numbers in the table could no longer be turned into ids.
        const QList<BinLocation> rows = page->pageRows();
        QAbstractItemModel* model = page->table()->model();
        for (const QString& tick : ticks) {
            if (tick == u"page") {
                QTest::mouseClick(page->findChild<QCheckBox*>("selectAllCheckBox"), Qt::LeftButton);
                continue;
            }
            // The minus sign marks an untick, and the row number is taken without it. The tick
            // goes through the model's vertical header, one section for each row on show.
            const bool on = !tick.startsWith(u'-');
            model->setHeaderData(std::abs(tick.toInt()), Qt::Vertical,
                                 on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        }
        QCOMPARE(page->list()->selectedIds().size(), order.size());
        f.server.clearRequests();
        QTest::mouseClick(f.find<ToolbarActionButton>(texts::deleteSelectedButton), Qt::LeftButton);
        // The message comes only once the run has ended, so by then every request has been
        // recorded.
        QTRY_VERIFY(!f.toast().isEmpty());
        QStringList sent; // the bins' ids, in the order the service got them
        for (const QString& line : f.requestLines().filter("DELETE "))
            sent << line.section(u'/', -1);
        QCOMPARE(sent.size(), order.size());
        const qsizetype batch = WarehouseNotifier::deleteBatchSize;
        // The requests of one batch are on their way together and may arrive in any order, so both
        // sides are sorted within a batch. Only the order from batch to batch is compared.
        for (qsizetype first = 0; first < order.size(); first += batch) {
            QStringList expected;
            for (qsizetype i = first; i < std::min(first + batch, order.size()); ++i)
                expected << rows[order[i]].id;
            QStringList got = sent.mid(first, batch);
            expected.sort();
            got.sort();
            QCOMPARE(got, expected);
        }
    }

    // A second press while the first delete's answers are held back sends nothing again: the
    // press gives up the selection, and its button goes with it.
    void bulkDeletePressedTwiceSendsEachOnce() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        auto* page = f.show(new LocationsScreen(f.container));
        const QStringList chosen{binId(102), binId(2)};
        for (const QString& id : chosen)
            page->list()->setRowSelected(id, true);
        f.server.clearRequests();
        // Keeps the first delete unanswered while the second press is made.
        f.server.addFault("DELETE", locationsPattern + "/:binId",
                          StandInFault::delay(300).persistent());
        auto* button = f.find<ToolbarActionButton>(texts::deleteSelectedButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.toast(), texts::selectedDeleted, 5000);
        QStringList sent;
        for (const QString& line : f.requestLines().filter("DELETE "))
            sent << line.section(u'/', -1);
        sent.sort();
        QStringList expected = chosen;
        expected.sort();
        // Compares the sorted lists, not just which ids occur, so a bin sent twice would make the
        // list too long and fail.
        QCOMPARE(sent, expected);
    }

    // A store switch during a bulk delete: the batch on its way ends, nothing more is sent,
    // and the page says how many were not sent.
    void bulkDeleteStopsAtAStoreSwitch() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        auto* page = f.show(new LocationsScreen(f.container));
        page->list()->setPage(0);
        page->list()->setPageSelected(true);
        // Read before the press, because the press empties the selection.
        const int selected = int(page->list()->selectedIds().size());
        f.server.clearRequests();
        f.server.addFault("DELETE", locationsPattern + "/:binId",
                          StandInFault::delay(400).persistent());
        QTest::mouseClick(f.find<ToolbarActionButton>(texts::deleteSelectedButton), Qt::LeftButton);
        // Waits until the first batch has reached the server. The switch has to fall within the
        // 400 ms before its answers, or a second batch would already be out.
        QTRY_COMPARE(f.requestLines().filter("DELETE ").size(),
                     int(WarehouseNotifier::deleteBatchSize));
        f.grantFor(f.container, northCompany, northStore);
        const QString unsent =
            QStringLiteral("The store was switched: %1 of %2 bins were not sent.")
                .arg(selected - int(WarehouseNotifier::deleteBatchSize))
                .arg(selected);
        QTRY_COMPARE_WITH_TIMEOUT(f.toast(), unsent, 3000);
        // Checked after the message, when the run is over: no batch followed the one that was on
        // its way.
        QCOMPARE(f.requestLines().filter("DELETE ").size(),
                 int(WarehouseNotifier::deleteBatchSize));
    }

    // A delete whose answer was lost may have been made: the page asks the service again, and
    // a bin the service deleted neither comes back nor is told as kept.
    void bulkDeleteWithALostAnswer() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        auto* page = f.show(new LocationsScreen(f.container));
        page->list()->setRowSelected(binId(102), true);
        page->list()->setRowSelected(binId(1), true); // holds stock: refused
        f.server.clearRequests();
        // Only the answer for this one bin is lost. The other bin gets a normal refusal, so the
        // run has one unclear and one clear failure to tell apart.
        f.server.addFault("DELETE",
                          warehousesPath + "/" + warehouseId(1) + "/locations/" + binId(102),
                          StandInFault::dropAnswer());
        QTest::mouseClick(f.find<ToolbarActionButton>(texts::deleteSelectedButton), Qt::LeftButton);
        // The message counts one of two bins as kept: the one with the lost answer turned out to
        // be deleted and is not named.
        const QString expected =
            texts::binsNotDeleted.arg(QStringLiteral("1"), QStringLiteral("2")) + "\n" +
            texts::refusedBinLine.arg("A - 01 - R1 - A-01-01",
                                      "This location still holds stock. Transfer or adjust the "
                                      "stock out before deleting it.");
        QTRY_COMPARE_WITH_TIMEOUT(f.toast(), expected, 10000);
        // Here a reload is needed, unlike after a plain refusal, since only the service can say
        // whether the bin is gone.
        QVERIFY(f.requestLines().contains("GET " + warehousesPath));
        QStringList ids;
        for (const BinLocation& bin : f.warehouse().bins)
            ids << bin.id;
        QVERIFY(!ids.contains(binId(102)));
        QVERIFY(ids.contains(binId(1)));
        // A lost answer must not lead to the delete being sent again.
        QCOMPARE(f.requestLines().filter("DELETE ").size(), 2); // each sent once
    }

    // After a store switch nothing chosen under the previous store stays selected.
    void storeSwitchDropsTheSelection() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        auto* page = f.show(new LocationsScreen(f.container));
        page->list()->setRowSelected(binId(2), true);
        // The label dialog shows a bin of the store being left, so it has to close with the switch
        // as well.
        page->runAction(f.warehouse().bins.first(), BinAction::ViewLabel);
        QVERIFY(page->labelDialog());
        f.grantFor(f.container, northCompany, northStore);
        // The selection is empty as soon as the switch returns, while the dialog may take a moment
        // to go and is waited for.
        QVERIFY(page->list()->selectedIds().isEmpty());
        QTRY_VERIFY(!page->labelDialog());
        // Waits for the bins of the new store, so the first row is not read from an empty or
        // loading list.
        QVERIFY(
            f.waitFor([](const WarehouseState& s) { return !s.isLoading && !s.bins.isEmpty(); }));
        QCOMPARE(page->pageRows().first().id, binId(9));
    }
};

QTEST_MAIN(TestLocationsScreen)
#include "TestLocationsScreen.moc"
