/*
 * Checks how warehouses, bins and stock entries become card rows, how a row turns its counts and
 * status into text and colour, and how a list widget lays the cards out. The earlier tests call
 * warehouseCardRows or the wrap function on small hand-built lists and need no window. The last
 * two show a WarehouseCardList, hand it rows through setRows and then let the event loop run
 * before measuring heights or counting buttons. Small helpers build the input, setting few fields,
 * so some expected texts rest on the defaults of WarehouseLocation.
 */
#include "core/theme/StatusPalette.h"
#include "core/widgets/RowMenuButton.h"
#include "features/warehouse/presentation/warehouses/WarehouseCardList.h"
#include "features/warehouse/presentation/warehouses/WarehouseCardRows.h"

#include <QAbstractItemModelTester>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace kiv;

namespace {

// The code is the id in upper case, so "w1" gives code "W1" and name "Hub w1". Dock counts and
// coordinates keep their defaults, which the identity and dock checks rely on for "0/0 docks".
WarehouseLocation cardWarehouse(const QString& id, const QString& status) {
    return WarehouseLocation{.id = id,
                             .name = QStringLiteral("Hub ") + id,
                             .code = id.toUpper(),
                             .address = QStringLiteral("12 Harbour Road"),
                             .status = status};
}

// Bins of one warehouse all get the same id: three calls with "w0" give three bins named "bin-w0".
// The expected counts are therefore of list entries, not of distinct bin ids.
BinLocation cardBin(const QString& warehouseId) {
    return BinLocation{.id = QStringLiteral("bin-") + warehouseId, .warehouseId = warehouseId};
}

// The location is always "bin" and the variant id repeats the product id, so two calls with the
// same arguments give equal entries that must still count as two.
StockLevel cardStock(const QString& warehouseId, const QString& productId) {
    return StockLevel{.productVariantId = productId,
                      .stockLocationId = QStringLiteral("bin"),
                      .productId = productId,
                      .warehouseId = warehouseId,
                      .binLocation = {}};
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot it is named after, which then runs once per row. Renaming one of a pair without the
// other breaks that link.
class TestWarehouseCardRows : public QObject {
    Q_OBJECT

private slots:
    void badgeAndCounts_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("bins");
        QTest::addColumn<int>("stock");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("binsText");
        // Without bins the badge shows a waiting text in place of the stored status, even for an
        // active warehouse.
        QTest::newRow("no bins") << "active" << 0 << 0 << "Awaiting stock location"
                                 << StatusPalette::slate() << "0 bins";
        QTest::newRow("active") << "active" << 2 << 3 << "active" << StatusPalette::green()
                                << "2 bins";
        // The colour ignores the case of the status while the text keeps it: "Active" is green
        // like "active" but is shown with its capital.
        QTest::newRow("Active") << "Active" << 1 << 0 << "Active" << StatusPalette::green()
                                << "1 bins";
        QTest::newRow("maintenance")
            << "maintenance" << 1 << 1 << "maintenance" << StatusPalette::amber() << "1 bins";
        QTest::newRow("Maintenance as stored")
            << "Maintenance" << 4 << 0 << "Maintenance" << StatusPalette::amber() << "4 bins";
        QTest::newRow("inactive") << "inactive" << 1 << 0 << "inactive" << StatusPalette::slate()
                                  << "1 bins";
        // Having no bins wins over the status: the text and slate colour replace "maintenance" and
        // amber, and the two stock entries make no difference.
        QTest::newRow("maintenance without bins")
            << "maintenance" << 0 << 2 << "Awaiting stock location" << StatusPalette::slate()
            << "0 bins";
        // An empty status with a bin stays an empty badge; the waiting text depends on the bin
        // count, not on a missing status.
        QTest::newRow("empty status") << "" << 1 << 0 << "" << StatusPalette::slate() << "1 bins";
    }
    void badgeAndCounts() {
        QFETCH(QString, status);
        QFETCH(int, bins);
        QFETCH(int, stock);
        QFETCH(QString, badge);
        QFETCH(QColor, colour);
        QFETCH(QString, binsText);
        const QString id = QStringLiteral("w1");
        // One bin of another warehouse is always present, so a count that ignored the owner would
        // be one too high, even in the rows that expect 0.
        QList<BinLocation> binList{cardBin(QStringLiteral("other"))};
        for (int i = 0; i < bins; ++i)
            binList.append(cardBin(id));
        // Entries count, not products: one product at several bins counts each time.
        QList<StockLevel> levels{cardStock(QStringLiteral("other"), QStringLiteral("p1"))};
        for (int i = 0; i < stock; ++i)
            levels.append(cardStock(id, QStringLiteral("p1")));
        const QList<WarehouseCardRow> rows =
            warehouseCardRows({cardWarehouse(id, status)}, binList, levels);
        // A failed QCOMPARE returns from the slot, so checking the size first keeps rows[0] from
        // being read on an empty list.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].badgeText(), badge);
        QCOMPARE(rows[0].badgeColour(), colour);
        QCOMPARE(rows[0].binsText(), binsText);
        QCOMPARE(rows[0].stockText(), QStringLiteral("%1 products").arg(stock));
        QCOMPARE(rows[0].hasBins(), bins > 0);
    }

    // Bins and stock entries in any order count to their own warehouse: in runs, as a load
    // gives bins, interleaved, and across enough warehouses that the count table grows.
    void countsByWarehouse_data() {
        QTest::addColumn<QStringList>("binOwners");
        QTest::addColumn<QStringList>("stockOwners");
        QTest::addColumn<int>("warehouses");
        QTest::newRow("in runs") << QStringList{"w0", "w0", "w0", "w1", "w1", "w2"}
                                 << QStringList{"w2", "w2", "w0"} << 3;
        QTest::newRow("interleaved") << QStringList{"w0", "w1", "w0", "w1", "w2", "w0"}
                                     << QStringList{"w1", "w0", "w1", "w1"} << 3;
        QTest::newRow("back to an earlier one")
            << QStringList{"w0", "w0", "w1", "w0", "w0"} << QStringList{} << 2;
        // Warehouse w gets w % 4 + 1 bins in a row: w0 has 1, w3 has 4, w4 has 1 again, 500 in
        // all.
        QStringList runs;
        QStringList everyOther;
        for (int w = 0; w < 200; ++w) {
            for (int i = 0; i <= w % 4; ++i)
                runs.append(QStringLiteral("w%1").arg(w));
            // Only odd warehouses get stock, each twice: w1 is added at w = 1 and again at w =
            // 198, since 199 - 198 = 1. The even ones must come out as 0.
            everyOther.append(QStringLiteral("w%1").arg(w % 2 ? w : 199 - w));
        }
        QTest::newRow("200 warehouses") << runs << everyOther << 200;
    }
    void countsByWarehouse() {
        QFETCH(QStringList, binOwners);
        QFETCH(QStringList, stockOwners);
        QFETCH(int, warehouses);
        QList<WarehouseLocation> list;
        for (int w = 0; w < warehouses; ++w)
            list.append(cardWarehouse(QStringLiteral("w%1").arg(w), QStringLiteral("active")));
        QList<BinLocation> bins;
        for (const QString& owner : binOwners)
            bins.append(cardBin(owner));
        QList<StockLevel> levels;
        for (const QString& owner : stockOwners)
            levels.append(cardStock(owner, QStringLiteral("p1")));
        const QList<WarehouseCardRow> rows = warehouseCardRows(list, bins, levels);
        QCOMPARE(rows.size(), warehouses);
        // The expected numbers come from counting the owner names in the input, so a new data row
        // needs no hand-written totals.
        for (const WarehouseCardRow& row : rows) {
            QCOMPARE(row.binCount, int(binOwners.count(row.warehouse.id)));
            QCOMPARE(row.stockCount, int(stockOwners.count(row.warehouse.id)));
            QCOMPARE(row.binsText(), QStringLiteral("%1 bins").arg(row.binCount));
        }
    }

    void identityDocksAndMapPin_data() {
        QTest::addColumn<std::optional<double>>("latitude");
        QTest::addColumn<std::optional<double>>("longitude");
        QTest::addColumn<bool>("pin");
        QTest::newRow("both") << std::optional(11.5) << std::optional(104.9) << true;
        // The pin follows the latitude alone: latitude without longitude expects a pin, the
        // reverse expects none.
        QTest::newRow("latitude only") << std::optional(11.5) << std::optional<double>() << true;
        QTest::newRow("longitude only") << std::optional<double>() << std::optional(104.9) << false;
        // Values are not checked against a range, so 400 and -999 still count as a position.
        QTest::newRow("out of range") << std::optional(400.0) << std::optional(-999.0) << true;
        QTest::newRow("none") << std::optional<double>() << std::optional<double>() << false;
    }
    void identityDocksAndMapPin() {
        QFETCH(std::optional<double>, latitude);
        QFETCH(std::optional<double>, longitude);
        QFETCH(bool, pin);
        WarehouseLocation warehouse = cardWarehouse(QStringLiteral("w1"), QStringLiteral("active"));
        warehouse.latitude = latitude;
        warehouse.longitude = longitude;
        const WarehouseCardRow row = warehouseCardRows({warehouse}, {}, {}).first();
        QCOMPARE(row.hasMapPin(), pin);
        QCOMPARE(row.docksText(), QStringLiteral("0/0 docks"));
        QCOMPARE(row.identityLine(),
                 QStringLiteral("W1  |  Distribution Center  |  12 Harbour Road"));
        // Receiving docks come before dispatch docks in the text, and the rows are built anew
        // after each change.
        warehouse.receivingDockCount = 2;
        warehouse.dispatchDockCount = 3;
        QCOMPARE(warehouseCardRows({warehouse}, {}, {}).first().docksText(),
                 QStringLiteral("2/3 docks"));
        warehouse.receivingDockCount = 12;
        // The number is printed as stored: a negative count is neither clamped to 0 nor hidden.
        warehouse.dispatchDockCount = -1;
        QCOMPARE(warehouseCardRows({warehouse}, {}, {}).first().docksText(),
                 QStringLiteral("12/-1 docks"));
    }

    void rowsKeepTheListOrder() {
        // "b" is listed before "a" while the bins start with "a", so rows ordered by id or by
        // first bin would fail. Product "p" occurs twice for "a" and counts twice, giving 3.
        const QList<WarehouseCardRow> rows =
            warehouseCardRows({cardWarehouse("b", "active"), cardWarehouse("a", "active")},
                              {cardBin("a"), cardBin("a"), cardBin("b")},
                              {cardStock("a", "p"), cardStock("a", "q"), cardStock("a", "p")});
        QCOMPARE(rows[0].warehouse.id, QStringLiteral("b"));
        QCOMPARE(rows[0].binCount, 1);
        QCOMPARE(rows[0].stockCount, 0);
        QCOMPARE(rows[1].binCount, 2);
        QCOMPARE(rows[1].stockCount, 3);
        // Rows come from the warehouse list only; a bin whose warehouse is not listed adds none.
        QVERIFY(warehouseCardRows({}, {cardBin("a")}, {}).isEmpty());
    }

    void metricsWrapIntoLines_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("all on one") << QList<int>{100, 80, 90} << 400 << QList<int>{3};
        // Each number is how many metrics a line holds. At width 200, 100 + 80 = 180 fits and the
        // 90 moves down, giving 2 then 1.
        QTest::newRow("wraps") << QList<int>{100, 80, 90} << 200 << QList<int>{2, 1};
        // A metric wider than the line, 100 in 90, still takes a line of its own, with no empty
        // line before it.
        QTest::newRow("one per line") << QList<int>{100, 80} << 90 << QList<int>{1, 1};
        // No metrics still gives one line, holding 0, rather than an empty list.
        QTest::newRow("none") << QList<int>{} << 300 << QList<int>{0};
    }
    void metricsWrapIntoLines() {
        QFETCH(QList<int>, widths);
        QFETCH(int, width);
        QFETCH(QList<int>, lines);
        QCOMPARE(WarehouseCardGeometry::wrap(widths, width), lines);
    }

