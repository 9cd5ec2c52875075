#include "JsonCompare.h"
#include "core/offline/ContinuityCacheDocument.h"
#include "core/utils/StrictJson.h"

#include <QTest>

using namespace kiv;

namespace {

CacheIdentity central() {
    return {"tenant-1", QStringLiteral("company-1"), QStringLiteral("store-1"), "user-1", "host-1"};
}

OfflineCommand command(const QString& id, qint64 sequence) {
    OfflineCommand c;
    c.commandId = id;
    c.idempotencyKey = QStringLiteral("offline:") + id;
    c.commandType = QStringLiteral("receiving_draft");
    c.resourceType = QStringLiteral("purchase_order");
    c.resourceId = QStringLiteral("po-1");
    c.sequenceNumber = sequence;
    c.lastKnownVersion = 1;
    c.occurredAt = QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC);
    c.payload = Json{{"lines", Json::array()}};
    return c;
}

ContinuityCacheDocument sample() {
    ContinuityCacheDocument document;
    document.identity = central();
    document.lastSyncAt = QDateTime(QDate(2026, 2, 1), QTime(11, 59, 58, 250), Qt::UTC);
    document.commands = {command("c1", 1), command("c2", 2)};
    document.snapshot =
        Json{{"synchronizedAt", "2026-02-01T11:59:58.250Z"}, {"locations", Json::array()}};
    return document;
}

QStringList keysOf(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items())
        keys.append(QString::fromStdString(key));
    return keys;
}

} // namespace

class TestContinuityCacheDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plaintextForm() {
        const Json json = sample().toJson();
        QCOMPARE(keysOf(json), (QStringList{"tenantId", "companyId", "storeId", "userId",
                                            "deviceId", "lastSyncAt", "commands", "snapshot"}));
        QCOMPARE_JSON(json.at("lastSyncAt"), Json("2026-02-01T11:59:58.250Z"));
        QCOMPARE_JSON(json.at("commands").at(1), command("c2", 2).toJson());
    }

    void absentValuesAreNull() {
        ContinuityCacheDocument document = sample();
        document.identity.companyId.reset();
        document.identity.storeId.reset();
        document.lastSyncAt.reset();
        document.snapshot.reset();
        const Json json = document.toJson();
        for (const char* key : {"companyId", "storeId", "lastSyncAt", "snapshot"})
            QVERIFY2(json.at(key).is_null(), key);
        const ContinuityCacheDocument read = ContinuityCacheDocument::fromJson(json);
        QCOMPARE(read.identity, document.identity);
        QVERIFY(!read.lastSyncAt && !read.snapshot);
    }

    void localSyncTimeHasNoZone() {
        const QDateTime local(QDate(2026, 2, 1), QTime(8, 30, 0, 5), Qt::LocalTime);
        QCOMPARE(cacheTimeText(local), QStringLiteral("2026-02-01T08:30:00.005"));
        ContinuityCacheDocument document = sample();
        document.lastSyncAt = local;
        QCOMPARE(ContinuityCacheDocument::fromJson(document.toJson()).lastSyncAt, local);
    }

    void roundTripWithForeignCommands() {
        ContinuityCacheDocument document = sample();
        CacheIdentity north = central();
        north.storeId = QStringLiteral("store-2");
        document.commandIdentities["c1"] = north;
        const Json json = document.toJson();
        QCOMPARE(keysOf(json).last(), QStringLiteral("commandIdentities"));
        const ContinuityCacheDocument read = ContinuityCacheDocument::fromJson(json);
        QCOMPARE(read.commands, document.commands);
        QCOMPARE(read.snapshot, document.snapshot);
        QCOMPARE(read.lastSyncAt, document.lastSyncAt);
        QCOMPARE(read.commandIdentities.size(), 1u);
        QCOMPARE(read.commandIdentities.at("c1"), north);
    }

    // The text a save writes is the library's own dump of the document, for any text.
    void bytesAreTheDumpOfTheDocument_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Damaged in transit";
        QTest::newRow("quote and backslash") << QStringLiteral("12\" pipe \\ C:\\temp");
        QTest::newRow("control characters")
            << QString::fromUtf8("line\nnext\ttab\r\b\f") + QChar(0x01) + QChar(0x1f);
        QTest::newRow("accents and symbols") << QString::fromUtf8("Caf\u00e9 \u2013 \u20ac5");
        QTest::newRow("emoji") << QString::fromUtf8("box \U0001F4E6");
        QTest::newRow("delete character") << QString(QChar(0x7f));
        QTest::newRow("empty") << "";
    }
    void bytesAreTheDumpOfTheDocument() {
        QFETCH(QString, text);
        ContinuityCacheDocument document = sample();
        OfflineCommand odd = command(text.isEmpty() ? QStringLiteral("c3") : text, 3);
        odd.resourceType = text;
        odd.resourceId.reset();
        odd.state = text;
        odd.occurredAtMicroseconds = 7;
        odd.payload = Json{{"note", text.toStdString()}, {"nested", {{"n", 1.5}, {"b", true}}}};
        document.commands.append(odd);
        document.identity.storeId = text;
        document.lastSyncAt.reset();
        document.commandIdentities[text] = central();
        QCOMPARE(document.toBytes(), toJsonBytes(document.toJson()));

        // A save's content: the others' commands follow, named by their identity.
        CacheIdentity north = central();
        north.storeId = QStringLiteral("store-2");
        ContinuityCacheContent content{central(), document.lastSyncAt, {command("c1", 1)}, {}, {}};
        content.others.push_back({north, {odd, command("c4", 4)}});
        content.snapshotText = std::make_shared<const QByteArray>(compactJson(*document.snapshot));
        ContinuityCacheDocument same;
        same.identity = central();
        same.commands = {command("c1", 1), odd, command("c4", 4)};
        same.snapshot = document.snapshot;
        same.commandIdentities = {{odd.commandId, north}, {QStringLiteral("c4"), north}};
        QCOMPARE(content.toBytes(), toJsonBytes(same.toJson()));
        const ContinuityCacheDocument read =
            ContinuityCacheDocument::fromJson(*parseJson(content.toBytes()));
        QCOMPARE(read.commands, same.commands);
        QCOMPARE(read.commandIdentities, same.commandIdentities);
    }

    void readerRefuses_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // JSON, or "<remove>"
        QTest::newRow("tenant missing") << "tenantId"
                                        << "<remove>";
        QTest::newRow("user null") << "userId"
                                   << "null";
        QTest::newRow("device a number") << "deviceId"
                                         << "3";
        QTest::newRow("store missing") << "storeId"
                                       << "<remove>";
        QTest::newRow("company a list") << "companyId"
                                        << "[]";
        QTest::newRow("lastSyncAt not a time") << "lastSyncAt"
                                               << R"("soon")";
        QTest::newRow("lastSyncAt a number") << "lastSyncAt"
                                             << "5";
        QTest::newRow("commands missing") << "commands"
                                          << "<remove>";
        QTest::newRow("commands an object") << "commands"
                                            << "{}";
        QTest::newRow("a command that does not read") << "commands"
                                                      << R"([{"commandId": 1}])";
        QTest::newRow("snapshot a list") << "snapshot"
                                         << "[]";
        QTest::newRow("foreign identities a list") << "commandIdentities"
                                                   << "[]";
        QTest::newRow("foreign identity incomplete") << "commandIdentities"
                                                     << R"({"c1": {"tenantId": "t"}})";
    }

    void readerRefuses() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Json json = sample().toJson();
        if (value == "<remove>")
            json.erase(key.toStdString());
        else
            json[key.toStdString()] = Json::parse(value.toStdString());
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, ContinuityCacheDocument::fromJson(json));
    }

    void optionalKeysMayBeMissing() {
        Json json = sample().toJson();
        json.erase("lastSyncAt");
        json.erase("snapshot");
        const ContinuityCacheDocument read = ContinuityCacheDocument::fromJson(json);
        QVERIFY(!read.lastSyncAt && !read.snapshot);
        QCOMPARE(read.commands.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestContinuityCacheDocument)
#include "TestContinuityCacheDocument.moc"
