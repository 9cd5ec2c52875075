/*
 * Checks the rules behind receiving stock as plain functions on values, with no dialog involved.
 * One table follows an order item from its quantities to the opening entry and its label; another
 * feeds typed texts to the line check and compares the four messages it can give. The remaining
 * tests cover which warehouse is preselected and which bins it offers. Table rows are filled by
 * the slot ending in _data, which Qt Test runs before the slot of the same name.
 */
#include "features/procurement/presentation/orders/ReceivingLineRules.h"

#include <QTest>

using namespace kiv;

namespace {

// The line check receives only the entry and no list of bins, so the id need not exist anywhere.
const QString someBin = QStringLiteral("bin-a");

} // namespace

class TestReceivingLineRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void remaining_data() {
        QTest::addColumn<double>("ordered");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<QString>("accepted"); // the accepted field as the dialog opens
        QTest::addColumn<QString>("label");
        // One quantity is written in two ways: the field uses one decimal, "5.0", while the label
        // drops the decimals of a whole number and gives a fraction two, "5" and "2.60".
        QTest::newRow("nothing received") << 5.0 << 0.0 << 5.0 << "5.0"
                                          << "Cable • remaining 5";
        // 10 - 7.4 is 2.5999999999999996 in binary, yet both texts must read as 2.6.
        QTest::newRow("a fraction left, as it reads") << 10.0 << 7.4 << 2.6 << "2.6"
                                                      << "Cable • remaining 2.60";
        QTest::newRow("fully received") << 4.0 << 4.0 << 0.0 << "0.0"
                                        << "Cable • remaining 0";
        // 4 - 6 would be -2; the result stops at 0, so the dialog never opens with a negative
        // quantity.
        QTest::newRow("received beyond the order: nothing outstanding")
            << 4.0 << 6.0 << 0.0 << "0.0"
            << "Cable • remaining 0";
    }
    void remaining() {
        QFETCH(double, ordered);
        QFETCH(double, received);
        QFETCH(double, remaining);
        QFETCH(QString, accepted);
        QFETCH(QString, label);
        const PurchaseOrderItem item{.quantity = ordered, .receivedQuantity = received};
        // QCOMPARE allows doubles a tiny relative difference, which covers the 2.6 row. Against 0
        // that tolerance vanishes, so the fully received rows need an exact zero.
        QCOMPARE(remainingQuantity(item), remaining);
        const ReceivingLineEntry entry = openingEntry(item);
        QCOMPARE(entry.acceptedText, accepted);
        QCOMPARE(entry.rejectedText, QStringLiteral("0"));
        QVERIFY(!entry.binId);
        QCOMPARE(receivingLineLabel("Cable", entry.remaining), label);
    }

    void lineRules_data() {
        QTest::addColumn<double>("remaining");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<bool>("withBin");
        QTest::addColumn<QString>("rejected");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("errors"); // accepted, bin, rejected, reason; "" passes
        const QStringList passes{"", "", "", ""};
        const QString exceeds = QStringLiteral("Accepted + rejected exceeds remaining");
        QTest::newRow("2.6 of 2.6") << 2.6 << "2.6" << true << "0"
                                    << "" << passes;
        // 2.7 breaks two rules at once: it is above the field's own bound, and 2.7 + 0 is above
        // the remaining 2.6.
        QTest::newRow("2.7 of 2.6: the bound reads as it holds")
            << 2.6 << "2.7" << true << "0"
            << "" << QStringList{"Enter 0 to 2.60", "", exceeds, ""};
        QTest::newRow("3 of 2.6") << 2.6 << "3" << true << "0"
                                  << "" << QStringList{"Enter 0 to 2.60", "", exceeds, ""};
        QTest::newRow("remaining 0 accepts 0 and needs no bin") << 0.0 << "0.0" << false << "0"
                                                                << "" << passes;
        QTest::newRow("remaining 0 refuses more")
            << 0.0 << "1" << true << "0"
            << "" << QStringList{"Enter 0 to 0", "", exceeds, ""};
        // Rejected goods need a bin too, even when nothing is accepted. A reason made only of
        // spaces counts as missing.
        QTest::newRow("accepted 0, rejected 2: bin and reason needed")
            << 4.0 << "0" << false << "2"
            << "  " << QStringList{"", "Select a bin", "", "Reason required"};
        QTest::newRow("accepted 0, rejected 2 with bin and reason") << 4.0 << "0" << true << "2"
                                                                    << "Cracked casing" << passes;
        // 3 fits into 4 on its own, so the accepted field is left alone; the sum of 5 is reported
        // at the rejected field.
        QTest::newRow("accepted 3 and rejected 2 of 4: only the rejected field")
            << 4.0 << "3" << true << "2"
            << "Damaged" << QStringList{"", "", exceeds, ""};
        // An empty, unreadable or negative rejected text gets the same message as a sum that is
        // too large, although 1 accepted of 4 would fit.
        QTest::newRow("cleared rejected field") << 4.0 << "1" << true << ""
                                                << "" << QStringList{"", "", exceeds, ""};
        QTest::newRow("unreadable rejected field") << 4.0 << "1" << true << "two"
                                                   << "" << QStringList{"", "", exceeds, ""};
        QTest::newRow("negative rejected") << 4.0 << "1" << true << "-1"
                                           << "" << QStringList{"", "", exceeds, ""};
        // With the accepted text read as 0, the sum is 0 and nothing lies on the line, so neither
        // the bin nor the rejected field complains.
        QTest::newRow("unreadable accepted counts 0 for the others")
            << 4.0 << "abc" << false << "0"
            << "" << QStringList{"Enter 0 to 4", "", "", ""};
        QTest::newRow("negative accepted") << 4.0 << "-1" << true << "0"
                                           << "" << QStringList{"Enter 0 to 4", "", "", ""};
        QTest::newRow("a decimal comma is not a number")
            << 4.0 << "1,5" << false << "0"
            << "" << QStringList{"Enter 0 to 4", "", "", ""};
        // 1.1 + 1.5 uses up the whole 2.6 and must pass: the sum may reach the remaining quantity
        // but not go over it.
        QTest::newRow("sums with binary noise") << 2.6 << "1.1" << true << "1.5"
                                                << "Torn" << passes;
        QTest::newRow("nothing on a line needs no bin") << 4.0 << "0" << false << "0"
                                                        << "" << passes;
        QTest::newRow("accepted goods need a bin") << 4.0 << "1" << false << "0"
                                                   << "" << QStringList{"", "Select a bin", "", ""};
    }
    void lineRules() {
        QFETCH(double, remaining);
        QFETCH(QString, accepted);
        QFETCH(bool, withBin);
        QFETCH(QString, rejected);
        QFETCH(QString, reason);
        QFETCH(QStringList, errors);
        const ReceivingLineEntry entry{.remaining = remaining,
                                       .acceptedText = accepted,
                                       .binId = withBin ? std::optional(someBin) : std::nullopt,
                                       .rejectedText = rejected,
                                       .reason = reason};
        const ReceivingLineErrors found = checkReceivingLine(entry);
        // A missing message becomes "", so one comparison covers all four fields and shows which
        // of them differs.
        const QStringList shown{found.accepted.value_or(""), found.bin.value_or(""),
                                found.rejected.value_or(""), found.reason.value_or("")};
        QCOMPARE(shown, errors);
        // passes() must agree with the messages: true when all four are empty, false as soon as
        // one is set.
        QCOMPARE(found.passes(), errors == QStringList({"", "", "", ""}));
    }

    void targetWarehouse() {
        const QList<WarehouseLocation> warehouses{WarehouseLocation{.id = "wh-1"},
                                                  WarehouseLocation{.id = "wh-2"}};
        // The order's own warehouse wins when it is in the list. Without one, or with an id the
        // list lacks, the first warehouse is taken.
        QCOMPARE(receivingWarehouseFor(QString("wh-2"), warehouses),
                 std::optional<QString>("wh-2"));
        QCOMPARE(receivingWarehouseFor(std::nullopt, warehouses), std::optional<QString>("wh-1"));
        QCOMPARE(receivingWarehouseFor(QString("wh-gone"), warehouses),
                 std::optional<QString>("wh-1"));
        // With no warehouses there is nothing to fall back on, so even an order that names one
        // gets nullopt.
        QCOMPARE(receivingWarehouseFor(QString("wh-1"), {}), std::nullopt);
    }

    void offeredBins() {
        // The status is matched without regard to case, so "Active" and "active" both count, while
        // a blocked bin or one in another warehouse is left out.
        const QList<BinLocation> bins{
            BinLocation{.id = "b1", .warehouseId = "wh-1", .status = "Active"},
            BinLocation{.id = "b2", .warehouseId = "wh-1", .status = "active"},
            BinLocation{.id = "b3", .warehouseId = "wh-1", .status = "blocked"},
            BinLocation{.id = "b4", .warehouseId = "wh-2", .status = "active"},
        };
        QStringList ids;
        for (const BinLocation& bin : receivableBins(bins, "wh-1"))
            ids << bin.id;
        // The list is compared as a whole, so the bins must also keep their given order.
        QCOMPARE(ids, (QStringList{"b1", "b2"}));
        QVERIFY(receivableBins(bins, "wh-9").isEmpty());
    }
};

// These rules need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestReceivingLineRules)
#include "TestReceivingLineRules.moc"
