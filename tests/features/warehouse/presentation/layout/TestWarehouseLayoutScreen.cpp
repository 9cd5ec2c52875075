/*
 * Runs the warehouse layout page over held states and checks what a user sees: tiles, figures,
 * side panel, search, zoom, dragging and painting. Most tests build a HeldPage, which fills a
 * provider container with warehouse, stock and catalog states and shows the page in a window. They
 * then act through mouse, keys or a newly held state, and read the result back from the page, its
 * map and its panel. Tests about timing build these parts by hand, because HeldPage turns the
 * event loop while it waits for the window. The painting tests draw the expected picture
 * themselves and compare it pixel by pixel.
 */
#include "HeldCatalogStates.h"
#include "HeldWarehouseState.h"

#include "core/theme/SnackBar.h"
#include "core/theme/StatusPalette.h"
#include "core/theme/ThemeController.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BarcodeScannerField.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/SegmentedChoice.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/presentation/layout/BinTileItem.h"
#include "features/warehouse/presentation/layout/LayoutFigureTile.h"
#include "features/warehouse/presentation/layout/LayoutMapTexts.h"
#include "features/warehouse/presentation/layout/LayoutMapView.h"
#include "features/warehouse/presentation/layout/LayoutSidePanel.h"
#include "features/warehouse/presentation/layout/WarehouseLayoutScreen.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <limits>

using namespace kiv;
using namespace kiv::testing;
using namespace kiv::layoutmap;

namespace {

// Two warehouses; the first holds five unplaced bins (pick sequences 3, 1, 2, 5, 4), one
// placed at (0, 40) and one at (1200, 600).
WarehouseState heldFloor() {
    // The tests' figures rest on these numbers: the five unplaced bins hold 20 times their
    // sequence, 300 together, and bin-placed adds 90, which makes 390 of a capacity of 600.
    WarehouseState state;
    state.warehouses = {{.id = "wh-1", .name = "Central Distribution Center", .code = "CDC"},
                        {.id = "wh-2", .name = "Returns Hub", .code = "CRH"}};
    int n = 0;
    // The bins are appended out of order on purpose, so a page that skips sorting by pick sequence
    // fails. Only bins with a QR code raise n; bin-1 has none, and the panel must say so.
    for (int sequence : {3, 1, 2, 5, 4})
        state.bins.append(
            BinLocation{.id = QStringLiteral("bin-%1").arg(sequence),
                        .warehouseId = "wh-1",
                        .zone = "A",
                        .code = QStringLiteral("A%1").arg(sequence),
                        .itemCount = double(20 * sequence),
                        .maxCapacity = 100,
                        .kind = "storage",
                        .pickSequence = sequence,
                        .qrCode = sequence == 1 ? QString() : QStringLiteral("QR-%1").arg(++n)});
    state.bins.append(BinLocation{.id = "bin-placed",
                                  .warehouseId = "wh-1",
                                  .code = "P1",
                                  .itemCount = 90,
                                  .maxCapacity = 100,
                                  .pickSequence = 6,
                                  .mapX = 0,
                                  .mapY = 40});
    // Its code A10 contains A1, which catches stock or searches matched by part of a code, and its
    // capacity of 0 must not disturb the totals.
    state.bins.append(BinLocation{.id = "bin-far",
                                  .warehouseId = "wh-1",
                                  .code = "A10",
                                  .maxCapacity = 0,
                                  .pickSequence = 7,
                                  .mapX = 1200,
                                  .mapY = 600});
    // The only bin of the second warehouse; it must not appear or count while the first is chosen.
    state.bins.append(BinLocation{.id = "bin-hub",
                                  .warehouseId = "wh-2",
                                  .code = "H1",
                                  .itemCount = 5,
                                  .maxCapacity = 10,
                                  .pickSequence = 1});
    return state;
}

// One warehouse of count unplaced bins b0, b1, ... in that pick order, coded B-0000, B-0001, ...
WarehouseState deepFloor(int count) {
    WarehouseState state;
    state.warehouses = {{.id = "wh-1", .name = "Deep", .code = "DEEP"}};
    // Codes are padded to four digits, so "b-24" finds exactly the hundred bins 2400 to 2499.
    for (int i = 0; i < count; ++i)
        state.bins.append(BinLocation{.id = QStringLiteral("b%1").arg(i),
                                      .warehouseId = "wh-1",
                                      .code = QStringLiteral("B-%1").arg(i, 4, 10, QChar(u'0')),
                                      .maxCapacity = 100,
                                      .pickSequence = i + 1});
    return state;
}

// Six products lie in bin-1, more than the panel lists in any form, and one in bin-far. The other
// bins are empty.
InventoryState heldStock() {
    InventoryState state;
    const auto level = [](const char* bin, const char* name, const char* product) {
        return StockLevel{.stockLocationId = bin,
                          .productId = product,
                          .warehouseId = "wh-1",
                          .binLocation = name,
                          .quantity = 3};
    };
    state.stockLevels = {level("bin-1", "A1", "p1"),   level("bin-1", "A1", "p2"),
                         level("bin-1", "A1", "p3"),   level("bin-1", "A1", "p4"),
                         level("bin-1", "A1", "p5"),   level("bin-1", "A1", "p6"),
                         level("bin-far", "A10", "p7")};
    return state;
}

// Product ids p1 to p7 match those in heldStock(); p7 is the last, at index 6.
CatalogState heldProducts() {
    CatalogState state;
    for (int i = 1; i <= 7; ++i)
        state.products.append(Product{.id = QStringLiteral("p%1").arg(i),
                                      .name = QStringLiteral("Product %1").arg(i),
                                      .sku = QStringLiteral("SKU-%1").arg(i)});
    return state;
}

// Counts the paint events of the widgets under a page.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* page)
        : m_page(page) {
        // Installed on the application, the filter sees the events of every widget, including
        // children the page makes later.
        qApp->installEventFilter(this);
    }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    int of(QWidget* widget) const { return m_counts.value(widget); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // isAncestorOf() is false for the page itself, so only paints of widgets below it are
        // counted.
        if (event->type() == QEvent::Paint && widget && m_page->isAncestorOf(widget))
            ++m_counts[widget];
        // Returning false lets every event go on to its widget; the filter only watches.
        return false;
    }

private:
    // Not owned, and read on every paint event, so the page must outlive this counter.
    QWidget* m_page;
    QHash<QWidget*, int> m_counts;
};

