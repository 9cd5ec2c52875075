/*
 * Checks how cycle count work is read from a synced snapshot and turned back into what a count
 * sends. Four tables cover the steps in that order: reading one item, reading the whole list,
 * working out the version an observation carries, and building its payload. These are plain
 * function calls on values, with no server, widget or shared state, so the rows may run in any
 * order. Most rows pin down fallbacks for absent or wrongly typed input.
 */
#include "core/offline/JsonCompare.h"
#include "features/inventory/domain/CycleCountWork.h"

#include <QTest>

using namespace kiv;

namespace {

// Commands for the same resource and state get the same id, such as "c-st-1-pending" twice. The
// version rule still counts both, so it goes by the commands and not by distinct ids.
OfflineCommand commandOf(const QString& type, const QString& resourceId, const QString& state) {
    OfflineCommand command;
    command.commandId = QStringLiteral("c-%1-%2").arg(resourceId, state);
    command.commandType = type;
    command.resourceType = CycleCountWork::resourceType;
    command.resourceId = resourceId;
    command.state = state;
    return command;
}

OfflineCommand observationOf(const QString& sessionId, const QString& state = "pending") {
    return commandOf(CycleCountWork::commandType, sessionId, state);
}

} // namespace

class TestCycleCountWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What each item of "assignedCounts" reads as, fallbacks included.
    void items_data() {
        QTest::addColumn<Json>("item");
        QTest::addColumn<CycleCountWork>("expected");
        QTest::addColumn<bool>("countable");
        // Quantities arrive as decimal text and are compared as numbers: "120.0" reads as 120 and
        // "34.5" as 34.5.
        QTest::newRow("full, counted")
            << Json::parse(R"({"sessionId": "st-1", "reference": "CC-1", "mode": "guided",
                "resourceVersion": 7, "stockLocationId": "loc-1", "locationCode": "A-01",
                "productVariantId": "v-1", "productSku": "SKU-1", "productName": "Cable",
                "expectedQuantity": "120.0", "countedQuantity": "34.5"})")
            << CycleCountWork{"st-1",  "CC-1",  "guided", "loc-1", "A-01", "v-1",
                              "SKU-1", "Cable", 7,        true,    120,    34.5}
            << true;
        // Absent location and variant ids read as the text "null", while absent reference, code,
        // SKU and name read as empty. The item can be counted all the same.
        QTest::newRow("nothing but the session: blind, version 1, not counted")
            << Json{{"sessionId", "st-1"}}
            << CycleCountWork{"st-1", "", "blind", "null", "", "null",
                              "",     "", 1,       true,   0,  std::nullopt}
            << true;
        // 3.9 becomes 3 by cutting, not rounding. An unreadable expected quantity falls back to 0,
        // but an unreadable count stays absent, because 0 would claim that somebody counted
        // nothing on the shelf.
        QTest::newRow("a fractional version is cut, a text quantity read, junk count absent")
            << Json::parse(R"({"sessionId": "st-1", "resourceVersion": 3.9,
                               "expectedQuantity": "abc", "countedQuantity": "many"})")
            << CycleCountWork{"st-1", "", "blind", "null", "", "null",
                              "",     "", 3,       true,   0,  std::nullopt}
            << true;
        QTest::newRow("no session id offers no count")
            << Json{{"productName", "Cable"}, {"resourceVersion", 2}}
            << CycleCountWork{"", "",      "blind", "null", "", "null",
                              "", "Cable", 2,       true,   0,  std::nullopt}
            << false;
        // The id is kept as it came; it is canCount() that turns it down.
        QTest::newRow("a dot for a session id offers no count")
            << Json{{"sessionId", ".."}}
            << CycleCountWork{"..", "", "blind", "null", "", "null",
                              "",   "", 1,       true,   0,  std::nullopt}
            << false;
        // The text "7" isn't converted. The version falls back to 1 as for an absent one, and the
        // false in the tenth place is what tells the two cases apart: absent is countable, wrongly
        // typed is not.
        QTest::newRow("a version that is no number offers no count")
            << Json{{"sessionId", "st-1"}, {"resourceVersion", "7"}}
            << CycleCountWork{"st-1", "", "blind", "null", "", "null",
                              "",     "", 1,       false,  0,  std::nullopt}
            << false;
    }
    void items() {
        QFETCH(Json, item);
        QFETCH(CycleCountWork, expected);
        QFETCH(bool, countable);
        const CycleCountWork read = CycleCountWork::fromJson(item);
        // Single fields are compared before the whole, so a failure names the field that differs;
        // the equality check then covers the remaining ones.
        QCOMPARE(read.sessionId, expected.sessionId);
        QCOMPARE(read.mode, expected.mode);
        QCOMPARE(read.stockLocationId, expected.stockLocationId);
        QCOMPARE(read.productVariantId, expected.productVariantId);
        QCOMPARE(read.resourceVersion, expected.resourceVersion);
        QCOMPARE(read.expectedQuantity, expected.expectedQuantity);
        QCOMPARE(read.countedQuantity, expected.countedQuantity);
        QVERIFY(read == expected);
        QCOMPARE(read.canCount(), countable);
    }

    void snapshots_data() {
        QTest::addColumn<std::optional<Json>>("snapshot");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("no snapshot") << std::optional<Json>() << QStringList() << false;
        // A missing list means no work and is no error, unlike a list of the wrong type two rows
        // down.
        QTest::newRow("no assignedCounts")
            << std::optional<Json>(Json{{"locations", Json::array()}}) << QStringList() << false;
        QTest::newRow("items that are not objects are skipped")
            << std::optional<Json>(Json::parse(R"({"assignedCounts": [
                   {"sessionId": "s", "productName": "Cable"}, 3, "x", null, [],
                   {"sessionId": "s", "productName": "Mouse"}]})"))
            << QStringList{"Cable", "Mouse"} << false;
        // Here the key exists but holds an object. The result is an empty list with the flag set,
        // so a caller can tell "nothing assigned" from "cannot be read".
        QTest::newRow("assignedCounts that is no list")
            << std::optional<Json>(Json{{"assignedCounts", Json{{"sessionId", "s"}}}})
            << QStringList() << true;
        // Without an object there is no assignedCounts key to misread, so this counts as no work
        // and leaves the flag unset.
        QTest::newRow("a snapshot that is no object")
            << std::optional<Json>(Json::array()) << QStringList() << false;
    }
    void snapshots() {
        QFETCH(std::optional<Json>, snapshot);
        QFETCH(QStringList, products);
        QFETCH(bool, unreadable);
        const CycleCountAssignments assigned = CycleCountAssignments::fromSnapshot(snapshot);
        // Product names stand in for the items, which checks both which ones were kept and their
        // order.
        QStringList names;
        for (const CycleCountWork& work : assigned.items)
            names.append(work.productName);
        QCOMPARE(names, products);
        QCOMPARE(assigned.unreadable, unreadable);
    }

    // The snapshot's version plus the observations of the same session still pending.
    void versionRule_data() {
        QTest::addColumn<QList<OfflineCommand>>("commands");
        QTest::addColumn<qint64>("version");
        QTest::newRow("nothing pending") << QList<OfflineCommand>() << qint64(7);
        // 7 from the snapshot plus two waiting observations gives 9.
        QTest::newRow("two pending of the same session")
            << QList<OfflineCommand>{observationOf("st-1"), observationOf("st-1")} << qint64(9);
        // The observation of st-2 adds nothing: 7 + 1 = 8.
        QTest::newRow("pending of another session")
            << QList<OfflineCommand>{observationOf("st-2"), observationOf("st-1")} << qint64(8);
        // Of three observations one is still pending, so the result is 8 and not 10.
        QTest::newRow("replayed ones do not count")
            << QList<OfflineCommand>{observationOf("st-1", "applied"),
                                     observationOf("st-1", "conflict"), observationOf("st-1")}
            << qint64(8);
        // Both session id and state match here; the command type alone keeps it out.
        QTest::newRow("other command types of the same id do not count")
            << QList<OfflineCommand>{commandOf("pick_confirmation", "st-1", "pending")}
            << qint64(7);
    }
    void versionRule() {
        QFETCH(QList<OfflineCommand>, commands);
        QFETCH(qint64, version);
        // The id and the base version are set because the expected results are built on them; the
        // other fields keep their defaults.
        CycleCountWork work;
        work.sessionId = QStringLiteral("st-1");
        work.resourceVersion = 7;
        QCOMPARE(observationVersion(work, commands), version);
    }

    void payloads_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("note");
        QTest::addColumn<Json>("payload");
        // The count travels as text with a decimal place, "5.0", and the note loses its outer
        // spaces.
        QTest::newRow("whole count with a note") << 5.0 << " Two torn "
                                                 << Json{{"stockLocationId", "loc-1"},
                                                         {"productVariantId", "v-1"},
                                                         {"countedQuantity", "5.0"},
                                                         {"note", "Two torn"}};
        // A note that is empty after trimming leaves the key out altogether instead of sending an
        // empty text.
        QTest::newRow("blank note sends no note") << 2.5 << "   "
                                                  << Json{{"stockLocationId", "loc-1"},
                                                          {"productVariantId", "v-1"},
                                                          {"countedQuantity", "2.5"}};
        // Zero is a real count and is sent as "0.0", not dropped like the empty note.
        QTest::newRow("zero, empty note") << 0.0 << ""
                                          << Json{{"stockLocationId", "loc-1"},
                                                  {"productVariantId", "v-1"},
                                                  {"countedQuantity", "0.0"}};
    }
    void payloads() {
        QFETCH(double, quantity);
        QFETCH(QString, note);
        QFETCH(Json, payload);
        CycleCountWork work;
        work.stockLocationId = QStringLiteral("loc-1");
        work.productVariantId = QStringLiteral("v-1");
        QCOMPARE_JSON(observationPayload(work, quantity, note), payload);
    }
};

QTEST_GUILESS_MAIN(TestCycleCountWork)
#include "TestCycleCountWork.moc"
