/*
 * Checks the arithmetic behind a table's columns by calling StickyTableLayout directly with plain
 * numbers, with no table on screen. Widths first go through compute, which shares out spare space
 * or a shortage; resized clamps a drag to a column's limits, and its result can be fed back to
 * compute as a current width. pixelWidths then turns fractional widths into whole pixels, and
 * pinning picks the columns held at the edges. The tests share no state, so each can run alone or
 * in another order.
 */
#include "core/widgets/StickyTableLayout.h"

#include <QTest>

#include <limits>

using namespace kiv;

namespace {

// Stands for "no maximum": a drag on a column built with it is never cut short at the top.
constexpr qreal unlimited = std::numeric_limits<qreal>::max();

// Builds the column list from parallel lists, in the field order width, minimum, maximum, flex.
// The length of widths decides how many columns there are.
QList<ColumnSizing> columns(const QList<qreal>& widths, const QList<qreal>& flex,
                            const QList<qreal>& minimums = {}) {
    QList<ColumnSizing> result;
    // QList::value returns 0 past the end of a list, so leaving out minimums gives each column a
    // minimum of 0, where indexing would be out of bounds.
    for (qsizetype i = 0; i < widths.size(); ++i)
        result.append({widths[i], minimums.value(i), unlimited, flex.value(i)});
    return result;
}

} // namespace

// Qt Test pairs a slot with the one named the same plus _data and runs it once per row. The values
// streamed into a row must follow the order and types of the addColumn calls, and QFETCH finds
// them by column name, so a renamed column must change in both slots.
class TestStickyTableLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compute_data() {
        QTest::addColumn<QList<qreal>>("widths");
        QTest::addColumn<QList<qreal>>("flex");
        QTest::addColumn<qreal>("available");
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("tableWidth");
        QTest::addColumn<qreal>("spare");
        QTest::addColumn<QList<qreal>>("effective");
        QTest::addColumn<bool>("overflows");
        QTest::addColumn<QList<qreal>>("minimums");

