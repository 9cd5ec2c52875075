/*
 * Follows a goods receipt drafted offline: outstanding lines and bins are read from a snapshot,
 * the typed quantity is checked, the draft becomes a command payload, and pending drafts lower
 * what is still outstanding. The helpers build the snapshot, one line with 30 outstanding, and
 * commands whose payload comes from the same function the payload test checks. The reduction test
 * therefore reads drafts in the form that function writes them.
 */
#include "features/procurement/domain/OfflineReceiptLine.h"

#include <QTest>

using namespace kiv;

namespace {

// Both arguments are raw JSON pasted into the text, so a row can put an object or stray values
// where a list belongs. The parse result is dereferenced unchecked: a fragment must be valid JSON
// even when its shape is wrong.
Json receiptSnapshot(const char* lines, const char* locations = "[]") {
    const QByteArray text = QByteArray(R"({"outstandingReceiptLines": )") + lines +
                            R"(, "locations": )" + locations + "}";
    return *parseJson(text);
}

// Passing nullopt gives a line whose warehouse is unknown, which changes both the bins offered and
// the payload.
OfflineReceiptLine receiptLine(std::optional<QString> warehouseId) {
    return {.purchaseOrderId = QStringLiteral("po-1"),
            .orderNumber = QStringLiteral("PO-2026-0042"),
            .lineId = QStringLiteral("line-1"),
            .productName = QStringLiteral("USB-C Cable 1 m"),
            .productSku = QStringLiteral("CAB-USBC-1M"),
            .outstandingQuantity = 30,
            .warehouseId = std::move(warehouseId)};
}

// The defaults make a draft that counts against the line; a test overrides state or type to make
// one that does not. The resource type stays the same for every command, so only the command type
// tells an adjustment from a receipt.
OfflineCommand draftCommand(const OfflineReceiptLine& line, double accepted,
                            const QString& state = QStringLiteral("pending"),
                            const QString& type = QStringLiteral("receiving_draft")) {
    OfflineCommand command;
    // The id comes from the accepted quantity, so commands in one list need different quantities
    // to have different ids.
    command.commandId = QStringLiteral("c-%1").arg(accepted);
    command.commandType = type;
    command.resourceType = QStringLiteral("purchase_order");
    command.payload = receivingDraftPayload(line, QStringLiteral("bin-1"), accepted);
    command.state = state;
    return command;
}

} // namespace

class TestOfflineReceiptLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheOutstandingLines_data() {
        // The ids and outstanding columns are parallel lists, in the order the lines have in the
        // snapshot.
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QList<double>>("outstanding");
        // Line a has 10 - 10 = 0 left and drops out. Line b has no receivedQuantity, which counts
        // as 0, so 7.5 stays outstanding.
        QTest::newRow("fully received is left out")
            << QByteArray(R"([{"purchaseOrderId": "p", "lineId": "a", "quantity": 10,
                              "receivedQuantity": 10},
                             {"purchaseOrderId": "p", "lineId": "b", "quantity": "7.5"}])")
            << QStringList{"b"} << QList<double>{7.5};
        // The two spellings may be mixed within one line: "50.0" as text less 20 as a number
        // leaves 30.
        QTest::newRow("numbers as text or number")
            << QByteArray(R"([{"purchaseOrderId": "p", "lineId": "a", "quantity": "50.0",
                              "receivedQuantity": 20}])")
            << QStringList{"a"} << QList<double>{30};
        QTest::newRow("entries that are not objects are skipped")
            << QByteArray(R"([1, "x", null, [], {"purchaseOrderId": "p", "lineId": "a",
                              "quantity": 2}])")
            << QStringList{"a"} << QList<double>{2};
        // A missing or unreadable quantity leaves nothing to receive, and 1 - 3 is negative, so
        // none of the three lines is offered.
        QTest::newRow("no quantity, unreadable or over-received")
            << QByteArray(R"([{"purchaseOrderId": "p", "lineId": "a"},
                             {"purchaseOrderId": "p", "lineId": "b", "quantity": "abc"},
                             {"purchaseOrderId": "p", "lineId": "c", "quantity": 1,
                              "receivedQuantity": 3}])")
            << QStringList() << QList<double>();
        // A draft names both the order and the line, so an entry lacking either id could not be
        // turned into a payload.
        QTest::newRow("without the order's or the line's id")
            << QByteArray(R"([{"lineId": "a", "quantity": 2},
                             {"purchaseOrderId": "p", "quantity": 2}])")
            << QStringList() << QList<double>();
        // A value of the wrong shape reads as no lines; it must not throw.
        QTest::newRow("not a list")
            << QByteArray(R"({"lineId": "a"})") << QStringList() << QList<double>();
    }
    void readsTheOutstandingLines() {
        QFETCH(QByteArray, lines);
        QFETCH(QStringList, ids);
        QFETCH(QList<double>, outstanding);
        const QList<OfflineReceiptLine> read =
            OfflineReceiptLine::fromSnapshot(receiptSnapshot(lines.constData()));
        QStringList readIds;
        QList<double> readOutstanding;
        for (const OfflineReceiptLine& line : read) {
            readIds << line.lineId;
            readOutstanding << line.outstandingQuantity;
        }
        QCOMPARE(readIds, ids);
        QCOMPARE(readOutstanding, outstanding);
        // No snapshot at all and a snapshot without the key both read as an empty list.
        QVERIFY(OfflineReceiptLine::fromSnapshot(std::nullopt).isEmpty());
        QVERIFY(OfflineReceiptLine::fromSnapshot(Json::object()).isEmpty());
    }

    void offersTheBinsOfTheLinesWarehouse() {
        const Json snapshot = receiptSnapshot("[]", R"([
            {"id": "a", "code": "A-01", "name": "Aisle A", "warehouseId": "w1"},
            {"id": "b", "code": "N-01", "name": "North", "warehouseId": "w2"},
            {"code": "no id", "warehouseId": "w1"}, 7])");
        const QList<OfflineLocation> locations = OfflineLocation::fromSnapshot(snapshot);
        // Of the four entries, the one without an id and the bare 7 are skipped.
        QCOMPARE(locations.size(), 2);
        QCOMPARE(locations.first().label(), QStringLiteral("A-01 · Aisle A"));
        // A known warehouse limits the choice to its own bins, even when that leaves none, as for
        // w3. Only a line without a warehouse is offered every bin.
        QCOMPARE(receiptLine(QStringLiteral("w1")).locationsFor(locations).size(), 1);
        QCOMPARE(receiptLine(QStringLiteral("w1")).locationsFor(locations).first().id,
                 QStringLiteral("a"));
        QCOMPARE(receiptLine(QStringLiteral("w3")).locationsFor(locations).size(), 0);
        QCOMPARE(receiptLine(std::nullopt).locationsFor(locations).size(), 2);
    }

    void quantityRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("outstanding");
        QTest::addColumn<bool>("accepted");
        // The accepted range is above zero up to and including the outstanding quantity: 30 of 30
        // passes, 31 does not.
        QTest::newRow("the whole outstanding") << "30" << 30.0 << true;
        QTest::newRow("one more") << "31" << 30.0 << false;
        QTest::newRow("a part, blanks around") << " 2.5 " << 30.0 << true;
        QTest::newRow("zero") << "0" << 30.0 << false;
        QTest::newRow("negative") << "-1" << 30.0 << false;
        QTest::newRow("not a number") << "abc" << 30.0 << false;
        QTest::newRow("empty") << "" << 30.0 << false;
        // With 0 outstanding the range is empty, so even an otherwise valid 1 is refused.
        QTest::newRow("nothing left") << "1" << 0.0 << false;
    }
    void quantityRules() {
        QFETCH(QString, text);
        QFETCH(double, outstanding);
        QFETCH(bool, accepted);
        QCOMPARE(readDraftQuantity(text, outstanding).has_value(), accepted);
    }

    void payload() {
        // Comparing bytes fixes the key order and the spelling of numbers too: quantities travel
        // as text, the accepted 5 as "5.0" and the rejected one as "0".
        QCOMPARE(toJsonBytes(receivingDraftPayload(receiptLine(QStringLiteral("w1")),
                                                   QStringLiteral("bin-1"), 5)),
                 QByteArray(R"({"purchaseOrderId":"po-1","warehouseId":"w1","lines":[)"
                            R"({"purchaseOrderLineId":"line-1","stockLocationId":"bin-1",)"
                            R"("acceptedQuantity":"5.0","rejectedQuantity":"0"}]})"));
        const Json withoutWarehouse =
            receivingDraftPayload(receiptLine(std::nullopt), QStringLiteral("bin-1"), 2.5);
        // An unknown warehouse leaves the key out altogether; it is not sent as null.
        QVERIFY(!withoutWarehouse.contains("warehouseId"));
        QCOMPARE(withoutWarehouse["lines"][0]["acceptedQuantity"].get<std::string>(),
                 std::string("2.5"));
    }

    void pendingDraftsReduceTheOutstandingQuantity() {
        const OfflineReceiptLine line = receiptLine(QStringLiteral("w1"));
        OfflineReceiptLine other = line;
        other.lineId = QStringLiteral("line-2");
        const QList<OfflineCommand> commands{
            draftCommand(line, 10),
            draftCommand(line, 5),
            draftCommand(line, 7, QStringLiteral("applied")),  // in a later snapshot
            draftCommand(line, 4, QStringLiteral("rejected")), // never received
            draftCommand(line, 3, QStringLiteral("pending"), QStringLiteral("adjustment_draft")),
            draftCommand(other, 8),
        };
        // Only pending receiving drafts for the same line count: 30 - 10 - 5 = 15 for the first
        // line and 30 - 8 = 22 for the other.
        const QList<OfflineReceiptLine> after = outstandingAfterDrafts({line, other}, commands);
        QCOMPARE(after.at(0).outstandingQuantity, 15.0);
        QCOMPARE(after.at(1).outstandingQuantity, 22.0);
        const QList<OfflineCommand> tooMuch{draftCommand(line, 40)};
        // A draft of 40 against 30 stops at 0, so the outstanding quantity does not turn negative.
        QCOMPARE(outstandingAfterDrafts({line}, tooMuch).first().outstandingQuantity, 0.0);
    }
};

QTEST_MAIN(TestOfflineReceiptLine)
#include "TestOfflineReceiptLine.moc"
