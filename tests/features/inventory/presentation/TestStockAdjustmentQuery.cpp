/*
 * Checks, without any widgets, the functions behind the stock adjustment list and its dialog:
 * paging over manual adjustments, reading a typed amount, the text that explains a blocked button
 * and the building of a reference. The paging cases make their movements with movementsOf, pass
 * them through adjustmentPage and compare the corrected page, the page count, the total and the
 * notes of the rows. Where a test has a partner ending in _data, Qt Test runs that first, and the
 * test then fetches one row of values by column name.
 */
#include "features/inventory/presentation/adjustments/StockAdjustmentQuery.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentTexts.h"

#include <QTest>

#include <optional>

using namespace kiv;
using namespace kiv::stockadjustment;

namespace {

// n movements; every one whose index is in `manual` is a manual adjustment, with the note
// telling its place among them ("a0", "a1", ...).
QList<StockMovement> movementsOf(int n, const QList<int>& manual) {
    QList<StockMovement> out;
    // Moves on only at a manual movement: with manual {3, 7}, index 3 gets "a0" and index 7 gets
    // "a1".
    int serial = 0;
    for (int i = 0; i < n; ++i) {
        StockMovement m;
        m.id = QString::number(i);
        m.type = manual.contains(i) ? manualAdjustmentType : QStringLiteral("Transfer");
        if (manual.contains(i))
            m.note = QStringLiteral("a%1").arg(serial++);
        out.append(m);
    }
    return out;
}

// The end is left out: range(0, 3) gives 0, 1, 2, and an end at or below first gives an empty
// list.
QList<int> range(int first, int end) {
    QList<int> out;
    for (int i = first; i < end; ++i)
        out << i;
    return out;
}

// The notes stand in for the rows, so one comparison shows both which adjustments are on the page
// and in what order.
QStringList notesOf(const AdjustmentPage& page) {
    QStringList out;
    for (const StockMovement& m : page.rows)
        out << m.note;
    return out;
}

} // namespace

class TestStockAdjustmentQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pages_data() {
        QTest::addColumn<QList<StockMovement>>("movements");
        // Pages are counted from 0, both as asked for here and in shownPage, which is the page
        // after correction.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("shownPage");
        QTest::addColumn<int>("pages");
        // Counts the adjustments on all pages, not the movements passed in: 30 movements with 4
        // manual ones give 4.
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("notes");

        // An empty list still has one page, so the page count is never tested as 0.
        QTest::newRow("no movements: one empty page")
            << QList<StockMovement>() << 0 << 10 << 0 << 1 << 0 << QStringList();
        QTest::newRow("only other types are never listed")
            << movementsOf(5, {}) << 0 << 10 << 0 << 1 << 0 << QStringList();
        QTest::newRow("eleven with ten a page: the second page holds one")
            << movementsOf(11, range(0, 11)) << 1 << 10 << 1 << 2 << 11 << QStringList{"a10"};
        QTest::newRow("eleven with 25 a page: all on one page")
            << movementsOf(11, range(0, 11)) << 0 << 25 << 0 << 1 << 11
            << QStringList{"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"};
        // Twelve rows at ten a page make pages 0 and 1; page 2 does not exist, so page 1 with rows
        // 10 and 11 is shown.
        QTest::newRow("a page beyond the list falls to the last")
            << movementsOf(12, range(0, 12)) << 2 << 10 << 1 << 2 << 12
            << QStringList{"a10", "a11"};
        QTest::newRow("adjustments among others keep their order")
            << movementsOf(30, {3, 7, 20, 29}) << 0 << 10 << 0 << 1 << 4
            << QStringList{"a0", "a1", "a2", "a3"};
        // Pages are cut after filtering: the eleventh adjustment sits at movement 21, yet it opens
        // the second page as "a10".
        QTest::newRow("second page among others")
            << movementsOf(40, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}) << 1 << 10 << 1 << 2
            << 12 << QStringList{"a10", "a11"};
        QTest::newRow("a negative page is the first")
            << movementsOf(3, range(0, 3)) << -4 << 10 << 0 << 1 << 3
            << QStringList{"a0", "a1", "a2"};
    }
    void pages() {
        QFETCH(QList<StockMovement>, movements);
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(int, shownPage);
        QFETCH(int, pages);
        QFETCH(int, total);
        QFETCH(QStringList, notes);
        const AdjustmentPage shown = adjustmentPage(movements, TablePaging(page, size));
        // Only the page number may be corrected; the size has to come back as it was passed.
        QCOMPARE(shown.paging, TablePaging(shownPage, size));
        QCOMPARE(shown.pageCount, pages);
        QCOMPARE(shown.total, total);
        QCOMPARE(notesOf(shown), notes);
    }

    // Other case, a trailing blank and a shortened name must each fail to match the manual type.
    void typeIsComparedExactly() {
        QList<StockMovement> movements = movementsOf(3, {});
        movements[0].type = QStringLiteral("manual adjustment");
        movements[1].type = QStringLiteral("Manual Adjustment ");
        movements[2].type = QStringLiteral("adjustment");
        QCOMPARE(adjustmentPage(movements, {}).total, 0);
    }

    void amounts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("amount");
        // Zero changes no stock, so it gives no amount in any of these spellings, negative zero
        // included.
        QTest::newRow("0") << "0" << std::optional<double>();
        QTest::newRow("-0") << "-0" << std::optional<double>();
        QTest::newRow("0.0") << "0.0" << std::optional<double>();
        QTest::newRow("abc") << "abc" << std::optional<double>();
        QTest::newRow("blanks") << "   " << std::optional<double>();
        QTest::newRow("nothing") << "" << std::optional<double>();
        QTest::newRow("not a number") << "nan" << std::optional<double>();
        QTest::newRow("infinite") << "-inf" << std::optional<double>();
        QTest::newRow("decimal comma") << "2,5" << std::optional<double>();
        QTest::newRow("2.5") << "2.5" << std::optional<double>(2.5);
        QTest::newRow("-3") << "-3" << std::optional<double>(-3);
        QTest::newRow("with blanks around") << " 10 " << std::optional<double>(10);
    }
    void amounts() {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, amount);
        QCOMPARE(adjustmentAmount(typed), amount);
    }

    void blockers_data() {
        QTest::addColumn<bool>("products");
        QTest::addColumn<bool>("warehouses");
        QTest::addColumn<std::optional<QString>>("tooltip");
        QTest::newRow("neither") << false << false
                                 << std::optional<QString>(text::needProductAndWarehouse);
        QTest::newRow("no products") << false << true << std::optional<QString>(text::needProduct);
        QTest::newRow("no warehouses")
            << true << false << std::optional<QString>(text::needWarehouse);
        // An empty optional means that nothing blocks the adjustment.
        QTest::newRow("both") << true << true << std::optional<QString>();
    }
    void blockers() {
        QFETCH(bool, products);
        QFETCH(bool, warehouses);
        QFETCH(std::optional<QString>, tooltip);
        QCOMPARE(adjustmentBlocker(products, warehouses), tooltip);
    }

    // The number is larger than 32 bits can hold, so a narrower parameter would change the digits.
    void reference() {
        QCOMPARE(manualReference(1767600000123), QStringLiteral("MAN-1767600000123"));
    }
};

// Runs on a QCoreApplication, so no test in this class may create a widget.
QTEST_GUILESS_MAIN(TestStockAdjustmentQuery)
#include "TestStockAdjustmentQuery.moc"
