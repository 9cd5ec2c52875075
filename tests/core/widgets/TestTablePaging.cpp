/*
 * Checks the paging arithmetic on its own, without widgets: page counts, the clamping of an index
 * to the rows there are, and the slice of rows a page covers. A paging value holds an index and a
 * size; the with and clampedTo calls return a new value, so their results must be kept. Row
 * numbers count from 0 and the end row is exclusive.
 */
#include "core/widgets/TablePaging.h"

#include <QTest>

using namespace kiv;

class TestTablePaging : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageCount_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("pages");
        QTest::newRow("no rows still make one page") << 0 << 10 << 1;
        QTest::newRow("one row") << 1 << 10 << 1;
        QTest::newRow("exactly one page") << 10 << 10 << 1;
        QTest::newRow("one row more") << 11 << 10 << 2;
        QTest::newRow("exact multiple") << 100 << 25 << 4;
        QTest::newRow("exact multiple plus one") << 101 << 25 << 5;
        QTest::newRow("large list") << 10000 << 100 << 100;
        // Reading 0 as 1 keeps the division defined: 3 rows at 1 a page make 3 pages.
        QTest::newRow("a size of 0 is read as 1") << 3 << 0 << 3;
    }
    void pageCount() {
        QFETCH(int, rows);
        QFETCH(int, pageSize);
        QFETCH(int, pages);
        QCOMPARE(TablePaging::pageCountFor(rows, pageSize), pages);
    }

    void clamping_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("clampedPage");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("endRow");
        QTest::newRow("in range stays") << 2 << 10 << 45 << 2 << 20 << 30;
        // Index 4 starts at row 40; its end would be 50 but stops at the 45 rows there are.
        QTest::newRow("last page is partial") << 4 << 10 << 45 << 4 << 40 << 45;
        // 23 rows make 3 pages, so index 4 falls to 2, which covers rows 20 to 22.
        QTest::newRow("list shrank: falls to the last page") << 4 << 10 << 23 << 2 << 20 << 23;
        QTest::newRow("list shrank to an exact multiple") << 4 << 10 << 30 << 2 << 20 << 30;
        // An empty list still has page 0, whose first and end rows are both 0, so a loop over them
        // does nothing.
        QTest::newRow("list emptied") << 4 << 10 << 0 << 0 << 0 << 0;
        QTest::newRow("one row") << 0 << 25 << 1 << 0 << 0 << 1;
        QTest::newRow("negative index") << -3 << 10 << 45 << 0 << 0 << 10;
    }
    void clamping() {
        QFETCH(int, page);
        QFETCH(int, pageSize);
        QFETCH(int, rows);
        QFETCH(int, clampedPage);
        QFETCH(int, firstRow);
        QFETCH(int, endRow);
        const TablePaging paging = TablePaging(page, pageSize).clampedTo(rows);
        QCOMPARE(paging.pageIndex(), clampedPage);
        QCOMPARE(paging.pageSize(), pageSize);
        QCOMPARE(paging.firstRow(rows), firstRow);
        QCOMPARE(paging.endRow(rows), endRow);
    }

    void pageSizeChangeGoesBackToTheFirstPage() {
        // Index 3 at the old size would point at other rows under the new one, so it is dropped
        // rather than converted.
        const TablePaging paging = TablePaging(3, 10).withPageSize(25);
        QCOMPARE(paging.pageIndex(), 0);
        QCOMPARE(paging.pageSize(), 25);
        // Only a new size resets; moving pages keeps the size.
        QCOMPARE(paging.withPage(2), TablePaging(2, 25));
    }

    void rowsOfSlicesTheClampedPage() {
        QList<int> rows;
        for (int i = 0; i < 23; ++i)
            rows.append(i);
        // Page 2 starts at row 20 and only three of its ten rows exist, so the slice is short, not
        // padded.
        QCOMPARE(TablePaging(2, 10).rowsOf(rows), (QList<int>{20, 21, 22}));
        QCOMPARE(TablePaging(0, 25).rowsOf(rows).size(), 23);
        // An index that was not clamped first shows nothing rather than failing.
        QVERIFY(TablePaging(7, 10).rowsOf(rows).isEmpty());
    }

    void startsOnTheFirstPageOfTen() {
        const TablePaging paging;
        QCOMPARE(paging.pageIndex(), 0);
        QCOMPARE(paging.pageSize(), 10);
        QCOMPARE(TablePaging::pageSizeOptions(), (QList<int>{10, 25, 50, 100}));
    }
};

// Only plain values are tested, so no application object is needed.
QTEST_APPLESS_MAIN(TestTablePaging)
#include "TestTablePaging.moc"
