/*
 * Checks the JSON form of an offline command, starting from one sample that exists both as an
 * object and as text. Reading is tested along two paths: OfflineCommand::fromJson on a parsed
 * value, and ContinuityCacheDocument::fromBytes on the bytes of a whole document holding the
 * command. The tables of accepted and refused changes send the same edited JSON through both
 * paths, so that the two readers cannot drift apart.
 */
#include "core/offline/ContinuityCacheDocument.h"
#include "core/offline/OfflineCommand.h"
#include "core/utils/StrictJson.h"

#include <QTest>

using namespace kiv;

namespace {

// Has to agree with sampleJson field for field, since the tests compare the two in both
// directions; change them together. The 120 in the time is milliseconds and appears there as
// ".120Z".
OfflineCommand sampleCommand() {
    OfflineCommand command;
    command.commandId = QStringLiteral("3f2b8c1e-5d4a-4b6f-9e21-0c7d8a9b1f23");
    command.idempotencyKey = QStringLiteral("offline:3f2b8c1e-5d4a-4b6f-9e21-0c7d8a9b1f23");
    command.commandType = QStringLiteral("pick_confirmation");
    command.resourceType = QStringLiteral("warehouse_dispatch_item");
    command.resourceId = QStringLiteral("item-7");
    command.sequenceNumber = 12;
    command.lastKnownVersion = 4;
    command.occurredAt = QDateTime(QDate(2026, 1, 31), QTime(9, 5, 0, 120), Qt::UTC);
    command.payload = Json{{"quantity", "2.0"}, {"bin", "A-01"}};
    command.state = QStringLiteral("pending");
    return command;
}

// Compared as text with the output of dump(), so the order of the keys and the absence of spaces
// count as well as the values. In the payload "quantity" stands before "bin", as it was inserted,
// not in alphabetical order.
const char* sampleJson =
    R"({"commandId":"3f2b8c1e-5d4a-4b6f-9e21-0c7d8a9b1f23",)"
    R"("idempotencyKey":"offline:3f2b8c1e-5d4a-4b6f-9e21-0c7d8a9b1f23","sequenceNumber":12,)"
    R"("commandType":"pick_confirmation","resourceType":"warehouse_dispatch_item",)"
    R"("resourceId":"item-7","lastKnownVersion":4,"occurredAt":"2026-01-31T09:05:00.120Z",)"
    R"("payload":{"quantity":"2.0","bin":"A-01"},"state":"pending"})";

// The command as the cache file's streaming reader reads it, inside a file's text.
OfflineCommand readFromCacheText(const Json& command) {
    Json document = Json::object();
    CacheIdentity{"tenant-1", std::nullopt, std::nullopt, "user-1", "host-1"}.writeTo(document);
    document["commands"] = Json::array({command});
    const ContinuityCacheDocument read = ContinuityCacheDocument::fromBytes(toJsonBytes(document));
    // A command that was dropped while reading ends in the same exception as one that made the
    // reading fail, so the refusal tests hold for either behaviour of the document reader.
    if (read.commands.size() != 1)
        throw strictjson::ReadError(QStringLiteral("not one command"));
    return read.commands.front();
}

} // namespace

class TestOfflineCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void jsonFormKeyForKey() {
        QCOMPARE(QString::fromStdString(sampleCommand().toJson().dump()),
                 QString::fromLatin1(sampleJson));
    }

    void withoutResourceIdWritesNull() {
        OfflineCommand command = sampleCommand();
        command.resourceId.reset();
        // The absent id is written as an explicit null instead of leaving the key out, because the
        // reader refuses a command in which the key is missing.
        QVERIFY(command.toJson().at("resourceId").is_null());
        QCOMPARE(OfflineCommand::fromJson(command.toJson()), command);
    }

    void roundTrip() {
        QCOMPARE(OfflineCommand::fromJson(Json::parse(sampleJson)), sampleCommand());
    }

    // A time kept with six fraction digits is written back with six, three with three.
    void occurredAtKeepsItsMicroseconds_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("microseconds") << "2026-01-31T09:05:00.120456Z"
                                      << "2026-01-31T09:05:00.120456Z";
        QTest::newRow("one microsecond") << "2026-01-31T09:05:00.000001Z"
                                         << "2026-01-31T09:05:00.000001Z";
        // The number of digits written follows the value, not the input: .120000 has nothing below
        // the millisecond, so three digits carry it all, while .120456 needs six.
        QTest::newRow("six digits, none below the millisecond") << "2026-01-31T09:05:00.120000Z"
                                                                << "2026-01-31T09:05:00.120Z";
        QTest::newRow("milliseconds") << "2026-01-31T09:05:00.120Z"
                                      << "2026-01-31T09:05:00.120Z";
        // 10:05 at one hour east is 09:05 in UTC, and the written form is in UTC with the
        // microseconds intact.
        QTest::newRow("offset") << "2026-01-31T10:05:00.120456+01:00"
                                << "2026-01-31T09:05:00.120456Z";
    }
    void occurredAtKeepsItsMicroseconds() {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        Json json = sampleCommand().toJson();
        json["occurredAt"] = stored.toStdString();
        const OfflineCommand read = OfflineCommand::fromJson(json);
        QCOMPARE(QString::fromStdString(read.toJson().at("occurredAt").get<std::string>()),
                 written);
        // Comparing whole commands after a second trip shows that the written form loses nothing
        // the first reading had kept.
        QCOMPARE(OfflineCommand::fromJson(read.toJson()), read);
    }

    void readerAccepts_data() {
        QTest::addColumn<QString>("change"); // JSON object merged into the sampleCommand
        QTest::addColumn<QString>("state");
        QTest::newRow("state missing") << R"({"state": "<remove>"})"
                                       << "pending";
        QTest::newRow("state null") << R"({"state": null})"
                                    << "pending";
        QTest::newRow("state reported by the service") << R"({"state": "conflict"})"
                                                       << "conflict";
        QTest::newRow("time with an offset") << R"({"occurredAt": "2026-01-31T10:05:00.120+01:00"})"
                                             << "pending";
        QTest::newRow("empty payload") << R"({"payload": {}})"
                                       << "pending";
        // Unknown keys are passed over, whatever they contain. The nested lists and objects make
        // the streaming reader find the end of a value it does not want before it goes on with the
        // next key.
        QTest::newRow("keys of its own, nested")
            << R"({"note": {"a": [1, {"b": null}]}, "x": [[]]})"
            << "pending";
        // This is 2^63 - 1, the largest value a signed 64-bit integer holds, and so the upper edge
        // of what is accepted.
        QTest::newRow("largest integer") << R"({"lastKnownVersion": 9223372036854775807})"
                                         << "pending";
    }

    void readerAccepts() {
        QFETCH(QString, change);
        QFETCH(QString, state);
        Json json = sampleCommand().toJson();
        const Json changes = Json::parse(change.toStdString());
        // A change replaces whole top-level values. The text "<remove>" deletes the key, because
        // null is itself a value under test: {"state": null} stores a null, {"state": "<remove>"}
        // leaves no state at all.
        for (const auto& [key, value] : changes.items()) {
            if (value == "<remove>")
                json.erase(key);
            else
                json[key] = value;
        }
        const OfflineCommand command = OfflineCommand::fromJson(json);
        QCOMPARE(command.state, state);
        // No row may move the instant: 10:05 at +01:00 equals the sample's 09:05 UTC. QDateTime
        // compares instants and not their time zones, which is why the UTC form is checked
        // separately.
        QCOMPARE(command.occurredAt, sampleCommand().occurredAt);
        QCOMPARE(command.occurredAt.timeSpec(), Qt::UTC);
        QCOMPARE(readFromCacheText(json), command);
    }

    void readerRefuses_data() {
        QTest::addColumn<QString>("change");
        // These texts are required. The state is not listed because it may be missing or null and
        // then reads as "pending", nor is resourceId, for which null is allowed.
        const char* textKeys[] = {"commandId", "idempotencyKey", "commandType", "resourceType",
                                  "occurredAt"};
        for (const char* key : textKeys) {
            QTest::addRow("%s missing", key) << QStringLiteral(R"({"%1": "<remove>"})").arg(key);
            QTest::addRow("%s a number", key) << QStringLiteral(R"({"%1": 5})").arg(key);
            QTest::addRow("%s null", key) << QStringLiteral(R"({"%1": null})").arg(key);
        }
        for (const char* key : {"sequenceNumber", "lastKnownVersion"}) {
            QTest::addRow("%s missing", key) << QStringLiteral(R"({"%1": "<remove>"})").arg(key);
            QTest::addRow("%s as text", key) << QStringLiteral(R"({"%1": "12"})").arg(key);
            // A fraction must be refused rather than cut off, which would turn 12.5 into a
            // believable 12.
            QTest::addRow("%s with a fraction", key) << QStringLiteral(R"({"%1": 12.5})").arg(key);
            // 18446744073709551615 is 2^64 - 1. It still fits an unsigned 64-bit number, so
            // parsing succeeds and the refusal has to come from the command's reader; a plain
            // conversion to a signed integer would give -1.
            QTest::addRow("%s beyond 64 bits", key)
                << QStringLiteral(R"({"%1": 18446744073709551615})").arg(key);
        }
        QTest::newRow("resourceId missing") << R"({"resourceId": "<remove>"})";
        QTest::newRow("resourceId a number") << R"({"resourceId": 7})";
        QTest::newRow("payload missing") << R"({"payload": "<remove>"})";
        QTest::newRow("payload a list") << R"({"payload": [1, 2]})";
        // The text holds valid JSON for an object, but a string is not unpacked: the payload has
        // to be an object itself.
        QTest::newRow("payload text") << R"({"payload": "{}"})";
        QTest::newRow("occurredAt not a time") << R"({"occurredAt": "yesterday"})";
        QTest::newRow("state a number") << R"({"state": 1})";
        QTest::newRow("state an object") << R"({"state": {"s": "pending"}})";
        QTest::newRow("commandId a list") << R"({"commandId": ["c1"]})";
        QTest::newRow("sequenceNumber true") << R"({"sequenceNumber": true})";
    }

    void readerRefuses() {
        QFETCH(QString, change);
        Json json = sampleCommand().toJson();
        const Json changes = Json::parse(change.toStdString());
        for (const auto& [key, value] : changes.items()) {
            if (value == "<remove>")
                json.erase(key);
            else
                json[key] = value;
        }
        // Only ReadError passes. An exception of the JSON library that escapes from either reader
        // fails the row, so callers can rely on catching the one type.
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, OfflineCommand::fromJson(json));
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, readFromCacheText(json));
    }

    void readerRefusesNonObjects() {
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, OfflineCommand::fromJson(Json::array()));
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, OfflineCommand::fromJson(Json("x")));
        // Each value becomes the sole entry of the "commands" list, so the document around it is
        // well formed and the entry alone causes the refusal.
        for (const Json& notACommand : {Json::array(), Json("x"), Json(nullptr), Json(3)})
            QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, readFromCacheText(notACommand));
    }

    void withStateChangesOnlyTheState() {
        const OfflineCommand applied = sampleCommand().withState(QStringLiteral("applied"));
        QCOMPARE(applied.state, QStringLiteral("applied"));
        OfflineCommand expected = sampleCommand();
        expected.state = QStringLiteral("applied");
        // Comparing the whole command, not just its state, catches a copy that loses or alters
        // another field.
        QCOMPARE(applied, expected);
    }
};

QTEST_GUILESS_MAIN(TestOfflineCommand)
#include "TestOfflineCommand.moc"
