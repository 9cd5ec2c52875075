/*
 * Checks how an offline snapshot, given as JSON, becomes a WarehouseState. Each test passes a
 * small snapshot to WarehouseNotifier::stateFromOfflineSnapshot and compares the result, with no
 * server or session involved. Locations become bins and pick lines become dispatch tasks grouped
 * by dispatch id; only the picks mark the state as an offline one. Entries of the wrong shape are
 * skipped and absent fields get defaults, but a resource version given as text raises an error.
 */
#include "core/utils/StrictJson.h"
#include "features/warehouse/data/WarehouseNotifier.h"

#include <QTest>

using namespace kiv;

namespace {

// Shortcut for tests whose snapshot is a literal. Text that is not valid JSON throws here, before
// the notifier is reached.
WarehouseState fromSnapshot(const char* json) {
    return WarehouseNotifier::stateFromOfflineSnapshot(Json::parse(json));
}

} // namespace

class TestWarehouseSnapshot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingToWorkWith_data() {
        QTest::addColumn<QString>("snapshot"); // empty: no snapshot at all
        // A null QString, which the test tells apart from text by isNull and turns into an empty
        // optional instead of parsing it.
        QTest::newRow("no snapshot") << QString();
        QTest::newRow("empty object") << "{}";
        QTest::newRow("not an object") << "[1, 2]";
        // Both lists are real arrays, but none of their entries is an object, so each entry is
        // passed over without an error.
        QTest::newRow("lists of other things")
            << R"({"locations": [1, "A-01"], "assignedPicks": [null, true]})";
        // An object or a text in place of a list counts as no list at all.
        QTest::newRow("lists that are not lists")
            << R"({"locations": {"id": "x"}, "assignedPicks": "none"})";
    }
    void nothingToWorkWith() {
        QFETCH(QString, snapshot);
        const WarehouseState state = WarehouseNotifier::stateFromOfflineSnapshot(
            snapshot.isNull() ? std::nullopt : std::optional(Json::parse(snapshot.toStdString())));
        // Compares the whole state with a default one, so a stray bin, task or flag fails the
        // test, not just a wrong count.
        QCOMPARE(state, WarehouseState{});
        QVERIFY(!state.usingOfflineSnapshot);
    }

    void locations_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("warehouseId");
        QTest::addColumn<QString>("code");
        // Without a kind the bin becomes "storage" and its zone "Offline". In the rows below,
        // where a kind is given, the zone repeats it.
        QTest::newRow("no kind") << R"({"id": "l1", "warehouseId": "w1", "code": "A-01"})"
                                 << "storage"
                                 << "Offline"
                                 << "w1"
                                 << "A-01";
        QTest::newRow("quarantine") << R"({"id": "l1", "kind": "quarantine", "code": "Q-1"})"
                                    << "quarantine"
                                    << "quarantine"
                                    << ""
                                    << "Q-1";
        // A numeric id does not cause the location to be dropped, and a missing code becomes an
        // empty text.
        QTest::newRow("number id, no code") << R"({"id": 17, "kind": "receiving"})"
                                            << "receiving"
                                            << "receiving"
                                            << ""
                                            << "";
    }
    void locations() {
        QFETCH(QString, location);
        QFETCH(QString, kind);
        QFETCH(QString, zone);
        QFETCH(QString, warehouseId);
        QFETCH(QString, code);
        // Json::array keeps the single location inside a list, the shape the reader expects.
        const WarehouseState state = WarehouseNotifier::stateFromOfflineSnapshot(
            Json{{"locations", Json::array({Json::parse(location.toStdString())})}});
        QCOMPARE(state.bins.size(), 1);
        const BinLocation& bin = state.bins[0];
        QCOMPARE(bin.kind, kind);
        QCOMPARE(bin.zone, zone);
        QCOMPARE(bin.warehouseId, warehouseId);
        QCOMPARE(bin.code, code);
        // The rows give none of the fields from here down, so these are the defaults every bin
        // from such a snapshot starts with.
        QCOMPARE(bin.status, QStringLiteral("Active"));
        QCOMPARE(bin.temperatureZone, QStringLiteral("Ambient"));
        QCOMPARE(bin.rotationPolicy, QStringLiteral("FIFO"));
        QCOMPARE(bin.cycleCountClass, QStringLiteral("B"));
        QCOMPARE(bin.aisle, QString());
        QCOMPARE(bin.mapX, 0.0);
        QVERIFY(!bin.hazardousMaterial);
        // Bins without picks do not make the state an offline one.
        QVERIFY(!state.usingOfflineSnapshot);
        QVERIFY(state.dispatchTasks.isEmpty());
    }

    // Lines are grouped by dispatch in the order of their first lines; lines keep their order.
    void picksGroupedByDispatch() {
        // The lines of d1 stand on both sides of the d2 line, so grouping cannot rely on
        // neighbours: the result is d1 with i1 and i2, then d2 with i3. The closing text entry is
        // skipped.
        const WarehouseState state = fromSnapshot(R"({
            "assignedPicks": [
                {"dispatchId": "d1", "dispatchNumber": "DSP-1", "salesOrderRef": "SO-1",
                 "customer": "Cafe", "createdAt": "2026-01-05T08:30:00.000Z", "id": "i1",
                 "productVariantId": "v1", "productName": "Cable", "productSku": "C-1",
                 "quantity": "4.0", "stockLocationId": "l1", "isPicked": false,
                 "resourceVersion": 3},
                {"dispatchId": "d2", "id": "i3", "productVariantId": "v1", "quantity": 1},
                {"dispatchId": "d1", "dispatchNumber": "ignored", "customer": "Other",
                 "id": "i2", "productVariantId": "v1", "quantity": "2", "isPicked": true,
                 "resourceVersion": 5},
                "not a line"
            ]})");
        QVERIFY(state.usingOfflineSnapshot);
        QVERIFY(state.warehouses.isEmpty());
        QVERIFY(!state.isLoading);
        // Returns from the test on a mismatch, which keeps the indexing below in range.
        QCOMPARE(state.dispatchTasks.size(), 2);

        const DispatchTask& first = state.dispatchTasks[0];
        QCOMPARE(first.id, QStringLiteral("d1"));
        // Dispatch details come from the first line of the group. The later d1 line says "ignored"
        // and "Other", and neither may replace them.
        QCOMPARE(first.dispatchNumber, QStringLiteral("DSP-1"));
        QCOMPARE(first.customer, QStringLiteral("Cafe"));
        QCOMPARE(first.salesOrderRef, QStringLiteral("SO-1"));
        // The lines carry no status; a task rebuilt from picks is taken to be in picking.
        QCOMPARE(first.status, DispatchTask::picking);
        QCOMPARE(first.createdAt, QDateTime(QDate(2026, 1, 5), QTime(8, 30), Qt::UTC));
        QCOMPARE(first.items.size(), 2);
        QCOMPARE(first.items[0].id, QStringLiteral("i1"));
        // The product id is filled from productVariantId.
        QCOMPARE(first.items[0].productId, QStringLiteral("v1"));
        QCOMPARE(first.items[0].stockLocationId, QStringLiteral("l1"));
        // The quantity was sent as the text "4.0" and is read as a number, unlike a resource
        // version, which must not be text.
        QCOMPARE(first.items[0].quantity, 4.0);
        QCOMPARE(first.items[0].resourceVersion, qint64(3));
        QCOMPARE(first.items[1].id, QStringLiteral("i2"));
        QVERIFY(first.items[1].isPicked);
        QCOMPARE(first.items[1].resourceVersion, qint64(5));

        // Without number, reference, customer or time: the id, empty texts and the epoch.
        const DispatchTask& second = state.dispatchTasks[1];
        QCOMPARE(second.dispatchNumber, QStringLiteral("d2"));
        QCOMPARE(second.customer, QString());
        QCOMPARE(second.salesOrderRef, QString());
        QCOMPARE(second.createdAt, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        // A line without a version starts at 1.
        QCOMPARE(second.items[0].resourceVersion, qint64(1));
        QCOMPARE(second.items[0].productName, QString());
        QVERIFY(!second.items[0].isPicked);
    }

    // Lines are grouped by the text of their dispatch id, whatever its JSON type.
    void picksGroupedByIdText_data() {
        QTest::addColumn<QString>("ids");        // the lines' "dispatchId" values, in order
        QTest::addColumn<QStringList>("groups"); // the dispatches' ids, in order
        QTest::addColumn<QList<int>>("lineCounts");
        // Text "17" and number 17 share one group, so the first, second and fourth lines make
        // three, and "18" stands alone with one.
        QTest::newRow("text, then number")
            << R"(["17", 17, "18", "17"])" << QStringList{"17", "18"} << QList<int>{3, 1};
        // The first line's id is a number, yet the task id is its text "17". Groups stay in order
        // of first appearance although the lines alternate.
        QTest::newRow("number, then text")
            << R"([17, "a", "17", "a"])" << QStringList{"17", "a"} << QList<int>{2, 2};
        QTest::newRow("a decimal") << R"([2.5, "2.5"])" << QStringList{"2.5"} << QList<int>{2};
    }
    void picksGroupedByIdText() {
        QFETCH(QString, ids);
        QFETCH(QStringList, groups);
        QFETCH(QList<int>, lineCounts);
        Json lines = Json::array();
        // The size before each insertion serves as the line's id, giving 0, 1, 2 and so on, so
        // lines of one dispatch remain distinct.
        for (const Json& id : Json::parse(ids.toStdString()))
            lines.push_back(Json{{"dispatchId", id}, {"id", lines.size()}});
        const WarehouseState state =
            WarehouseNotifier::stateFromOfflineSnapshot(Json{{"assignedPicks", lines}});
        QStringList found;
        QList<int> counts;
        for (const DispatchTask& task : state.dispatchTasks) {
            found << task.id;
            counts << int(task.items.size());
        }
        // Ids and counts are compared as two lists in the same order, so a group that is split,
        // merged or out of place shows up.
        QCOMPARE(found, groups);
        QCOMPARE(counts, lineCounts);
    }

    void pickFlagsAndVersions_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<qint64>("version");
        // The text "true" does not count as picked. The row has no version either, hence the 1.
        QTest::newRow("picked only by literal true")
            << R"({"dispatchId": "d", "id": "i", "isPicked": "true"})" << false << qint64(1);
        // 4.9 becomes 4, not 5: the fraction is cut off, not rounded.
        QTest::newRow("fractional version truncated")
            << R"({"dispatchId": "d", "id": "i", "isPicked": true, "resourceVersion": 4.9})" << true
            << qint64(4);
        // Null is treated like an absent version and gives 1 rather than an error.
        QTest::newRow("null version")
            << R"({"dispatchId": "d", "id": "i", "resourceVersion": null})" << false << qint64(1);
    }
    void pickFlagsAndVersions() {
        QFETCH(QString, line);
        QFETCH(bool, picked);
        QFETCH(qint64, version);
        const WarehouseState state = WarehouseNotifier::stateFromOfflineSnapshot(
            Json{{"assignedPicks", Json::array({Json::parse(line.toStdString())})}});
        QCOMPARE(state.dispatchTasks.size(), 1);
        QCOMPARE(state.dispatchTasks[0].items[0].isPicked, picked);
        QCOMPARE(state.dispatchTasks[0].items[0].resourceVersion, version);
    }

    // A version of the wrong type stops the whole read with ReadError instead of falling back to
    // 1, so a caller has to be ready for the exception.
    void versionAsTextIsRefused() {
        QVERIFY_THROWS_EXCEPTION(
            strictjson::ReadError,
            fromSnapshot(R"({"assignedPicks": [{"dispatchId": "d", "resourceVersion": "3"}]})"));
    }
};

// A core application is enough here, as the tests work on values alone. The moc include has to
// follow because the test class lives in this source file.
QTEST_GUILESS_MAIN(TestWarehouseSnapshot)
#include "TestWarehouseSnapshot.moc"
