/*
 * Checks the layout map's arithmetic and texts without a window: where a tile stands, how zoom and
 * grid lines are worked out, what colour and words a tile gets, and which bins a search finds.
 * Most tests are pairs, a _data function naming the rows and a function of the same name that runs
 * once per row. The small builders at the top fill just the fields a rule reads. Many rows feed in
 * zero, negative, infinite or not-a-number values, because the rules must turn these into
 * something drawable.
 */
#include "features/warehouse/presentation/layout/LayoutMapRules.h"
#include "features/warehouse/presentation/layout/LayoutMapTexts.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace kiv;
using namespace kiv::layoutmap;

namespace {

BinLocation binAt(double x, double y) {
    return BinLocation{.id = QStringLiteral("b"), .mapX = x, .mapY = y};
}

// Makes a bin with a given fill; the pick sequence is 3 unless a test of the picking mode sets it.
BinLocation filled(double items, double capacity, int sequence = 3) {
    return BinLocation{.id = QStringLiteral("b"),
                       .code = QStringLiteral("A-1"),
                       .itemCount = items,
                       .maxCapacity = capacity,
                       .kind = QStringLiteral("pick_face"),
                       .pickSequence = sequence};
}

Product product(const QString& id, const QString& name, const QString& sku) {
    return Product{.id = id, .name = name, .sku = sku};
}

// Warehouse and quantity are the same for every level, so a test varies only the location id, the
// location name and the product.
StockLevel stockIn(const QString& locationId, const QString& locationName,
                   const QString& productId) {
    return StockLevel{.stockLocationId = locationId,
                      .productId = productId,
                      .warehouseId = QStringLiteral("wh-1"),
                      .binLocation = locationName,
                      .quantity = 5};
}

QStringList namesOf(const QList<const Product*>& products) {
    QStringList names;
    for (const Product* p : products)
        names << p->name;
    return names;
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double endless = std::numeric_limits<double>::infinity();

} // namespace

class TestLayoutMapRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Unplaced bins take places in the order they are drawn, which is the pick sequence.
    void unplacedBinsTakeSlotsInPickOrder() {
        QList<BinLocation> bins;
        for (int sequence : {3, 1, 2, 5, 4})
            bins.append(BinLocation{.id = QString::number(sequence), .pickSequence = sequence});
        // The bins are sorted here because tilePosition() knows nothing of the pick sequence; it
        // takes the index it is given.
        std::stable_sort(bins.begin(), bins.end(), [](const auto& a, const auto& b) {
            return a.pickSequence < b.pickSequence;
        });
        // Automatic slots stand four to a row, 260 apart across and 180 down from (100, 120), so
        // index 4 opens the second row at (100, 300).
        const QList<QPointF> expected{{100, 120}, {360, 120}, {620, 120}, {880, 120}, {100, 300}};
        for (int i = 0; i < bins.size(); ++i) {
            QCOMPARE(bins[i].pickSequence, i + 1);
            QCOMPARE(layoutmap::tilePosition(bins[i], i), expected[i]);
        }
    }