struct HeldPage {
    explicit HeldPage(const WarehouseState& state, QSize size = {1440, 900}) {
        // The warehouse first: the held stock reads the warehouse state.
        holdWarehouse(container).hold(state);
        holdCatalogStates(container);
        holdInventory(container, heldStock());
        holdCatalog(container, heldProducts());
        // The sizes are set before show(), so the page's first layout already has the form the
        // test asks for.
        window.resize(size);
        page = new WarehouseLayoutScreen(container, &window);
        page->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    HeldWarehouse& held() { return heldWarehouse(container); }
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    LayoutMapView* map() { return page->map(); }
    // Gives the middle of a bin's tile in viewport coordinates, ready for a mouse event. The
    // optional position is read unchecked, so the bin must have one.
    QPoint centreOf(const QString& binId) {
        const QPointF at = *page->tilePosition(binId) + QPointF(tileWidth / 2, tileHeight / 2);
        return map()->mapFromScene(at);
    }
    // Replaces the search by real key presses, as a user would. An empty text only runs the
    // deletion and so clears the field.
    void type(const QString& text) {
        QLineEdit* line = find<BarcodeScannerField>(searchField)->lineEdit();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }
    QString figure(const QString& name) { return find<LayoutFigureTile>(name)->value(); }

    // Members are destroyed in reverse order: the window goes first and deletes the page, its
    // child, while the container the page was built on still exists.
    state::ProviderContainer container;
    QWidget window;
    WarehouseLayoutScreen* page = nullptr;
};

} // namespace

class TestWarehouseLayoutScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstWarehouseInPickOrder() {
        HeldPage p(heldFloor());
        QCOMPARE(p.page->chosenWarehouseId(), QStringLiteral("wh-1"));
        // The order follows the pick sequence and not the order in heldFloor(), and the bin of
        // wh-2 is left out.
        QCOMPARE(p.page->visibleBinIds(), QStringList({"bin-1", "bin-2", "bin-3", "bin-4", "bin-5",
                                                       "bin-placed", "bin-far"}));
        QCOMPARE(*p.page->tilePosition("bin-1"), QPointF(100, 120));
        // The fourth bin in pick order takes the fourth slot: 100 + 3 * 260 = 880.
        QCOMPARE(*p.page->tilePosition("bin-4"), QPointF(880, 120));
        QCOMPARE(*p.page->tilePosition("bin-5"), QPointF(100, 300));
        QCOMPARE(*p.page->tilePosition("bin-placed"), QPointF(0, 40));
        QCOMPARE(*p.page->tilePosition("bin-far"), QPointF(1200, 600));
        // 390 of 600; the empty-capacity bin adds nothing.
        QCOMPARE(p.figure(utilisedTile), QStringLiteral("65%"));
        QCOMPARE(p.figure(openCapacityTile), QStringLiteral("210"));
        // bin-5 at 100% and bin-placed at 90% are near capacity; bin-4 at 80% is below the limit
        // of 85.
        QCOMPARE(p.figure(pressureTile), QStringLiteral("2"));
        QVERIFY(!p.find<QLabel>(noMatchLabel)->isVisible());
        const TileLook first = p.map()->tile(p.page->slotOf("bin-1"))->look();
        // The first of bin-1's six products is named and five are counted.
        QCOMPARE(first.footnote, QStringLiteral("Product 1 +5"));
        QCOMPARE(first.percent, QStringLiteral("20%"));
        // A1's own products only: A10's stock stays on A10.
        QCOMPARE(p.map()->tile(p.page->slotOf("bin-far"))->look().footnote,
                 QStringLiteral("Product 7"));
        QCOMPARE(p.map()->tile(p.page->slotOf("bin-2"))->look().footnote, availableForPlacement);
        QCOMPARE(p.map()->currentScale(), 1.0);
        QCOMPARE(p.map()->topLeftPoint(), QPointF(0, 0));
        const QStringList panel = p.page->sidePanel()->texts();
        QVERIFY(panel.contains(spaceOpportunities));
        QVERIFY(panel.contains(QStringLiteral("2 bins near capacity")));
        QVERIFY(panel.contains(moveReserve));
        // Only bin-1, at 20%, counts. bin-2 is at 40%, and bin-far has no capacity to be filled.
        QVERIFY(panel.contains(QStringLiteral("1 low-fill bins")));
        QVERIFY(panel.contains(searchNote));
    }

    void searchNarrowsTheMap() {
        HeldPage p(heldFloor());
        // The bin is found through its stock, as product 7 lies in bin-far; the blanks around the
        // text are ignored.
        p.type(" sku-7 ");
        QCOMPARE(p.page->visibleBinIds(), QStringList({"bin-far"}));
        p.type("qr-");
        // bin-1, bin-placed and bin-far carry no QR code and drop out.
        QCOMPARE(p.page->visibleBinIds(), QStringList({"bin-2", "bin-3", "bin-4", "bin-5"}));
        // Unplaced bins move up into the slots the hidden ones left.
        QCOMPARE(*p.page->tilePosition("bin-2"), QPointF(100, 120));
        // Takes whichever of the first two tiles is not that of bin-2 and expects the search to
        // have hidden it. A tile is reached by the bin's slot, not by its place among the visible
        // bins.
        QVERIFY(!p.map()->tile(p.page->slotOf("bin-2") == 0 ? 1 : 0)->isVisible());
        p.type("nothing has this");
        QVERIFY(p.page->visibleBinIds().isEmpty());
        QLabel* none = p.find<QLabel>(noMatchLabel);
        QVERIFY(none->isVisible());
        QCOMPARE(none->text(), noMatch);
        QCOMPARE(none->alignment(), Qt::AlignCenter);
        // The figures stay those of the whole warehouse.
        QCOMPARE(p.figure(utilisedTile), QStringLiteral("65%"));
        p.type("");
        QCOMPARE(p.page->visibleBinIds().size(), 7);
    }

    void tappingSelectsAndTheModesRestyle() {
        HeldPage p(heldFloor());
        // Press and release at one point select the tile; a press that moves pans the view
        // instead, as a later test shows.
        QTest::mouseClick(p.map()->viewport(), Qt::LeftButton, {}, p.centreOf("bin-1"));
        QCOMPARE(p.page->selectedBinId(), QStringLiteral("bin-1"));
        QVERIFY(p.map()->tile(p.page->slotOf("bin-1"))->look().selected);
        QStringList panel = p.page->sidePanel()->texts();
        // On failure the message lists all the panel's texts, since a bare "false" would not tell
        // what it showed.
        QVERIFY2(panel.contains(QStringLiteral("A1")), qPrintable(panel.join(" / ")));
        QVERIFY(panel.contains(QStringLiteral("20 / 100 units")));
        QVERIFY(panel.contains(QStringLiteral("Pick 1 | storage | active")));
        QVERIFY(panel.contains(QStringLiteral("QR: Unassigned")));
        QVERIFY(panel.contains(QStringLiteral("Product 4")));
        QVERIFY(!panel.contains(QStringLiteral("Product 5"))); // four of six
        QVERIFY(panel.contains(panelNote));

        QTest::mouseClick(p.find<SegmentedChoice>(modeChoice)->segment(modePicking),
                          Qt::LeftButton);
        QCOMPARE(p.page->mode(), LayoutMode::Picking);
        QCOMPARE(p.map()->tile(p.page->slotOf("bin-3"))->look().footnote,
                 QStringLiteral("Pick 3 | storage"));
        // In picking mode the colour comes from the sequence alone, so a sequence of 3 gives blue
        // although the bin is 60% full.
        QCOMPARE(p.map()->tile(p.page->slotOf("bin-3"))->look().colour, QColor(0x1A73E8));

        // A selected bin hidden by the search stays in the panel.
        p.type("A10");
        QCOMPARE(p.page->selectedBinId(), QStringLiteral("bin-1"));
        QVERIFY(p.page->sidePanel()->texts().contains(QStringLiteral("20 / 100 units")));
        p.type("");
        // Changing the warehouse does clear the selection, unlike the search, and the panel goes
        // back to its general insights.
        p.page->chooseWarehouse("wh-2");
        QVERIFY(!p.page->selectedBinId());
        QVERIFY(p.page->sidePanel()->texts().contains(operationalInsights));
        QCOMPARE(p.page->visibleBinIds(), QStringList({"bin-hub"}));
    }

    // Tiles and the search follow new stock and products, also once a search has run.
    void newListsReachTheTilesAndTheSearch() {
        HeldPage p(heldFloor());
        QCOMPARE(p.map()->tile(p.page->slotOf("bin-2"))->look().footnote, availableForPlacement);
        p.type("sku-7");
        QCOMPARE(p.page->visibleBinIds(), QStringList({"bin-far"}));
        InventoryState moved = heldStock();
        // Only the id changes and the level's binLocation still reads A10, so the page has to go
        // by the id.
        moved.stockLevels.last().stockLocationId = "bin-2"; // product 7 now lies in A2
        holdInventory(p.container, moved);
        // The search is still in the field, so the new stock must change the visible bins without
        // another key press.
        QCOMPARE(p.page->visibleBinIds(), QStringList({"bin-2"}));
        p.type("");
        QCOMPARE(p.map()->tile(p.page->slotOf("bin-2"))->look().footnote,
                 QStringLiteral("Product 7"));
        QCOMPARE(p.map()->tile(p.page->slotOf("bin-far"))->look().footnote, availableForPlacement);

        CatalogState renamed = heldProducts();
        renamed.products[6].name = QStringLiteral("Überlänge Palette");
        holdCatalog(p.container, renamed);
        // Typed in capitals, this also checks that case is ignored for letters outside ASCII.
        p.type(QStringLiteral("ÜBERL"));
        QCOMPARE(p.page->visibleBinIds(), QStringList({"bin-2"}));
        QCOMPARE(p.map()->tile(p.page->slotOf("bin-2"))->look().footnote,
                 QStringLiteral("Überlänge Palette"));
    }

    // Below 900 pixels of content the panel goes under the map, in columns above 640.
    void narrowPagePutsThePanelBelow() {
        HeldPage p(heldFloor(), {800, 700});
        // 800 pixels lie between the two limits, so the panel is both compact and set in columns.
        QVERIFY(p.page->sidePanel()->content().compact);
        QVERIFY(p.page->sidePanel()->content().rowForm);
        // geometry() is relative to each widget's own parent. If the two do not share one, the
        // second comparison settles it in the page's coordinates.
        QVERIFY(p.page->sidePanel()->geometry().top() >= p.map()->geometry().bottom() - 1 ||
                p.page->sidePanel()->mapTo(p.page, QPoint()).y() >
                    p.map()->mapTo(p.page, QPoint()).y());
        // The form below the map leaves out the note on searching that the panel beside the map
        // shows.
        QVERIFY(!p.page->sidePanel()->texts().contains(searchNote));
        QTest::mouseClick(p.map()->viewport(), Qt::LeftButton, {}, p.centreOf("bin-1"));
        const QStringList panel = p.page->sidePanel()->texts();
        QVERIFY(panel.contains(QStringLiteral("• Product 3 (SKU-3)")));
        QVERIFY(!panel.contains(QStringLiteral("• Product 4 (SKU-4)"))); // three in rows
    }

    // The page of an 800x700 window beside the rail: the map stays a map, its buttons cover
    // a corner of it, and the panel below is reached by scrolling the page.
    void lowWindowKeepsTheMapInView() {
        HeldPage p(heldFloor(), {722, 632});
        // The map's rectangle in the page's coordinates; only its height and area are used below.
        const QRect map(p.map()->mapTo(p.page, QPoint()), p.map()->size());
        QVERIFY2(map.height() >= 300, qPrintable(QString::number(map.height())));
        auto* controls = p.find<QFrame>(QStringLiteral("layoutMapControls"));
        QVERIFY(controls && controls->isVisible());
        const QSize covered = controls->size();
        // The buttons must cover less than an eighth of the map's area.
        QVERIFY(covered.width() * covered.height() * 8 < map.width() * map.height());
        auto* scroll = p.find<QScrollArea>(QStringLiteral("layoutPageScroll"));
        QVERIFY(scroll);
        // Scrolls just as far as needed, with no margin. The panel's top must then be inside the
        // viewport and not scrolled past.
        scroll->ensureWidgetVisible(p.page->sidePanel(), 0, 0);
        const QRect panel(p.page->sidePanel()->mapTo(scroll->viewport(), QPoint()),
                          p.page->sidePanel()->size());
        QVERIFY(scroll->viewport()->rect().intersects(panel));
        QVERIFY(panel.top() >= 0);
    }

    void zoomButtonsStepWithinTheLimits() {
        HeldPage p(heldFloor());
        auto* in = p.find<QToolButton>(zoomInButton);
        auto* out = p.find<QToolButton>(zoomOutButton);
        for (double expected : {1.2, 1.4, 1.6, 1.8, 2.0}) {
            QTest::mouseClick(in, Qt::LeftButton);
            QCOMPARE(p.map()->currentScale(), expected);
        }
        // Zooming by button keeps the top left of the view where it was, here the corner of the
        // floor.
        QCOMPARE(p.map()->topLeftPoint(), QPointF(0, 0));
        // From 2.0 the clicks give 2.2, 2.4 and 2.5, and the last two change nothing.
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(in, Qt::LeftButton);
        QCOMPARE(p.map()->currentScale(), 2.5);
        // Ten clicks lead from 2.5 to 0.5, the eleventh is held at 0.4 and the twelfth stays
        // there.
        for (int i = 0; i < 12; ++i)
            QTest::mouseClick(out, Qt::LeftButton);
        QCOMPARE(p.map()->currentScale(), 0.4);
        QTest::mouseClick(p.find<QToolButton>(resetZoomButton), Qt::LeftButton);
        QCOMPARE(p.map()->currentScale(), 1.0);
        // They work while editing too.
        QTest::mouseClick(p.find<QToolButton>(editButton), Qt::LeftButton);
        QVERIFY(p.page->isEditing());
        QCOMPARE(p.find<QToolButton>(editButton)->toolTip(), finishTooltip);
        QTest::mouseClick(in, Qt::LeftButton);
        QCOMPARE(p.map()->currentScale(), 1.2);
    }

    void wheelAndPanningOnlyOutsideEditing() {
        HeldPage p(heldFloor());
        QWidget* viewport = p.map()->viewport();
        // No tile lies under this point, so the wheel and the later drag act on the bare floor.
        const QPoint empty(700, 500);
        // An angle of 120 is one notch of a usual wheel, turned away from the user.
        QWheelEvent wheel(empty, viewport->mapToGlobal(empty), {}, {0, 120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QVERIFY(p.map()->currentScale() > 1.0);
        QTest::mouseClick(p.find<QToolButton>(resetZoomButton), Qt::LeftButton);
        // A drag that starts on a tile pans the view and leaves the tile.
        const QPoint start = p.centreOf("bin-far");
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, start + QPoint(-100, -50));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(-100, -50));
        // The content follows the pointer: moved 100 left and 50 up, the view starts at (100, 50).
        QCOMPARE(p.map()->topLeftPoint(), QPointF(100, 50));
        QCOMPARE(*p.page->tilePosition("bin-far"), QPointF(1200, 600));
        // The press began on a tile, but because the pointer moved it does not count as a click.
        QVERIFY(!p.page->selectedBinId());

        p.page->setEditing(true);
        QWheelEvent again(empty, viewport->mapToGlobal(empty), {}, {0, 120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &again);
        // The scale is still the 1.0 set by the reset button, so the wheel did nothing in edit
        // mode.
        QCOMPARE(p.map()->currentScale(), 1.0);
        QTest::mousePress(viewport, Qt::LeftButton, {}, empty);
        QTest::mouseMove(viewport, empty + QPoint(-80, -80));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, empty + QPoint(-80, -80));
        // Still the place the earlier pan left, so dragging the bare floor does not pan while
        // editing.
        QCOMPARE(p.map()->topLeftPoint(), QPointF(100, 50));
    }

    // Once the warehouse is gone (another store), the page keeps its id and shows no bins.
    void vanishedWarehouseShowsNoBins() {
        HeldPage p(heldFloor());
        WarehouseState other;
        other.warehouses = {{.id = "wh-9", .name = "North Depot", .code = "NDW"}};
        other.bins = {BinLocation{.id = "bin-n", .warehouseId = "wh-9", .code = "N1"}};
        // Replaces the whole state under the open page, as loading another store would.
        p.held().hold(other);
        QCOMPARE(p.page->chosenWarehouseId(), QStringLiteral("wh-1"));
        QVERIFY(p.page->visibleBinIds().isEmpty());
        QVERIFY(p.find<QLabel>(noMatchLabel)->isVisible());
        QCOMPARE(p.figure(utilisedTile), QStringLiteral("0%"));
        // The chosen id is not in the new list, so the box shows no entry and does not jump to the
        // first warehouse.
        QCOMPARE(p.find<AppComboBox>(warehouseChoice)->currentIndex(), -1);
        // A state without any warehouse must be borne as well.
        p.held().hold(WarehouseState{});
        QVERIFY(p.page->visibleBinIds().isEmpty());
    }

    void badPositionsAndCapacitiesStayOnTheFloor() {
        constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
        constexpr double endless = std::numeric_limits<double>::infinity();
        WarehouseState state;
        state.warehouses = {{.id = "wh-1", .name = "Odd", .code = "ODD"}};
        // In order: before the corner, far past the edges, one bad coordinate, two bad ones, and
        // the pair that means unplaced.
        const QList<QPair<double, double>> places{
            {-500, -20}, {1e15, 4e12}, {notANumber, 10}, {endless, -endless}, {0, 0}};
        // Odd bins get items that are no number and a capacity of -5. Even ones hold 50 items with
        // capacity 0, except the last, whose capacity is infinite. No bin has a usable capacity,
        // so both figures below are 0.
        for (int i = 0; i < places.size(); ++i)
            state.bins.append(BinLocation{.id = QStringLiteral("b%1").arg(i),
                                          .warehouseId = "wh-1",
                                          .code = QStringLiteral("B%1").arg(i),
                                          .itemCount = i % 2 ? notANumber : 50.0,
                                          .maxCapacity = i % 2 ? -5.0 : (i == 4 ? endless : 0.0),
                                          .pickSequence = i,
                                          .mapX = places[i].first,
                                          .mapY = places[i].second});
        HeldPage p(state);
        QCOMPARE(*p.page->tilePosition("b0"), QPointF(0, 0));
        QCOMPARE(*p.page->tilePosition("b1"), QPointF(2800, 1880));
        // b2 is unplaced because its x is no number, and it takes slot 2, its own place in the
        // pick order. The clamped bins before it use up slots 0 and 1 all the same.
        QCOMPARE(*p.page->tilePosition("b2"), QPointF(620, 120));
        QCOMPARE(p.figure(utilisedTile), QStringLiteral("0%"));
        QCOMPARE(p.figure(openCapacityTile), QStringLiteral("0"));
        // repaint() paints at once, so the tiles' drawing code meets these numbers within the
        // test.
        p.map()->repaint();
    }

    // The tiles below the first screens are on the floor as soon as the view reaches them, and
    // all of them once the page has been idle, without anyone going there.
    void tilesBelowTheFirstScreensAreThere() {
        const int count = 200;
        const WarehouseState state = deepFloor(count);
        // The scene also holds items that are no tiles, such as captions, so the cast picks out
        // the bin tiles, and hidden ones are left out.
        const auto tilesOnTheFloor = [](LayoutMapView* map) {
            int tiles = 0;
            for (QGraphicsItem* item : map->scene()->items())
                tiles += dynamic_cast<BinTileItem*>(item) && item->isVisible() ? 1 : 0;
            return tiles;
        };
        // The first round scrolls to the end before any idle work has run; the second never
        // scrolls and relies on idle work alone.
        for (const bool goThere : {true, false}) {
            // HeldPage will not do here, as its wait for the window would already turn the event
            // loop.
            state::ProviderContainer container;
            holdWarehouse(container).hold(state);
            holdCatalogStates(container);
            holdInventory(container, InventoryState{});
            holdCatalog(container, CatalogState{});
            QWidget window;
            window.resize(1440, 900);
            auto* page = new WarehouseLayoutScreen(container, &window);
            page->resize(window.size());
            window.show();
            LayoutMapView* map = page->map();
            if (goThere) {
                // Before the event loop has turned once: nothing idle has run.
                const QPointF last = automaticSlot(count - 1);
                map->centerOn(last);
                // grab() renders the map at once without the event loop, which makes the map
                // provide the tiles in view.
                map->grab();
                const QList<QGraphicsItem*> under =
                    map->scene()->items(last + QPointF(tileWidth / 2, tileHeight / 2));
                // Exactly one item under the middle of the last slot also shows that the tile was
                // not made twice.
                QCOMPARE(under.size(), 1);
                QCOMPARE(under.first()->pos(), last);
                QVERIFY(under.first()->isVisible());
            }
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Keeps turning the event loop until every tile exists, so it also waits for the idle
            // work.
            QTRY_COMPARE(tilesOnTheFloor(map), count);
        }
    }

    // The bins' search texts are worked out a share at a time once the page is idle; a search
    // typed before, between or after those turns finds the bins of every share, and those of
    // lists that arrived meanwhile.
    void searchFindsEveryShareOfTheBins_data() {
        // The number of event loop turns decides how many shares are done when the typing starts.
        // Changing the size of a share or the turns before the first one shifts what these rows
        // cover.
        QTest::addColumn<int>("idleTurns");
        QTest::addColumn<bool>("newStock");
        QTest::newRow("before any idle turn") << 0 << false;
        QTest::newRow("after a share") << 5 << false;
        QTest::newRow("after two shares") << 6 << false;
        QTest::newRow("once idle") << 10 << false;
        QTest::newRow("new stock after a share") << 5 << true;
    }
    void searchFindsEveryShareOfTheBins() {
        QFETCH(int, idleTurns);
        QFETCH(bool, newStock);
        state::ProviderContainer container;
        // 2500 bins are more than one share, and the searches below aim at the last hundred and at
        // one in the middle.
        holdWarehouse(container).hold(deepFloor(2500));
        holdCatalogStates(container);
        holdInventory(container, InventoryState{});
        holdCatalog(container, heldProducts());
        QWidget window;
        window.resize(1440, 900);
        auto* page = new WarehouseLayoutScreen(container, &window);
        page->resize(window.size());
        window.show();
        // The turns are counted one by one, so there is no wait for the window here, which would
        // add an unknown number of them.
        for (int turn = 0; turn < idleTurns; ++turn)
            QCoreApplication::processEvents();
        if (newStock) {
            InventoryState stock;
            // Puts product 7 into a bin near the end, whose search text must not keep an older
            // state.
            stock.stockLevels = {StockLevel{.stockLocationId = "b2400",
                                            .productId = "p7",
                                            .warehouseId = "wh-1",
                                            .quantity = 1}};
            holdInventory(container, stock);
        }
        QLineEdit* line = window.findChild<BarcodeScannerField*>(searchField)->lineEdit();
        QTest::keyClicks(line, QStringLiteral("b-24"));
        QStringList expected;
        for (int i = 2400; i < 2500; ++i)
            expected << QStringLiteral("b%1").arg(i);
        QCOMPARE(page->visibleBinIds(), expected);
        line->clear();
        QTest::keyClicks(line, QStringLiteral("b-0999"));
        QCOMPARE(page->visibleBinIds(), QStringList({"b999"}));
        line->clear();
        QTest::keyClicks(line, QStringLiteral("sku-7"));
        // Without the new stock no bin holds product 7, so the same search finds nothing.
        QCOMPARE(page->visibleBinIds(), newStock ? QStringList({"b2400"}) : QStringList());
    }

    // The first frame after the page is shown holds all of it, whether the window showed nothing
    // or another page before, and no widget of the page is painted again after it.
    void firstFrameHoldsTheWholePage_data() {
        QTest::addColumn<bool>("pageBefore");
        QTest::newRow("first page of the window") << false;
        QTest::newRow("after another page") << true;
    }
    void firstFrameHoldsTheWholePage() {
        QFETCH(bool, pageBefore);
        state::ProviderContainer container;
        holdWarehouse(container).hold(deepFloor(300));
        holdCatalogStates(container);
        holdInventory(container, heldStock());
        holdCatalog(container, heldProducts());
        QWidget window;
        window.resize(1440, 900);
        // Unlike in HeldPage, the window is up first, so the page joins a window that is already
        // on the screen.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (pageBefore) {
            auto* before = new QLabel(QStringLiteral("Another page"), &window);
            before->setAutoFillBackground(true);
            before->resize(window.size());
            before->show();
            // Lets the other page get painted, so the new one really replaces something shown.
            QTest::qWait(0);
            delete before;
        }
        auto* page = new WarehouseLayoutScreen(container, &window);
        page->resize(window.size());
        // Made after the page and before show(), so it misses no paint; declared after the window,
        // it is also gone before the page is.
        PaintCount paints(page);
        page->show();
        QCoreApplication::processEvents();
        // Exactly one paint: 0 would mean the map missed the first frame, and 2 that it was drawn
        // twice for it.
        QCOMPARE(paints.of(page->map()->viewport()), 1);
        QWidget* title = page->findChild<QLabel*>(QStringLiteral("pageTitle"));
        QCOMPARE(paints.of(title), 1);
        QCOMPARE(paints.of(page->findChild<BarcodeScannerField*>(searchField)), 1);
        QCOMPARE(paints.of(page->sidePanel()), 1);
        // Idle work runs in these turns, such as making tiles and search texts, and must not
        // repaint the title or the panel. The map's viewport is not checked again.
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(paints.of(title), 1);
        QCOMPARE(paints.of(page->sidePanel()), 1);
    }

    // The shell's warm-up, run while the user may be on another page, leaves no window, no text
    // run of the tables' shared cache and nothing a map shows changed: a map painted after it,
    // or made after it, looks as the one made before it.
    void shellWarmUpLeavesTheMapAsItWas() {
        HeldPage p(heldFloor());
        // This picture is the measure for both the old map after the warm-up and a new one made
        // later.
        const QImage before = p.window.grab().toImage();
        const QWidgetList windowsBefore = QApplication::topLevelWidgets();
        const int runsBefore = sharedTextRuns().size();
        // Adds the page's steps to the shared list; the loop then runs every step in that list at
        // once.
        WarehouseLayoutScreen::addShellWarmUp();
        for (const auto& step : pageKitWarmUpSteps())
            step();
        // Objects released with deleteLater() exist until this event reaches them, so it is sent
        // now, before the windows are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QApplication::topLevelWidgets(), windowsBefore);
        QCOMPARE(sharedTextRuns().size(), runsBefore);
        // Has the tiles work out their looks anew, so anything the warm-up changed in shared
        // caches would show in the picture.
        p.map()->restyleTiles();
        QCOMPARE(p.window.grab().toImage(), before);
        delete p.page;
        // The fixture's pointer is set to the new page, which the window owns as it did the old
        // one.
        p.page = new WarehouseLayoutScreen(p.container, &p.window);
        p.page->resize(p.window.size());
        p.page->show();
        QCoreApplication::processEvents();
        QCOMPARE(p.window.grab().toImage(), before);
    }

    // The floor's area captions look as Qt's simple text items draw those texts.
    void captionsLookAsTextItems_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("at");
        QTest::newRow("receiving") << receivingCaption << QPointF(36, 26);
        QTest::newRow("dispatch") << dispatchCaption << QPointF(950, 680);
    }
    void captionsLookAsTextItems() {
        QFETCH(QString, text);
        QFETCH(QPointF, at);
        // With no bins there are no tiles, so nothing covers the captions.
        HeldPage p(WarehouseState{.warehouses = {{.id = "wh-1", .name = "Empty", .code = "E"}}});
        QGraphicsScene expected;
        auto* item =
            expected.addSimpleText(text, WidgetTheme::font(TextRole::LabelSmall, QFont::Bold, 11));
        item->setBrush(WidgetTheme::withAlpha(WidgetTheme::of(p.map()).mutedText, 0.55));
        item->setPos(at);
        const QRectF area = item->sceneBoundingRect();
        // Looks two pixels inside the caption's corner, so that the point is not on its edge.
        QGraphicsItem* shown = p.map()->scene()->itemAt(at + QPointF(2, 2), QTransform());
        QVERIFY(shown);
        QCOMPARE(shown->sceneBoundingRect(), area);
        // Renders the caption with two pixels around it. Both scenes go through the same area and
        // image size, so rounding affects them alike, and the margin shows anything drawn outside
        // the caption.
        const auto picture = [&](QGraphicsScene& scene) {
            QImage image(area.size().toSize() + QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            scene.render(&painter, QRectF(image.rect()), area.adjusted(-2, -2, 2, 2));
            return image;
        };
        QCOMPARE(picture(*p.map()->scene()), picture(expected));
    }

    // A figure tile's value and caption land on the pixels QPainter's own text drawing gives
    // them, also when the value is wider than the tile and when it runs right to left.
    void figureTilesDrawTheirTextsAsThePainter_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::newRow("percent") << QStringLiteral("55%") << 96;
        QTest::newRow("large number") << QStringLiteral("1,043,260") << 140;
        QTest::newRow("wider than the tile") << QStringLiteral("12345678901234567890") << 96;
        QTest::newRow("right to left") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD 7") << 120;
    }
    void figureTilesDrawTheirTextsAsThePainter() {
        QFETCH(QString, value);
        QFETCH(int, width);
        const QColor colour = StatusPalette::green();
        LayoutFigureTile tile(pressureLabel, colour);
        tile.setValue(value);
        // At a height of 52 the inner area is 38 high: the value gets the upper 21 pixels and the
        // caption the lower 17, so the two do not overlap.
        tile.resize(width, 52);
        QImage expected(tile.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        {
            // The block ends the painter before the image is compared.
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(WidgetTheme::withAlpha(colour, 0.08));
            painter.drawRoundedRect(QRectF(tile.rect()), 10, 10);
            // These margins, the halves, fonts and alignments repeat the tile's own layout and
            // must change along with it.
            const QRect inner = tile.rect().adjusted(14, 7, -14, -7);
            painter.setFont(WidgetTheme::font(TextRole::TitleMedium, QFont::Bold, 16));
            painter.setPen(colour);
            painter.drawText(inner.adjusted(0, 0, 0, -inner.height() / 2 + 2),
                             Qt::AlignLeft | Qt::AlignVCenter, value);
            painter.setFont(WidgetTheme::font(TextRole::LabelSmall, QFont::Medium, 11));
            painter.setPen(WidgetTheme::of(&tile).mutedText);
            painter.drawText(inner.adjusted(0, inner.height() / 2 + 2, 0, 0),
                             Qt::AlignLeft | Qt::AlignVCenter, pressureLabel);
        }
        QImage shown(tile.size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::white);
        // Without the flag for the window background, the tile draws straight onto the white
        // image, as the expected picture was made.
        tile.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(shown, expected);
        // Drawn again from the kept lines.
        shown.fill(Qt::white);
        tile.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(shown, expected);
    }

    // Every bin gets a tile the user can reach: the floor grows below the canvas.
    void manyBinsStayUsable() {
        WarehouseState state;
        state.warehouses = {{.id = "wh-1", .name = "Big", .code = "BIG"}};
        const int count = 50000;
        state.bins.reserve(count);
        // The codes are not padded here, which the search at the end relies on.
        for (int i = 0; i < count; ++i)
            state.bins.append(BinLocation{.id = QStringLiteral("b%1").arg(i),
                                          .warehouseId = "wh-1",
                                          .code = QStringLiteral("B-%1").arg(i),
                                          .itemCount = double(i % 120),
                                          .maxCapacity = 100,
                                          .pickSequence = i});
        HeldPage p(state);
        QCOMPARE(p.page->visibleBinIds().size(), count);
        // The last bin is in row 12499, so its tile is at y = 120 + 12499 * 180 = 2249940, far
        // below the canvas.
        const QPointF last = *p.page->tilePosition(QStringLiteral("b%1").arg(count - 1));
        QCOMPARE(last, automaticSlot(count - 1));
        QVERIFY(p.map()->sceneRect().contains(QRectF(last, QSizeF(tileWidth, tileHeight))));
        p.type("b-4999");
        // "b-4999" matches B-4999 itself and the ten codes B-49990 to B-49999.
        QCOMPARE(p.page->visibleBinIds().size(), 11);
        p.map()->repaint();
    }

    // Each insight's icon is painted by its row at the row's top left, in its colour, with the
    // words 10 pixels after it, and the dividers are painted lines: no widget of their own is
    // made, styled and laid out for an icon, and no frame for a line.
    void iconsAndLinesArePaintedInPlace_data() {
        // Each size gives one form of the panel; 660 leaves too little content width for columns.
        QTest::addColumn<QSize>("size");
        QTest::newRow("beside the map") << QSize(1440, 900);
        QTest::newRow("below the map in a row") << QSize(800, 700);
        QTest::newRow("below the map in a column") << QSize(660, 700);
    }
    void iconsAndLinesArePaintedInPlace() {
        QFETCH(QSize, size);
        HeldPage p(heldFloor(), size);
        // The headings are built from the page's own figures, so they match the labels whatever
        // the counts are.
        const QList<std::pair<QString, QColor>> insights{
            {nearCapacity.arg(p.page->figures().pressureBins), StatusPalette::amber()},
            {lowFill.arg(p.page->figures().lowFillBins), StatusPalette::green()},
            {scanTitle, WidgetTheme::of(p.page).primary}};
        const QList<QString> icons{QStringLiteral("warning"), QStringLiteral("dashboard"),
                                   QStringLiteral("qr-code")};
        for (qsizetype i = 0; i < insights.size(); ++i) {
            QLabel* heading = nullptr;
            for (QLabel* label : p.page->sidePanel()->findChildren<QLabel*>())
                if (label->text() == insights[i].first)
                    heading = label;
            QVERIFY2(heading, qPrintable(insights[i].first));
            QWidget* row = heading->parentWidget();
            // The icon is 19 pixels wide and the gap 10.
            QCOMPARE(heading->x(), 19 + 10);
            // A label holding a pixmap would mean that the icon has a widget of its own.
            for (const QLabel* label : row->findChildren<QLabel*>())
                QVERIFY(label->pixmap().isNull());
            QImage shown(row->size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::transparent);
            // Only the icon's 19 by 19 corner is rendered, so the row's words stay out of the
            // comparison.
            row->render(&shown, QPoint(), QRegion(0, 0, 19, 19), QWidget::DrawChildren);
            QImage expected(row->size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            {
                QPainter painter(&expected);
                painter.drawPixmap(
                    0, 0,
                    AppIcon::tinted(AppIcon::named(icons[i]), {19, 19}, insights[i].second, 1.0));
            }
            QCOMPARE(shown, expected);
        }
        // Only the line between map and panel bears this name; the lines between the buttons are
        // found by their size below.
        const QList<QWidget*> lines =
            p.page->findChildren<QWidget*>(QStringLiteral("layoutDivider"));
        QCOMPARE(lines.size(), 1);
        int painted = 0;
        for (QWidget* line : p.page->findChildren<QWidget*>()) {
            // Anything visible that is one pixel wide or high counts as a line, so another such
            // widget on the page would break the count of four.
            if (!line->isVisible() || (line->width() != 1 && line->height() != 1))
                continue;
            ++painted;
            QVERIFY2(!qobject_cast<const QFrame*>(line), line->metaObject()->className());
            const QImage drawn = line->grab().toImage();
            // Reads one pixel as drawn, so the line must really be painted in the theme's divider
            // colour.
            QCOMPARE(drawn.pixel(0, 0), WidgetTheme::of(p.page).divider.rgba());
        }
        // The one between map and panel and the three between the map's buttons.
        QCOMPARE(painted, 4);
    }

    // With the theme's sheet, the page's title and the insights' titles are bold, in both
    // modes and in every form of the panel, and no label of the page has a sheet of its own:
    // each such sheet was parsed and matched again for its label alone on every visit.
    void titlesAreBoldWithoutSheetsOfTheirOwn_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light, beside the map") << false << QSize(1440, 900);
        QTest::newRow("dark, beside the map") << true << QSize(1440, 900);
        QTest::newRow("light, below the map in a row") << false << QSize(800, 700);
        QTest::newRow("dark, below the map in a column") << true << QSize(660, 700);
    }
    void titlesAreBoldWithoutSheetsOfTheirOwn() {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        // The sheet belongs to the whole application, so it is kept here and put back for the
        // tests that follow.
        const QString plainSheet = qApp->styleSheet();
        {
            // The inner block destroys the page and then the theme controller before the old sheet
            // returns.
            ThemeController theme(qApp);
            theme.apply(dark ? ThemeMode::Dark : ThemeMode::Light);
            HeldPage p(heldFloor(), size);
            const auto* title = p.find<QLabel>(QStringLiteral("pageTitle"));
            QVERIFY(title);
            // 700 is the weight of QFont::Bold; the number is read from the resolved font, so it
            // holds whichever rule set it.
            QCOMPARE(int(title->font().weight()), 700);
            QCOMPARE(title->text(), layoutmap::title);
            const QStringList headings{nearCapacity.arg(p.page->figures().pressureBins),
                                       lowFill.arg(p.page->figures().lowFillBins), scanTitle};
            int bold = 0;
            for (const QLabel* label : p.page->findChildren<QLabel*>()) {
                QVERIFY2(label->styleSheet().isEmpty(), qPrintable(label->text()));
                if (headings.contains(label->text())) {
                    QCOMPARE(int(label->font().weight()), 700);
                    ++bold;
                }
            }
            // Each heading must be found once; a missing or doubled label would otherwise go
            // unnoticed by the loop.
            QCOMPARE(bold, headings.size());
        }
        qApp->setStyleSheet(plainSheet);
    }
};

// Creates the QApplication that the widgets, the style sheet and the event filter on qApp need.
QTEST_MAIN(TestWarehouseLayoutScreen)
#include "TestWarehouseLayoutScreen.moc"
