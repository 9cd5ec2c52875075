/*
 * Checks the rules for text typed into draft lines, the line total, the draft order number and the
 * unit cost of a request's first line. Each slot runs once per row of the _data slot with the same
 * name and fetches its columns by name. Nothing here needs a window, a server or shared state, so
 * the rows are independent of each other.
 */
#include "features/procurement/domain/PurchaseRequest.h"
#include "features/procurement/utils/DraftLineRules.h"

#include <QTest>

using namespace kiv;

class TestDraftLineRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The last three columns hold the message expected from each check; an empty message means the
    // text is accepted.
    void checks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("positive");
        QTest::addColumn<QString>("nonNegative");
        QTest::addColumn<QString>("required");
        const QString above = QStringLiteral("Enter a value above zero");
        const QString atLeast = QStringLiteral("Enter zero or a positive value");
        const QString required = QStringLiteral("Required");
        QTest::newRow("whole") << "2"
                               << ""
                               << ""
                               << "";
        QTest::newRow("decimal with blanks") << "  3.5 "
                                             << ""
                                             << ""
                                             << "";
        // Zero is the one row where the two number checks disagree: positiveCheck refuses it,
        // nonNegativeCheck takes it.
        QTest::newRow("zero") << "0" << above << ""
                              << "";
        QTest::newRow("negative") << "-1" << above << atLeast << "";
        // Text that is no number still passes requiredCheck, which complains only about empty or
        // blank text.
        QTest::newRow("letters") << "abc" << above << atLeast << "";
        QTest::newRow("empty") << "" << above << atLeast << required;
        QTest::newRow("blanks") << "   " << above << atLeast << required;
        // A tiny quantity must still count as above zero; rounding to a few decimals before the
        // comparison would refuse it.
        QTest::newRow("many decimals") << "0.000000000001"
                                       << ""
                                       << ""
                                       << "";
        QTest::newRow("ten to the twelfth") << "1000000000000"
                                            << ""
                                            << ""
                                            << "";
        // Ordinary text-to-double conversion reads inf and nan as values, so parsing without an
        // error is not enough to accept a text.
        QTest::newRow("infinity") << "inf" << above << atLeast << "";
        QTest::newRow("not a number") << "nan" << above << atLeast << "";
        QTest::newRow("two points") << "1.2.3" << above << atLeast << "";
    }
    void checks() {
        QFETCH(QString, text);
        QFETCH(QString, positive);
        QFETCH(QString, nonNegative);
        QFETCH(QString, required);
        QCOMPARE(positiveCheck(text), positive);
        QCOMPARE(nonNegativeCheck(text), nonNegative);
        QCOMPARE(requiredCheck(text), required);
    }

    void lineTotals_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unitCost");
        QTest::addColumn<QString>("total");
        QTest::newRow("2 x 3.5") << "2"
                                 << "3.5"
                                 << "7.0";
        QTest::newRow("1 x 0") << "1"
                               << "0"
                               << "0.0";
        // A half-typed line still gets a total: the unreadable factor counts as 0 instead of
        // leaving the line without a value.
        QTest::newRow("unreadable cost counts 0") << "4"
                                                  << "abc"
                                                  << "0.0";
        QTest::newRow("empty quantity counts 0") << ""
                                                 << "9.99"
                                                 << "0.0";
        QTest::newRow("large") << "1000000000000"
                               << "2"
                               << "2000000000000.0";
        // The total is compared as text, so a stray binary digit would show: 1.5 x 0.37 must read
        // 0.555 exactly.
        QTest::newRow("exact, not binary") << " 1.5 "
                                           << "0.37"
                                           << "0.555";
    }
    void lineTotals() {
        QFETCH(QString, quantity);
        QFETCH(QString, unitCost);
        QFETCH(QString, total);
        QCOMPARE(draftLineTotal(quantity, unitCost).decimalText(), total);
    }

    void orderNumbers_data() {
        QTest::addColumn<qint64>("epochMs");
        QTest::addColumn<QString>("number");
        // The number ends in the last five digits of the milliseconds: 1767225612345 modulo 100000
        // is 12345. The next row gives 42, padded to 00042.
        QTest::newRow("thirteen digits") << qint64(1767225612345) << "PO-2026-12345";
        QTest::newRow("leading zero kept") << qint64(1767225600042) << "PO-2026-00042";
        // The digits repeat every 100,000 ms: the service decides whether a number is free.
        QTest::newRow("100 s later") << qint64(1767225712345) << "PO-2026-12345";
    }
    void orderNumbers() {
        QFETCH(qint64, epochMs);
        QFETCH(QString, number);
        QCOMPARE(draftOrderNumber(epochMs, 2026), number);
    }

    // The first line travels folded into the record; its unit cost comes back as typed.
    void firstLineUnitCostSurvivesTheFold_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("unitCost");
        // In doubles 3 x 0.1 is 0.30000000000000004, and dividing that by 3 does not give exactly
        // 0.1 again. QCOMPARE allows doubles a small relative difference.
        QTest::newRow("3 x 0.1") << 3.0 << 0.1;
        QTest::newRow("3 x 0.7") << 3.0 << 0.7;
        QTest::newRow("0.3 x 3.5") << 0.3 << 3.5;
        QTest::newRow("123.456 x 0.7") << 123.456 << 0.7;
        // The unit cost must come back as 0 here, although 0 / 0 would be NaN.
        QTest::newRow("zero quantity") << 0.0 << 0.0;
    }
    void firstLineUnitCostSurvivesTheFold() {
        QFETCH(double, quantity);
        QFETCH(double, unitCost);
        // The request holds the first line's total, not its unit cost, so items() has to recover
        // the cost from the total and the quantity.
        const PurchaseRequest request{.quantity = quantity, .estimatedCost = quantity * unitCost};
        QCOMPARE(request.items().first().estimatedUnitCost, unitCost);
    }
};

QTEST_GUILESS_MAIN(TestDraftLineRules)
#include "TestDraftLineRules.moc"