    void tilePosition_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("index");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("(0, 0) is unplaced") << 0.0 << 0.0 << 0 << QPointF(100, 120);
        // Index 5 is row 1, column 1: 100 + 260 and 120 + 180.
        QTest::newRow("(0, 0), sixth visible") << 0.0 << 0.0 << 5 << QPointF(360, 300);
        // One coordinate other than 0 is enough to count as placed, and the index 7 then plays no
        // part.
        QTest::newRow("(0, 40) is placed") << 0.0 << 40.0 << 7 << QPointF(0, 40);
        QTest::newRow("stored") << 1220.0 << 640.0 << 0 << QPointF(1220, 640);
        QTest::newRow("negative kept on the floor") << -300.0 << -5.0 << 0 << QPointF(0, 0);
        // (2800, 1880) is the last corner at which a whole tile still fits on the canvas.
        QTest::newRow("huge kept on the floor") << 1e12 << 1e9 << 0 << QPointF(2800, 1880);
        // One unusable coordinate discards the stored pair, so the good 40 is not kept and slot 2
        // is used.
        QTest::newRow("not a number is unplaced") << notANumber << 40.0 << 2 << QPointF(620, 120);
        QTest::newRow("infinite is unplaced") << 40.0 << endless << 4 << QPointF(100, 300);
        // Automatic slots are not clamped to the canvas: index 40 is row 10, so y is 120 + 10 *
        // 180 = 1920, past the 1880 limit for stored places.
        QTest::newRow("41st slot below the canvas") << 0.0 << 0.0 << 40 << QPointF(100, 1920);
    }
    void tilePosition() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, index);
        QFETCH(QPointF, expected);
        QCOMPARE(layoutmap::tilePosition(binAt(x, y), index), expected);
    }

    // The floor grows to hold every slot, so no tile is out of reach.
    void floorHoldsEveryTile() {
        // Without tiles, or with one in the last corner, the floor is just the canvas; it never
        // shrinks to fit its tiles.
        QCOMPARE(floorRect({}), canvasRect());
        QCOMPARE(floorRect({QPointF(2800, 1880)}), canvasRect());
        QList<QPointF> places;
        for (int i = 0; i < 400; ++i)
            places << automaticSlot(i);
        const QRectF floor = floorRect(places);
        QCOMPARE(floor.width(), canvasWidth);
        // Slot 399 is row 99, at y = 120 + 99 * 180 = 17940, and the floor ends one tile height
        // below that. Four columns fit the canvas, so only the height grows.
        QCOMPARE(floor.bottom(), automaticSlot(399).y() + tileHeight);
    }

    void snappedDrop_data() {
        QTest::addColumn<QPointF>("draft");
        QTest::addColumn<QPointF>("saved");
        // The grid is 20 wide: 47 / 20 = 2.35 goes to 2 and 133 / 20 = 6.65 to 7, which gives (40,
        // 140).
        QTest::newRow("(47, 133)") << QPointF(47, 133) << QPointF(40, 140);
        // 2.5 and 6.5 both round up, to 3 and 7; rounding halves to even would give 40 and 120.
        QTest::newRow("(50, 130) halves away from zero") << QPointF(50, 130) << QPointF(60, 140);
        QTest::newRow("past the right edge") << QPointF(2950, 400) << QPointF(2800, 400);
        QTest::newRow("past the bottom edge") << QPointF(300, 1999) << QPointF(300, 1880);
        QTest::newRow("past both edges") << QPointF(5000, 5000) << QPointF(2800, 1880);
        QTest::newRow("before the top-left corner") << QPointF(-60, -3) << QPointF(0, 0);
        QTest::newRow("snaps to (0, 0)") << QPointF(9, 9.9) << QPointF(0, 0);
        // The coordinate that is no number becomes 0, while the other still snaps: 71 / 20 = 3.55
        // goes to 4, so 80.
        QTest::newRow("not a number") << QPointF(notANumber, 71) << QPointF(0, 80);
    }
    void snappedDrop() {
        QFETCH(QPointF, draft);
        QFETCH(QPointF, saved);
        QCOMPARE(layoutmap::snappedDrop(draft), saved);
        // Saved at (0, 0), the bin is unplaced again and goes back to its slot.
        if (saved == QPointF(0, 0))
            QCOMPARE(layoutmap::tilePosition(binAt(saved.x(), saved.y()), 1), QPointF(360, 120));
    }

    void dragStaysOnTheCanvas() {
        QCOMPARE(clampToCanvas({2810, 1900}), QPointF(2800, 1880));
        // A running drag is only clamped and not snapped: 1879 stays 1879 until the drop.
        QCOMPARE(clampToCanvas({-1, 1879}), QPointF(0, 1879));
    }

    void zoomSteps() {
        double scale = 1.0;
        // Each result feeds the next step, so rounding errors add up; QCOMPARE allows for them, as
        // it compares doubles with a tolerance.
        for (double expected : {1.2, 1.4, 1.6, 1.8, 2.0}) {
            scale = zoomedIn(scale);
            QCOMPARE(scale, expected);
        }
        // 2.4 + 0.2 would be 2.6 and is cut to the upper limit of 2.5.
        QCOMPARE(zoomedIn(2.4), 2.5);
        QCOMPARE(zoomedIn(2.5), 2.5);
        scale = 1.0;
        // The second 0.4 shows that a step at the lower limit changes nothing.
        for (double expected : {0.8, 0.6, 0.4, 0.4})
            QCOMPARE(scale = zoomedOut(scale), expected);
        QCOMPARE(zoomedOut(0.5), 0.4);
        // A step takes 0.2 off whatever the scale is; it does not move to the next multiple of
        // 0.2.
        QCOMPARE(zoomedOut(2.5), 2.3);
        // A wheel notch is 120 units, so this is ten notches at once, still held at the limit.
        QCOMPARE(wheelZoomed(2.5, 1200), maxScale);
        QCOMPARE(wheelZoomed(0.4, -1200), minScale);
        QVERIFY(wheelZoomed(1.0, 120) > 1.0);
        // A scale that is no number falls back to 1.0, as it would otherwise spoil every later
        // step.
        QCOMPARE(zoomedIn(notANumber), 1.0);
    }

    void fill_data() {
        QTest::addColumn<double>("items");
        QTest::addColumn<double>("capacity");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("bar");
        // The colour changes exactly at 85 and at 60 percent, so each limit is tested with the
        // value on it and the one below.
        QTest::newRow("85 of 100") << 85.0 << 100.0 << QColor(0xEF4444) << "85%" << 0.85;
        QTest::newRow("84 of 100") << 84.0 << 100.0 << QColor(0xF59E0B) << "84%" << 0.84;
        QTest::newRow("60 of 100") << 60.0 << 100.0 << QColor(0xF59E0B) << "60%" << 0.6;
        QTest::newRow("59 of 100") << 59.0 << 100.0 << QColor(0x10B981) << "59%" << 0.59;
        // A bin's own ratio stops at 1, so its bar cannot run out of the tile; the totals in
        // figures_data are not capped this way.
        QTest::newRow("150 of 100") << 150.0 << 100.0 << QColor(0xEF4444) << "100%" << 1.0;
        // Without a positive capacity there is nothing to divide by, and the fill counts as 0
        // whatever the bin holds.
        QTest::newRow("capacity 0") << 40.0 << 0.0 << QColor(0x10B981) << "0%" << 0.0;
        QTest::newRow("capacity below 0") << 40.0 << -10.0 << QColor(0x10B981) << "0%" << 0.0;
        QTest::newRow("items below 0") << -5.0 << 100.0 << QColor(0x10B981) << "0%" << 0.0;
        QTest::newRow("items no number") << notANumber << 100.0 << QColor(0x10B981) << "0%" << 0.0;
    }
    void fill() {
        QFETCH(double, items);
        QFETCH(double, capacity);
        QFETCH(QColor, colour);
        QFETCH(QString, percent);
        QFETCH(double, bar);
        const BinLocation bin = filled(items, capacity);
        QCOMPARE(tileColour(LayoutMode::Space, bin), colour);
        QCOMPARE(tileColour(LayoutMode::Finding, bin), colour);
        QCOMPARE(fillPercentText(bin), percent);
        QCOMPARE(fillRatio(bin), bar);
    }

    void pickingLooksAtTheSequenceOnly() {
        // At 95 of 100 the other modes would paint this bin red; here a sequence above 0 gives
        // blue and 0 gives grey.
        QCOMPARE(tileColour(LayoutMode::Picking, filled(95, 100, 4)), QColor(0x1A73E8));
        QCOMPARE(tileColour(LayoutMode::Picking, filled(95, 100, 0)), QColor(0x475569));
        QCOMPARE(tileFootnote(LayoutMode::Picking, filled(95, 100, 0), {}),
                 QStringLiteral("Pick 0 | pick_face"));
    }

    void footnoteNamesTheProducts() {
        const Product a = product("p1", "USB-C Cable", "CAB");
        const Product b = product("p2", "Mouse", "MOU");
        const Product c = product("p3", "Lamp", "LMP");
        const BinLocation bin = filled(1, 10);
        QCOMPARE(tileFootnote(LayoutMode::Space, bin, {}), availableForPlacement);
        QCOMPARE(tileFootnote(LayoutMode::Space, bin, {&a}), QStringLiteral("USB-C Cable"));
        // The first product is named and the remaining two are only counted.
        QCOMPARE(tileFootnote(LayoutMode::Finding, bin, {&a, &b, &c}),
                 QStringLiteral("USB-C Cable +2"));
        // Names holding placeholders are shown as they are.
        const Product percentOne = product("p4", "Cable 50%1", "CAB");
        const Product percentTwo = product("p5", "Paper 100%2ply", "PAP");
        // When arg() calls are chained, the second also sees markers inside the text the first put
        // in, so a name with %1 would swallow the count.
        QCOMPARE(tileFootnote(LayoutMode::Finding, bin, {&percentOne, &b}),
                 QStringLiteral("Cable 50%1 +1"));
        QCOMPARE(tileFootnote(LayoutMode::Finding, bin, {&percentTwo, &b}),
                 QStringLiteral("Paper 100%2ply +1"));
    }

    // A bin lists the stock that names it as its location, not whatever its code is part of.
    void productsOfTheirOwnBin() {
        // The codes A1, A10 and BA1 contain one another, so matching by part of the code would mix
        // up their stock.
        const QList<BinLocation> bins{
            BinLocation{.id = "bin-a1", .warehouseId = "wh-1", .code = "A1"},
            BinLocation{.id = "bin-a10", .warehouseId = "wh-1", .code = "A10"},
            BinLocation{.id = "bin-ba1", .warehouseId = "wh-1", .code = "BA1"},
            BinLocation{.id = "bin-blank", .warehouseId = "wh-1", .code = ""},
            BinLocation{.id = "bin-none", .warehouseId = "wh-1", .code = "Z9"},
        };
        const QList<Product> catalog{product("p1", "Cable", "CAB"), product("p2", "Mouse", "MOU"),
                                     product("p3", "Lamp", "LMP"), product("p4", "Paper", "PAP")};
        // Only the location id decides. The level of bin-gone is named A1 but must not reach
        // bin-a1, p4 is listed twice for bin-a1, and "unknown" has no product in the catalog.
        const QList<StockLevel> levels{
            stockIn("bin-a10", "A10", "p2"), stockIn("bin-ba1", "BA1", "p3"),
            stockIn("bin-a1", "A1", "p4"),   stockIn("bin-a1", "A1", "p1"),
            stockIn("bin-a1", "A1", "p4"),   stockIn("bin-blank", "", "p3"),
            stockIn("bin-gone", "A1", "p2"), stockIn("bin-a1", "A1", "unknown"),
        };
        const QList<QList<const Product*>> found = productsOfBins(bins, levels, catalog);
        QCOMPARE(found.size(), bins.size());
        QCOMPARE(namesOf(found[0]), QStringList({"Cable", "Paper"})); // catalog order, once
        QCOMPARE(namesOf(found[1]), QStringList({"Mouse"}));
        QCOMPARE(namesOf(found[2]), QStringList({"Lamp"}));
        // A bin with a blank code still gets its own stock, because the code takes no part in the
        // match.
        QCOMPARE(namesOf(found[3]), QStringList({"Lamp"}));
        QVERIFY(found[4].isEmpty());
    }

    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("nothing") << "" << QList<int>{0, 1, 2};
        // The typed text is trimmed first, so blanks alone are an empty key, which matches every
        // bin.
        QTest::newRow("blanks only") << "   " << QList<int>{0, 1, 2};
        QTest::newRow("a product's SKU") << " mou-wl " << QList<int>{1};
        QTest::newRow("a product's name") << "usb-c" << QList<int>{0};
        QTest::newRow("a code") << "A-01-02" << QList<int>{1};
        QTest::newRow("a QR code") << "qr-a-01-03" << QList<int>{2};
        QTest::newRow("a zone of the display name") << "zone b" << QList<int>{2};
        QTest::newRow("nothing contains it") << "no such bin" << QList<int>{};
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, shown);
        const Product cable = product("p1", "USB-C Cable", "CAB-USBC-1M");
        const Product mouse = product("p2", "Wireless Mouse", "MOU-WL-01");
        const QList<QString> texts{
            searchTextOf(BinLocation{.zone = "Zone A", .code = "A-01-01", .qrCode = "QR-A-01-01"},
                         {&cable}),
            searchTextOf(BinLocation{.zone = "Zone A", .code = "A-01-02"}, {&mouse}),
            searchTextOf(BinLocation{.zone = "Zone B", .code = "A-01-03", .qrCode = "QR-A-01-03"},
                         {}),
        };
        // The result holds indexes into texts, in their order, so the texts must be built in the
        // order of the bins.
        QCOMPARE(matchingBins(texts, searchKey(typed)), shown);
    }

    void figures_data() {
        QTest::addColumn<QList<BinLocation>>("bins");
        QTest::addColumn<QString>("utilised");
        QTest::addColumn<QString>("open");
        QTest::addColumn<int>("pressure");
        QTest::addColumn<int>("lowFill");
        // Both bins are 10% full and differ only in status. One low-fill bin is expected, so a
        // blocked bin does not count, and the status is compared without regard to case.
        BinLocation blocked = filled(10, 100);
        blocked.status = QStringLiteral("Blocked");
        BinLocation active = filled(10, 100);
        active.status = QStringLiteral("ACTIVE");
        QTest::newRow("no bins") << QList<BinLocation>{} << "0%"
                                 << "0" << 0 << 0;
        QTest::newRow("half full") << QList<BinLocation>{filled(50, 100), filled(100, 100)} << "75%"
                                   << "50" << 1 << 0;
        // The 20 items of the bin without capacity still count as items: (20 + 30) / 100 is 50%,
        // with 50 open.
        QTest::newRow("capacity 0 adds nothing")
            << QList<BinLocation>{filled(20, 0), filled(30, 100)} << "50%"
            << "50" << 0 << 1;
        QTest::newRow("capacity below 0 adds nothing")
            << QList<BinLocation>{filled(0, -50), filled(30, 100)} << "30%"
            << "70" << 0 << 1;
        // The total may pass 100%, but open capacity stops at 0 and does not become -50.
        QTest::newRow("over capacity") << QList<BinLocation>{filled(150, 100)} << "150%"
                                       << "0" << 1 << 0;
        QTest::newRow("only empty capacity") << QList<BinLocation>{filled(9, 0)} << "0%"
                                             << "0" << 0 << 0;
        // 55 items of 300 are 18.3%, shown as 18%, and 245 stay open. The bin at 35% is already
        // above the low-fill limit, while 30% above is within it.
        QTest::newRow("low fill needs an active bin")
            << QList<BinLocation>{blocked, active, filled(35, 100)} << "18%"
            << "245" << 0 << 1;
        // Unusable numbers count as 0 in the sums, which leaves 10 items and a capacity of 100.
        QTest::newRow("numbers that are none")
            << QList<BinLocation>{filled(notANumber, 100), filled(10, endless)} << "10%"
            << "90" << 0 << 0;
    }
    void figures() {
        QFETCH(QList<BinLocation>, bins);
        QFETCH(QString, utilised);
        QFETCH(QString, open);
        QFETCH(int, pressure);
        QFETCH(int, lowFill);
        const LayoutFigures figures = figuresOf(bins);
        QCOMPARE(figures.utilisedText(), utilised);
        QCOMPARE(figures.openCapacityText(), open);
        QCOMPARE(figures.pressureBins, pressure);
        QCOMPARE(figures.pressureText(), QString::number(pressure));
        QCOMPARE(figures.lowFillBins, lowFill);
    }

    void gridLines_data() {
        QTest::addColumn<double>("translation");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("extent");
        QTest::addColumn<QList<double>>("lines");
        // A line exactly on the far edge is included.
        QTest::newRow("from 0") << 0.0 << 20.0 << 60.0 << QList<double>{0, 20, 40, 60};
        // The first line is the translation brought into one spacing from 0: -35 + 2 * 20 = 5, and
        // 47 - 2 * 20 = 7 in the next row.
        QTest::newRow("panned left") << -35.0 << 20.0 << 50.0 << QList<double>{5, 25, 45};
        QTest::newRow("panned right") << 47.0 << 20.0 << 50.0 << QList<double>{7, 27, 47};
        // A spacing that is not a positive finite number gives no lines, since stepping by it
        // would never reach the end.
        QTest::newRow("spacing 0") << 0.0 << 0.0 << 100.0 << QList<double>{};
        QTest::newRow("spacing below 0") << 0.0 << -20.0 << 100.0 << QList<double>{};
        QTest::newRow("spacing no number") << 0.0 << notANumber << 100.0 << QList<double>{};
        QTest::newRow("spacing infinite") << 0.0 << endless << 100.0 << QList<double>{};
        QTest::newRow("translation no number") << notANumber << 20.0 << 100.0 << QList<double>{};
        // Lines this close would be a hundred thousand million over 100 pixels, so none are made.
        QTest::newRow("spacing far below a pixel") << 0.0 << 1e-9 << 100.0 << QList<double>{};
    }
    void gridLines() {
        QFETCH(double, translation);
        QFETCH(double, spacing);
        QFETCH(double, extent);
        QFETCH(QList<double>, lines);
        QCOMPARE(gridLinePositions(translation, spacing, extent), lines);
    }
};

// Runs without an application object, so rules tested here can use value types such as QColor and
// QPointF but no widgets or pixmaps.
QTEST_APPLESS_MAIN(TestLayoutMapRules)
#include "TestLayoutMapRules.moc"