    // Every card takes as many metric lines as the card that wraps into the most: a card with
    // the same counts as another but a map pin, one more metric, may take a line more.
    void cardsTakeTheLinesOfTheWidestWrap_data() {
        QTest::addColumn<bool>("pinFirst");
        QTest::addColumn<int>("others");
        QTest::newRow("pinned card last") << false << 0;
        QTest::newRow("pinned card first") << true << 0;
        QTest::newRow("among many alike") << false << 200;
    }
    void cardsTakeTheLinesOfTheWidestWrap() {
        QFETCH(bool, pinFirst);
        QFETCH(int, others);
        WarehouseLocation plain = cardWarehouse(QStringLiteral("plain"), QStringLiteral("active"));
        plain.receivingDockCount = 12;
        plain.dispatchDockCount = 34;
        WarehouseLocation pinned = plain;
        pinned.id = QStringLiteral("pinned");
        pinned.latitude = 11.5;
        pinned.longitude = 104.9;
        const WarehouseCardRow plainRow{plain, 1234, 56};
        const WarehouseCardRow pinnedRow{pinned, 1234, 56};
        // A card width at which the pin takes the metrics onto another line.
        int width = 0;
        // The width is searched for, not fixed, because text widths vary with the font. The loop
        // stops at the first match, and a width left at 0 means none was found.
        for (int w = 200; w < 2000 && !width; w += 2) {
            if (WarehouseCardDelegate::metricLinesFor(pinnedRow, w) >
                WarehouseCardDelegate::metricLinesFor(plainRow, w))
                width = w;
        }
        QVERIFY(width > 0);
        // At least one plain card is always present, so "others" of 0 still compares two cards.
        QList<WarehouseCardRow> rows(std::max(others, 1), plainRow);
        if (pinFirst)
            rows.prepend(pinnedRow);
        else
            rows.append(pinnedRow);

        WarehouseCardList list([](const WarehouseCardRow&, WarehouseAction) {});
        list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // the same width with any rows
        list.resize(width + 200, 500);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The first resize is only a guess. Once shown, the frame and scroll bar take a measurable
        // share of the width, and adding that share makes the viewport exactly as wide as the
        // searched width.
        list.resize(width + (list.width() - list.viewport()->width()), 500);
        list.setRows(rows);
        QTest::qWait(1);
        QCOMPARE(list.viewport()->width(), width);
        const int lines = WarehouseCardDelegate::metricLinesFor(pinnedRow, width);
        // Row 0 is a plain card unless the pinned one comes first, so its height shows that one
        // card's extra line is applied to the others too.
        QCOMPARE(list.visualRect(list.cardModel()->index(0, 0)).height(),
                 WarehouseCardGeometry::cardHeight(lines) + WarehouseCardGeometry::gap);
        // Without the pinned card, the cards are a line shorter.
        rows.removeIf([](const WarehouseCardRow& row) { return row.hasMapPin(); });
        list.setRows(rows);
        QTest::qWait(1);
        QCOMPARE(list.visualRect(list.cardModel()->index(0, 0)).height(),
                 WarehouseCardGeometry::cardHeight(lines - 1) + WarehouseCardGeometry::gap);
    }