        const QList<qreal> three{250, 170, 126};
        // 1000 - (52 + 546) = 402 spare, shared 0.45 : 0.25 : 0.30.
        QTest::newRow("wide parent shares the spare width by flex")
            << three << QList<qreal>{0.45, 0.25, 0.3} << 1000.0 << 52.0 << 1000.0 << 402.0
            << QList<qreal>{250 + 180.9, 170 + 100.5, 126 + 120.6} << false << QList<qreal>{};
        // The share is divided by the sum of the flex values, not by 1: with 0.45 + 0.25 = 0.7 the
        // first column gets 402 * 0.45 / 0.7, about 258.4, and the two shares still add up to 402.
        QTest::newRow("a zero flex takes no share")
            << three << QList<qreal>{0.45, 0.25, 0} << 1000.0 << 52.0 << 1000.0 << 402.0
            << QList<qreal>{250 + 402 * 0.45 / 0.7, 170 + 402 * 0.25 / 0.7, 126} << false
            << QList<qreal>{};
        // 98 too wide: the flexible columns give it up by what they hold above their minimum.
        QTest::newRow("narrow parent: flexible columns give way")
            << three << QList<qreal>{0.45, 0.25, 0.3} << 500.0 << 52.0 << 500.0 << 0.0
            << QList<qreal>{250 - 98 * 100 / 120.0, 170 - 98 * 20 / 120.0, 126} << false
            << QList<qreal>{150, 150, 126};
        // The minimums need 200 + 150 + 126 = 476, plus the offset of 52 makes 528. That is more
        // than 500, so the columns stop at their minimums and the table becomes wider than the
        // view.
        QTest::newRow("narrower than the minimums: the table scrolls")
            << three << QList<qreal>{0.45, 0.25, 0.3} << 500.0 << 52.0 << 528.0 << 0.0
            << QList<qreal>{200, 150, 126} << true << QList<qreal>{200, 150, 126};
        // The minimums are 0 here, so it is the missing flex that keeps the columns at 546, not a
        // lower bound.
        QTest::newRow("fixed columns never give way")
            << three << QList<qreal>{0, 0, 0} << 500.0 << 52.0 << 598.0 << 0.0 << three << true
            << QList<qreal>{};
        QTest::newRow("all flex 0: the space at the right stays empty")
            << three << QList<qreal>{0, 0, 0} << 1000.0 << 52.0 << 1000.0 << 402.0 << three << false
            << QList<qreal>{};
        QTest::newRow("not selectable: no offset")
            << three << QList<qreal>{1, 1, 0} << 746.0 << 0.0 << 746.0 << 200.0
            << QList<qreal>{350, 270, 126} << false << QList<qreal>{};
        QTest::newRow("exactly the needed width: no spare, no scrolling")
            << three << QList<qreal>{1, 1, 1} << 598.0 << 52.0 << 598.0 << 0.0 << three << false
            << QList<qreal>{};
        // Adding -1 and 1 would give a flex sum of 0 to divide by; counted as none, the first
        // column keeps 100 and the second takes the whole 100 spare.
        QTest::newRow("negative flex counts as none")
            << QList<qreal>{100, 100} << QList<qreal>{-1, 1} << 300.0 << 0.0 << 300.0 << 100.0
            << QList<qreal>{100, 200} << false << QList<qreal>{};
        // The spare is still reported as 400 - 52 = 348, though there is no column to take it.
        QTest::newRow("no columns") << QList<qreal>{} << QList<qreal>{} << 400.0 << 52.0 << 400.0
                                    << 348.0 << QList<qreal>{} << false << QList<qreal>{};
    }
    void compute() {
        QFETCH(QList<qreal>, widths);
        QFETCH(QList<qreal>, flex);
        QFETCH(qreal, available);
        QFETCH(qreal, offset);
        QFETCH(qreal, tableWidth);
        QFETCH(qreal, spare);
        QFETCH(QList<qreal>, effective);
        QFETCH(bool, overflows);
        QFETCH(QList<qreal>, minimums);

        // The widths go in twice, as the columns' initial widths and as the current ones, which is
        // the state before any resize.
        const auto g =
            StickyTableLayout::compute(columns(widths, flex, minimums), widths, available, offset);
        QCOMPARE(g.tableWidth, tableWidth);
        QCOMPARE(g.spare, spare);
        QCOMPARE(g.overflows(available), overflows);
        // A failed QCOMPARE leaves the function, so this check also keeps the loop below from
        // indexing past the end of effectiveWidths.
        QCOMPARE(g.effectiveWidths.size(), effective.size());
        // The table width includes the offset before the first column, so the sum has to start
        // there.
        qreal sum = offset;
        for (qsizetype i = 0; i < effective.size(); ++i) {
            // The shares come from divisions that have no exact binary value, hence a tolerance
            // instead of equality.
            QVERIFY2(qAbs(g.effectiveWidths[i] - effective[i]) < 1e-9,
                     qPrintable(QStringLiteral("column %1: %2 instead of %3")
                                    .arg(i)
                                    .arg(g.effectiveWidths[i])
                                    .arg(effective[i])));
            sum += g.effectiveWidths[i];
        }
        // With any flex the columns fill the table exactly.
        bool anyFlex = false;
        // Only a positive flex counts. Without one the columns may end short of the table: 52 +
        // 546 = 598 in a table of 1000.
        for (const qreal f : flex)
            anyFlex = anyFlex || f > 0;
        if (anyFlex)
            QVERIFY(qAbs(sum - g.tableWidth) < 1e-9);
    }

    void currentWidthsDriveTheLayout() {
        // After a resize the current widths, not the initial ones, are shared out.
        const auto cols = columns({200, 200}, {1, 1});
        // 700 - (300 + 200) leaves 200, so each column gains 100. Sharing from the initial 200 and
        // 200 would give 350 and 350 instead.
        const auto g = StickyTableLayout::compute(cols, {300, 200}, 700, 0);
        QCOMPARE(g.effectiveWidths, (QList<qreal>{400, 300}));
    }

    void resized_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("minWidth");
        QTest::addColumn<qreal>("maxWidth");
        QTest::addColumn<QList<qreal>>("drags");
        QTest::addColumn<qreal>("result");
        QTest::newRow("within range") << 170.0 << 72.0 << 280.0 << QList<qreal>{30} << 200.0;
        QTest::newRow("100 px drag, maximum 40 above: grows by 40")
            << 240.0 << 72.0 << 280.0 << QList<qreal>{100} << 280.0;
        QTest::newRow("below the minimum") << 100.0 << 72.0 << 280.0 << QList<qreal>{-50} << 72.0;
        QTest::newRow("steps add up")
            << 100.0 << 72.0 << 280.0 << QList<qreal>{5, 5, -3, 10} << 117.0;
        // Each step is clamped, so overshooting and coming back starts from the bound.
        QTest::newRow("back from past the maximum")
            << 270.0 << 72.0 << 280.0 << QList<qreal>{50, -20} << 260.0;
        // The drag gives 110, which is above the maximum of 90 and below the minimum of 120; the
        // minimum wins.
        QTest::newRow("maximum below minimum holds the minimum")
            << 100.0 << 120.0 << 90.0 << QList<qreal>{10} << 120.0;
    }
    void resized() {
        QFETCH(qreal, width);
        QFETCH(qreal, minWidth);
        QFETCH(qreal, maxWidth);
        QFETCH(QList<qreal>, drags);
        QFETCH(qreal, result);
        const ColumnSizing column{width, minWidth, maxWidth, 0};
        qreal current = width;
        // Each result is the start of the next step, as in a live drag. From 270, +50 stops at 280
        // and -20 then gives 260; adding the steps first would give 300 and end at 280.
        for (const qreal delta : drags)
            current = StickyTableLayout::resized(column, current, delta);
        QCOMPARE(current, result);
    }

    void resizeWithSpareChangesShownWidthLess() {
        // Two flex columns share 400 spare; growing one by 100 shrinks the spare by 100, so
        // its shown width grows by only 50.
        const auto cols = columns({200, 200}, {1, 1});
        const auto before = StickyTableLayout::compute(cols, {200, 200}, 800, 0);
        const qreal grown = StickyTableLayout::resized(cols[0], 200, 100);
        // The spare falls from 400 to 300, so the first column goes from 200 + 200 = 400 to 300 +
        // 150 = 450.
        const auto after = StickyTableLayout::compute(cols, {grown, 200}, 800, 0);
        QCOMPARE(after.effectiveWidths[0] - before.effectiveWidths[0], 50.0);
    }

    void pixelWidths_data() {
        QTest::addColumn<QList<qreal>>("widths");
        QTest::addColumn<qreal>("start");
        QTest::addColumn<QList<int>>("pixels");
        QTest::newRow("whole numbers") << QList<qreal>{100, 50} << 0.0 << QList<int>{100, 50};
        // The column edges are rounded, not the widths: 100.4, 200.8 and 301.2 become 100, 201 and
        // 301, and the differences are 100, 101 and 100. Rounding each width alone would give 300
        // and lose a pixel.
        QTest::newRow("thirds keep the running sum")
            << QList<qreal>{100.4, 100.4, 100.4} << 0.0 << QList<int>{100, 101, 100};
        QTest::newRow("flex shares fill 402 exactly")
            << QList<qreal>{250 + 180.9, 170 + 100.5, 126 + 120.6} << 0.0
            << QList<int>{431, 270, 247};
        // The start is rounded as an edge too: 0.5, 11 and 21.5 become 1, 11 and 22, so two equal
        // widths come out as 10 and 11.
        QTest::newRow("from a fractional start")
            << QList<qreal>{10.5, 10.5} << 0.5 << QList<int>{10, 11};
        QTest::newRow("empty") << QList<qreal>{} << 0.0 << QList<int>{};
    }
    void pixelWidths() {
        QFETCH(QList<qreal>, widths);
        QFETCH(qreal, start);
        QFETCH(QList<int>, pixels);
        const QList<int> result = StickyTableLayout::pixelWidths(widths, start);
        QCOMPARE(result, pixels);
        qreal exact = start;
        int total = qRound(start);
        for (qsizetype i = 0; i < widths.size(); ++i) {
            exact += widths[i];
            total += result[i];
        }
        // The last pixel edge must be the rounded exact edge, so rounding errors don't pile up
        // however many columns there are.
        QCOMPARE(total, qRound(exact));
    }

    // Which columns stay at the edges: the first, and the trailing ones marked for the end,
    // while together they take at most half of the view and the table scrolls at all.
    void pinningKeepsTheEdgeColumns_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<bool>>("atEnd");
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("startCount");
        QTest::addColumn<int>("endFirst");
        // endFirst is the index of the first column pinned at the end; when none is, it equals the
        // number of columns, here 3.
        QTest::newRow("fits, nothing pinned")
            << QList<int>{200, 200, 80} << QList<bool>{false, false, true} << 600 << 0 << 3;
        QTest::newRow("first and actions")
            << QList<int>{200, 300, 300, 80} << QList<bool>{false, false, false, true} << 600 << 1
            << 3;
        QTest::newRow("no actions column")
            << QList<int>{200, 300, 300} << QList<bool>{false, false, false} << 600 << 1 << 3;
        // Only an unbroken run of marked columns reaching the last one counts. The last column
        // here is unmarked, so the run is empty and endFirst is 4.
        QTest::newRow("a marked column in the middle stays in the middle")
            << QList<int>{200, 80, 300, 300} << QList<bool>{false, true, false, false} << 600 << 1
            << 4;
        QTest::newRow("two trailing columns")
            << QList<int>{200, 300, 300, 60, 60} << QList<bool>{false, false, false, true, true}
            << 700 << 1 << 3;
        QTest::newRow("exactly half")
            << QList<int>{220, 400, 80} << QList<bool>{false, false, true} << 600 << 1 << 2;
        // 221 + 80 = 301 is one over half of 600, and then both edges are released, not just one
        // of them.
        QTest::newRow("more than half scrolls as before")
            << QList<int>{221, 400, 80} << QList<bool>{false, false, true} << 600 << 0 << 3;
        QTest::newRow("a single column") << QList<int>{900} << QList<bool>{true} << 600 << 0 << 1;
    }
    void pinningKeepsTheEdgeColumns() {
        QFETCH(QList<int>, widths);
        QFETCH(QList<bool>, atEnd);
        QFETCH(int, view);
        QFETCH(int, startCount);
        QFETCH(int, endFirst);
        const StickyTablePinning pinned = StickyTableLayout::pinning(widths, atEnd, view);
        QCOMPARE(pinned.startCount, startCount);
        QCOMPARE(pinned.endFirst, endFirst);
        QCOMPARE(pinned.startWidth, startCount > 0 ? widths.first() : 0);
        int endWidth = 0;
        // With endFirst at the number of columns the loop doesn't run, so an unpinned end must
        // report a width of 0.
        for (int i = endFirst; i < widths.size(); ++i)
            endWidth += widths[i];
        QCOMPARE(pinned.endWidth, endWidth);
    }
};

// Generates a main without an application object, which is enough for plain calculations; a test
// that creates widgets would need another macro. The moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestStickyTableLayout)
#include "TestStickyTableLayout.moc"