    // Hundreds of cards, long and empty texts: the model passes the checker and only the
    // cards in view get an actions button, which follows the scrolling.
    void cardListKeepsButtonsForCardsInView() {
        QList<WarehouseCardRow> rows;
        for (int i = 0; i < 300; ++i) {
            WarehouseLocation warehouse =
                cardWarehouse(QString::number(i), i % 3 ? "active" : "maintenance");
            // Rows 1 to 3 hold the extreme texts: a name of 2000 letters, a warehouse with nothing
            // but an id, and an address with a line break and 5000 more letters.
            if (i == 1)
                warehouse.name = QString(2000, QLatin1Char('N'));
            if (i == 2)
                warehouse = WarehouseLocation{.id = QStringLiteral("2")};
            if (i == 3)
                warehouse.address = QStringLiteral("line one\nline two ") + QString(5000, 'a');
            rows.append({warehouse, i, i % 2});
        }
        // Declared before the list because the callback writes to it by reference, so it outlives
        // the widget.
        std::optional<std::pair<QString, WarehouseAction>> chosen;
        WarehouseCardList list([&](const WarehouseCardRow& row, WarehouseAction action) {
            chosen = std::pair(row.warehouse.id, action);
        });
        // Attached while the model is still empty, so it also watches the change made by setRows
        // and reports a broken model rule as a test failure.
        QAbstractItemModelTester tester(list.cardModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.resize(700, 500);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setRows(rows);
        QTest::qWait(1);
        QCOMPARE(list.cardModel()->rowCount(), 300);
        QVERIFY(list.menuButton(0));
        QVERIFY(!list.menuButton(299));
        // Counts visible buttons only, so hidden ones kept as children of the viewport do not
        // matter.
        const auto buttons = [&list] {
            int count = 0;
            for (QToolButton* b : list.viewport()->findChildren<QToolButton*>())
                count += b->isVisible() ? 1 : 0;
            return count;
        };
        QVERIFY(buttons() > 0 && buttons() < 10);
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        QTest::qWait(1);
        QVERIFY(list.menuButton(299));
        QVERIFY(!list.menuButton(0));
        QVERIFY(buttons() < 10);
        // A card without bins offers "Edit warehouse" disabled.
        QToolButton* last = list.menuButton(299);
        QVERIFY(rowMenu(last));
        const QList<QAction*> actions = rowMenu(last)->actions();
        // The four include the separator at index 2.
        QCOMPARE(actions.size(), 4);
        QVERIFY(actions[2]->isSeparator());
        QCOMPARE(actions[0]->text(), QStringLiteral("Edit warehouse"));
        QCOMPARE(actions[0]->isEnabled(), rows[299].hasBins());
        // Triggering the action stands in for a click and must have run the callback by the next
        // line, which reads the stored choice.
        actions[1]->trigger();
        QCOMPARE(chosen->first, QStringLiteral("299"));
        QCOMPARE(chosen->second, WarehouseAction::ManageBins);
        // The accessible text starts with name, badge and code. Row 3 is under maintenance because
        // 3 % 3 is 0.
        QVERIFY(list.cardModel()
                    ->data(list.cardModel()->index(3), Qt::AccessibleTextRole)
                    .toString()
                    .startsWith(QStringLiteral("Hub 3, maintenance, 3  |  ")));
        // Narrow: the metrics wrap and every card grows to hold them.
        const int wide = list.visualRect(list.cardModel()->index(0)).height();
        list.resize(260, 500);
        QTest::qWait(1);
        // Retries for a while, since the new layout may need more than one turn of the event loop.
        // Row 0 is scrolled out of view here, but only its height is compared.
        QTRY_VERIFY(list.visualRect(list.cardModel()->index(0)).height() > wide);
        // Clearing the rows must leave no button behind from the cards shown before.
        list.setRows({});
        QTest::qWait(1);
        QCOMPARE(buttons(), 0);
    }
};

// Supplies main with an application object, which the widgets need. The .moc include below is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestWarehouseCardRows)
#include "TestWarehouseCardRows.moc"
