#include "ContinuityTestSupport.h"

#include "JsonCompare.h"
#include "core/config/AppConfig.h"
#include "core/offline/ContinuityCacheDocument.h"
#include "core/utils/Ids.h"
#include "core/utils/IsoTime.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

const QString replayPath = ContinuityNotifier::replayPath;
const QString snapshotPath = ContinuityNotifier::snapshotPath;

// Runs the task to its end and returns the message of the StateError it threw, or an empty string
// when it succeeded. Other exceptions pass through, so an unexpected kind of failure is not
// mistaken for a refusal.
QString errorOf(QCoro::Task<OfflineCommand>&& task) {
    try {
        runToEnd(std::move(task));
    } catch (const StateError& error) {
        return error.message();
    }
    return QString();
}

// A request that is accepted under a valid grant. The type can be exchanged, so that captureRules
// can send one that is refused while the rest stays the same.
OfflineCapture adjustment(const QString& resourceId, const QString& type = "adjustment_draft") {
    return {.commandType = type,
            .resourceType = QStringLiteral("inventory_balance"),
            .resourceId = resourceId,
            .lastKnownVersion = 1,
            .payload = fileableAdjustment()};
}

// The sealed bytes as they lie on disk. A missing file gives an empty array, the same as an empty
// file, so tests that care about the difference ask exists() as well.
QByteArray fileBytes(const ContinuityFixture& f) {
    return f.cacheFile->read().value_or(QByteArray());
}

// Every file in the cache's directory, so that left-over temporary files show.
QStringList filesIn(const QTemporaryDir& directory) {
    return QDir(directory.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// What a write interrupted by a crash leaves beside the cache: a copy of its content.
void leaveStrayCopy(ContinuityFixture& f) {
    // The suffix has six characters like the copies that removeStrayCopies() takes away; a name
    // such as .bak would be left alone. QFile::copy does not overwrite, so a second call does
    // nothing while the first copy is still there.
    QFile::copy(f.cacheFile->path(), f.cacheFile->path() + QStringLiteral(".Xy12Zw"));
}

// Keeps the order of the array, since the order in which commands are stored or sent is what the
// callers check. The numbers become text so that they compare with a plain string list.
QStringList sequenceOf(const Json& commands) {
    QStringList out;
    for (const Json& command : commands)
        out.append(QString::number(command.at("sequenceNumber").get<qint64>()));
    return out;
}

QString statusName(const ContinuityState& state) {
    return continuityStatusName(state.status);
}

// Records every status the continuity state takes from now on.
class StatusLog : public QObject {
public:
    // Adds one name for each notification, also when the status has not changed. That is why a
    // successful replay is expected to log "online" twice: once for the replay's answer and once
    // for the snapshot fetch that follows it.
    StatusLog(state::ProviderContainer& container) {
        container.listen(continuityProvider, this, [this, &container] {
            names.append(statusName(container.read(continuityProvider)));
        });
    }
    QStringList names;
};

// How the service treats the replay request as a whole. The answers to single commands are set
// separately, through the outcome rules of a row.
enum class ReplaySetup { None, ServerError, NotAList, EmptyBody, GrantExpiredOnService };

// A cache under the key and identity of the fixture's session.
void writeCache(ContinuityFixture& f, const ContinuityCacheDocument& document) {
    // Seals with the key in the key store, so a key has to be there first: call giveKey() before
    // this when start-up has not yet made one.
    QVERIFY(f.cacheFile->write(
        ContinuityCacheCipher(f.keyStore->key()).seal(toJsonBytes(document.toJson()))));
}

// A command as an earlier run would have left it, for tests that need sequence numbers or states
// that capture() would not produce in that order. The idempotency key is derived from the
// command's id, as it is for a captured one.
OfflineCommand storedCommand(qint64 sequence, const QString& state = "pending") {
    OfflineCommand command;
    command.commandId = uuidV4();
    command.idempotencyKey = offlineIdempotencyKey(command.commandId);
    command.commandType = QStringLiteral("pick_confirmation");
    command.resourceType = QStringLiteral("warehouse_dispatch_item");
    command.resourceId = QStringLiteral("item-%1").arg(sequence);
    command.sequenceNumber = sequence;
    command.lastKnownVersion = 1;
    command.occurredAt = QDateTime::currentDateTimeUtc();
    command.payload = Json{{"picked", true}};
    command.state = state;
    return command;
}

// Puts a key in the store in the form start-up expects: 32 bytes as padded base64url. Start-up
// then reads this key instead of making its own, so a cache sealed by the test can be opened.
void giveKey(MemoryKeyStore& store) {
    store.entries[CacheKeyStore::entryName] = QString::fromLatin1(
        ContinuityCacheCipher::generateKey().toBase64(QByteArray::Base64UrlEncoding));
}

} // namespace

// Needed for a test data column of this type. The macro has to stand outside any namespace and
// after the enum's definition.
Q_DECLARE_METATYPE(ReplaySetup)

class TestContinuityNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Turns the standard paths to their test locations, so that a run does not touch the data of
    // the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // --- start-up and the cache key

    void firstStartCreatesTheKeyAndFetchesTheSnapshot() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        ContinuityNotifier& continuity = f.startContinuity();
        QVERIFY(continuity.hasCacheKey());
        // One write means that the key was generated and stored once; restartLoadsTheCache relies
        // on the same count staying at 1.
        QCOMPARE(f.keyStore->writes, 1);
        const QString text = f.keyStore->entries.at(CacheKeyStore::entryName);
        // 32 bytes are ten groups of three and two bytes over, which makes 11 * 4 = 44 characters
        // of base64 with one "=" at the end. The URL-safe alphabet has "-" and "_" in place of "+"
        // and "/".
        QCOMPARE(text.size(), 44);
        QVERIFY(text.endsWith(QLatin1Char('=')));
        QVERIFY(!text.contains(QLatin1Char('+')) && !text.contains(QLatin1Char('/')));
        QCOMPARE(f.keyStore->key().size(), 32);

        QCOMPARE(statusName(f.state()), QStringLiteral("online"));
        QVERIFY(continuity.snapshot());
        QCOMPARE(continuity.snapshot()->at("locations").size(), 3u);
        QVERIFY(f.state().lastSyncAt);
        // The snapshot fetch saves, under the session's identity.
        QCOMPARE_JSON(f.plaintext().at("storeId"), Json(toStd(centralStore)));
    }

    void unusableKeyStore_data() {
        QTest::addColumn<QString>("setup");
        QTest::newRow("credential store refuses") << "readFails";
        QTest::newRow("entry malformed") << "malformed";
        QTest::newRow("new key cannot be stored") << "writeFails";
    }

    // Without a key nothing is loaded, nothing is written, capture says so, and neither the
    // entry nor an existing cache file is touched.
    void unusableKeyStore() {
        QFETCH(QString, setup);
        ContinuityFixture f;
        QVERIFY(f.started);
        // Written before start-up, so that the last check can tell whether start-up or the refused
        // capture touched a file that was already there.
        QVERIFY(f.cacheFile->write("earlier cache"));
        if (setup == "readFails")
            f.keyStore->readFails = true;
        if (setup == "malformed")
            f.keyStore->entries[CacheKeyStore::entryName] = QStringLiteral("c2hvcnQ=");
        if (setup == "writeFails")
            f.keyStore->writeFails = true;
        // Taken after the setup, so that a malformed entry is part of the comparison: it has to
        // stay as it is and must not be replaced by a new key.
        const auto entriesBefore = f.keyStore->entries;
        f.signIn();
        // Drops what signing in has sent, so that the check for snapshot requests sees start-up
        // alone.
        f.server.clearRequests();

        ContinuityNotifier& continuity = f.startContinuity();
        QVERIFY(!continuity.hasCacheKey());
        QVERIFY(!continuity.cacheKeyError().isEmpty());
        // The state is still the default one: without a key start-up neither loads the cache nor
        // asks for a snapshot, and it takes on no other status.
        QCOMPARE(f.state(), ContinuityState{});
        QVERIFY(f.requestsTo(snapshotPath).isEmpty());
        QCOMPARE(errorOf(continuity.capture(adjustment("r1"))),
                 ContinuityNotifier::secureStorageUnavailableMessage);
        QCOMPARE(f.state(), ContinuityState{});
        QCOMPARE(f.keyStore->entries, entriesBefore);
        QCOMPARE(fileBytes(f), QByteArray("earlier cache"));
    }

    // --- capture

    void captureRules_data() {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("commandType");
        // An empty error stands for a capture that has to succeed.
        QTest::addColumn<QString>("error");
        const QString expired = ContinuityNotifier::authorizationExpiredMessage;
        const QString notAllowed = ContinuityNotifier::commandNotAllowedMessage;
        QTest::newRow("valid grant") << "valid"
                                     << "adjustment_draft"
                                     << "";
        for (const QString& type : offlineCommandTypes)
            QTest::addRow("type %s", qPrintable(type)) << "valid" << type << "";
        QTest::newRow("type outside the six") << "valid"
                                              << "price_change" << notAllowed;
        // Types are compared with their case, so a spelling that differs only in capitals is
        // refused like an unknown type.
        QTest::newRow("type in other case") << "valid"
                                            << "Adjustment_Draft" << notAllowed;
        QTest::newRow("no session") << "none"
                                    << "adjustment_draft" << expired;
        QTest::newRow("no authorization") << "unauthorized"
                                          << "adjustment_draft" << expired;
        QTest::newRow("one second after expiry") << "expired"
                                                 << "adjustment_draft" << expired;
        // Both rules are broken here, and the message shows which is checked first: the type, then
        // the grant.
        QTest::newRow("not allowed beats no grant") << "none"
                                                    << "price_change" << notAllowed;
    }

    void captureRules() {
        QFETCH(QString, session);
        QFETCH(QString, commandType);
        QFETCH(QString, error);
        ContinuityFixture f;
        QVERIFY(f.started);
        // Without a connection start-up fetches no snapshot and so saves nothing. The file can
        // then exist at the end only because the capture wrote it.
        f.connectivity->set(false);
        f.signIn();
        // The session is changed after signing in and before continuity starts, so the notifier
        // sees the altered session from its first read.
        if (session == "none")
            apiSessionProvider.set(f.container, std::nullopt);
        if (session == "unauthorized")
            apiSessionProvider.set(f.container,
                                   f.container.read(apiSessionProvider)
                                       ->copyWith({.clearOfflineAuthorization = true}));
        if (session == "expired")
            f.setGrantExpiry(f.container, QDateTime::currentDateTimeUtc().addSecs(-1));
        ContinuityNotifier& continuity = f.startContinuity();

        QCOMPARE(errorOf(continuity.capture(adjustment("r1", commandType))), error);
        // A refused capture leaves no trace: no command in the state and no cache file. An
        // accepted one has reached both by the time its task ends.
        QCOMPARE(f.state().commands.size(), error.isEmpty() ? 1 : 0);
        QCOMPARE(f.cacheFile->exists(), error.isEmpty());
    }

    void sequenceNumbersAndIds() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        const OfflineCommand first = f.capture("r1");
        const OfflineCommand second = f.capture("r2");
        const OfflineCommand third = f.capture("r3");
        QCOMPARE(first.sequenceNumber, 1);
        QCOMPARE(second.sequenceNumber, 2);
        QCOMPARE(third.sequenceNumber, 3);
        // The form of a random UUID: version digit 4, and 8, 9, a or b at the start of the fourth
        // group.
        const QRegularExpression uuid(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        for (const OfflineCommand& command : {first, second, third}) {
            QVERIFY2(uuid.match(command.commandId).hasMatch(), qPrintable(command.commandId));
            QCOMPARE(command.idempotencyKey, QStringLiteral("offline:") + command.commandId);
        }
        QVERIFY(first.commandId != second.commandId && second.commandId != third.commandId);

        runToEnd(f.continuity().replay());
        QCOMPARE(statesOf(f.state()), (QStringList{"r1=applied", "r2=applied", "r3=applied"}));
        // Applied commands stay in the list, so numbering goes on after them: three settled
        // commands make the next one number 4.
        QCOMPARE(f.capture("r4").sequenceNumber, 4);

        runToEnd(f.continuity().clear());
        // Clearing empties the list that the next number is taken from, so counting starts again
        // at 1.
        QCOMPARE(f.capture("r5").sequenceNumber, 1);
    }

    // Both captures take their number before either waits, and the file ends with both.
    void twoCapturesInDirectSuccession() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        // A QCoro task runs on the call itself up to its first wait, so both captures are under
        // way before either is run to its end. If the number were taken after a wait, both could
        // end up with the same one.
        auto firstTask = f.continuity().capture(adjustment("r1"));
        auto secondTask = f.continuity().capture(adjustment("r2"));
        const OfflineCommand first = runToEnd(std::move(firstTask));
        const OfflineCommand second = runToEnd(std::move(secondTask));
        QCOMPARE(second.sequenceNumber, first.sequenceNumber + 1);
        QVERIFY(first.idempotencyKey != second.idempotencyKey);
        QCOMPARE(sequenceOf(f.plaintext().at("commands")), (QStringList{"1", "2"}));
    }

    void statusAfterCaptureIsOfflineEvenWhenConnected() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        QVERIFY(f.connectivity->isConnected());
        QCOMPARE(statusName(f.state()), QStringLiteral("online"));
        f.capture("r1");
        // The status speaks of work not yet replayed, not of the connection: one capture turns
        // "online" into "offline" while connectivity still says connected.
        QCOMPARE(statusName(f.state()), QStringLiteral("offline"));
        QCOMPARE(f.state().pending(), 1);
    }

    // The command as kept in the file, key for key.
    void cachedCommandForm() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        // Has no resource id, so that the stored form shows an explicit null rather than a missing
        // key.
        const OfflineCommand command = runToEnd(
            f.continuity().capture({.commandType = QStringLiteral("pack_evidence"),
                                    .resourceType = QStringLiteral("warehouse_dispatch"),
                                    .resourceId = std::nullopt,
                                    .lastKnownVersion = 7,
                                    .payload = Json{{"parcels", 2}, {"note", "Left at dock"}}}));
        const Json stored = f.plaintext().at("commands").at(0);
        // Compared as text, so the order of the keys counts as well as their values. The id
        // appears twice, once plain and once after "offline:", and both places are filled from %1.
        QString expected =
            QStringLiteral(R"({"commandId":"%1","idempotencyKey":"offline:%1","sequenceNumber":1,)"
                           R"("commandType":"pack_evidence","resourceType":"warehouse_dispatch",)"
                           R"("resourceId":null,"lastKnownVersion":7,"occurredAt":"%2",)"
                           R"("payload":{"parcels":2,"note":"Left at dock"},"state":"pending"})")
                .arg(command.commandId, isoUtc(command.occurredAt, command.occurredAtMicroseconds));
        QCOMPARE(toQString(stored.dump()), expected);
        // Milliseconds, and the microseconds below them when there are any.
        const QString occurredAt = toQString(stored.at("occurredAt").get<std::string>());
        QVERIFY(QRegularExpression(
                    QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?Z$)"))
                    .match(occurredAt)
                    .hasMatch());
        // A time such as 2024-01-02T03:04:05.123Z has 24 characters; three more digits for the
        // microseconds make 27. The longer form has to appear exactly when there are microseconds
        // to keep.
        QCOMPARE(occurredAt.size() == 27, command.occurredAtMicroseconds != 0);
    }

    void payloadMustBeAnObject() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        OfflineCapture request = adjustment("r1");
        // The type is allowed and the grant is valid, so the payload's shape is the one thing left
        // that can refuse this capture.
        request.payload = Json::array({1, 2});
        QCOMPARE(errorOf(f.startContinuity().capture(request)),
                 ContinuityNotifier::payloadNotObjectMessage);
        QVERIFY(f.state().commands.isEmpty());
    }

    // --- the cache file

    void plaintextKeysInOrder() {
        ContinuityFixture f;
        QVERIFY(f.started);
        const ApiSession session = f.signIn();
        f.startContinuity();
        f.capture("r1");
        const Json plaintext = f.plaintext();
        QStringList keys;
        for (const auto& [key, value] : plaintext.items())
            keys.append(toQString(key));
        // There is no commandIdentities key here, because the only command belongs to the identity
        // at the head of the file. The key is expected once a command of another identity is kept.
        QCOMPARE(keys, (QStringList{"tenantId", "companyId", "storeId", "userId", "deviceId",
                                    "lastSyncAt", "commands", "snapshot"}));
        QCOMPARE_JSON(plaintext.at("tenantId"), Json(toStd(session.tenantId)));
        QCOMPARE_JSON(plaintext.at("companyId"), Json(toStd(centralCompany)));
        QCOMPARE_JSON(plaintext.at("userId"), Json(toStd(session.userId)));
        QCOMPARE_JSON(plaintext.at("deviceId"), Json(toStd(testDevice)));
        QCOMPARE_JSON(plaintext.at("lastSyncAt"), Json(toStd(isoUtc(*f.state().lastSyncAt))));
        // The snapshot is stored as the service gave it, so a restart without a connection can
        // show the same one.
        QCOMPARE_JSON(plaintext.at("snapshot"), *f.continuity().snapshot());
        // One line of base64url, nothing else.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+={0,2}$"))
                    .match(QString::fromLatin1(fileBytes(f)))
                    .hasMatch());
    }

    void restartLoadsTheCache() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        f.capture("r1");
        f.capture("r2");
        const ContinuityState before = f.state();
        const Json snapshot = *f.continuity().snapshot();

        // Keeps the restarted program from fetching, so that what it shows can come only from the
        // file and its status stays "stale".
        f.connectivity->set(false);
        // Start-up has to remove this copy and still load the real file beside it.
        leaveStrayCopy(f);
        // A new container has none of the first one's state but shares the fixture's file, key
        // store and service, which is what a restart of the program amounts to.
        state::ProviderContainer restarted;
        f.configure(restarted);
        f.signIn(restarted);
        ContinuityNotifier& continuity = f.startContinuity(restarted);
        QCOMPARE(filesIn(f.directory), QStringList{ContinuityCacheFile::fileName});
        QCOMPARE(statusName(f.stateOf(restarted)), QStringLiteral("stale"));
        QCOMPARE(f.stateOf(restarted).commands, before.commands);
        QCOMPARE(f.stateOf(restarted).lastSyncAt, before.lastSyncAt);
        QCOMPARE_JSON(*continuity.snapshot(), snapshot);
        QCOMPARE(f.keyStore->writes, 1); // the key of the first start was read back
    }

    void anotherIdentitysCacheIsLeftAlone_data() {
        QTest::addColumn<QString>("differs");
        QTest::newRow("store") << "store";
        QTest::newRow("company") << "company";
        QTest::newRow("user") << "user";
        QTest::newRow("tenant") << "tenant";
        QTest::newRow("device") << "device";
        QTest::newRow("no store") << "no store";
        QTest::newRow("signed out") << "signed out";
    }

    void anotherIdentitysCacheIsLeftAlone() {
        QFETCH(QString, differs);
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        const ApiSession session = f.signIn();
        f.startContinuity();
        f.capture("r1");
        const QByteArray written = fileBytes(f);

        // Starts as a copy of the first session and then differs in the one field the row names.
        // The grant stays in the copy, so a capture under the changed identity is accepted further
        // down.
        std::optional<ApiSession> other = session;
        if (differs == "store")
            other->storeId = northStore;
        if (differs == "company")
            other->companyId = northCompany;
        if (differs == "user")
            other->userId = QStringLiteral("d1000000-0000-4000-8000-000000000002");
        if (differs == "tenant")
            other->tenantId = QStringLiteral("a1000000-0000-4000-8000-000000000099");
        if (differs == "device")
            other->deviceId = QStringLiteral("another-host");
        // Having no store is an identity of its own, not a wildcard: it does not match a cache
        // written for the central store, and the file records it as null.
        if (differs == "no store")
            other->storeId.reset();
        if (differs == "signed out")
            other.reset();
        state::ProviderContainer restarted;
        f.configure(restarted);
        apiSessionProvider.set(restarted, other);
        ContinuityNotifier& continuity = f.startContinuity(restarted);
        QCOMPARE(f.stateOf(restarted), ContinuityState{});
        QVERIFY(!continuity.snapshot());
        // Start-up under another identity only looks at the file. It neither deletes nor rewrites
        // it, because the commands in it still wait for their owner.
        QCOMPARE(fileBytes(f), written);

        // Signed out there is no grant to capture under, so that row goes straight on to the
        // return of the first identity.
        if (other) {
            // The next save files the cache under the new identity and keeps the first
            // identity's command under its own.
            const OfflineCommand second = runToEnd(continuity.capture(adjustment("r2")));
            QCOMPARE(statesOf(f.stateOf(restarted)), QStringList{"r2=pending"});
            const Json plaintext = f.plaintext();
            QCOMPARE(plaintext.at("commands").size(), 2u);
            QCOMPARE_JSON(plaintext.at("storeId"),
                          other->storeId ? Json(toStd(*other->storeId)) : Json(nullptr));
            QCOMPARE_JSON(plaintext.at("deviceId"), Json(toStd(other->deviceId)));
            // commandIdentities names an owner only for commands that do not belong to the
            // identity at the head of the file. After this save that is r1 alone; r2 goes without
            // an entry.
            const Json& owners = plaintext.at("commandIdentities");
            QCOMPARE(owners.size(), 1u);
            QVERIFY(!owners.contains(toStd(second.commandId)));
            QCOMPARE_JSON(owners.begin().value().at("storeId"), Json(toStd(centralStore)));
        }

        // Back under the first identity, its command is there again; the other's is not.
        state::ProviderContainer back;
        // A third start on the same file. In the signed-out row the file is still as first
        // written; in the others it is now headed by the second identity and r1 is found through
        // its entry in commandIdentities.
        f.configure(back);
        apiSessionProvider.set(back, session);
        f.startContinuity(back);
        QCOMPARE(statesOf(f.stateOf(back)), QStringList{"r1=pending"});
    }

    void unreadableCacheIsDeleted_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("one changed character in the middle") << "middle";
        QTest::newRow("first character changed") << "first";
        QTest::newRow("last data character changed") << "last";
        QTest::newRow("encrypted under another key") << "other key";
        QTest::newRow("cut short") << "short";
        QTest::newRow("not base64url") << "not base64";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("sealed text that is no JSON") << "no json";
        QTest::newRow("sealed JSON list") << "list";
        QTest::newRow("sealed command that does not read") << "bad command";
        QTest::newRow("sealed identity of the wrong type") << "bad identity";
    }

    void unreadableCacheIsDeleted() {
        QFETCH(QString, damage);
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        f.signIn();
        f.startContinuity();
        f.capture("r1");
        QByteArray bytes = fileBytes(f);
        const ContinuityCacheCipher cipher(f.keyStore->key());
        // Exchanges one character for another of the same alphabet, "A" for "B" and any other for
        // "A". The text stays valid base64url, so decoding still succeeds and the damage has to be
        // noticed when the cipher opens it.
        const auto flip = [&bytes](qsizetype at) { bytes[at] = bytes[at] == 'A' ? 'B' : 'A'; };
        // With padding, the character just before the first "=" has bits that decoding ignores,
        // and changing it might change nothing. The one before it counts in full: with "=" at
        // index 43 this picks 41, not 42. Without padding the last character counts in full
        // itself.
        const qsizetype lastData =
            bytes.indexOf('=') > 0 ? bytes.indexOf('=') - 2 : bytes.size() - 1;
        if (damage == "middle")
            flip(bytes.size() / 2);
        if (damage == "first")
            flip(0);
        if (damage == "last")
            flip(lastData);
        // The content is intact and well sealed, just under a key that is not in the store.
        if (damage == "other key")
            bytes = ContinuityCacheCipher(ContinuityCacheCipher::generateKey())
                        .seal(*cipher.open(bytes));
        // 36 characters of base64url are 27 bytes, so only the beginning of the sealed text is
        // left.
        if (damage == "short")
            bytes = bytes.left(36);
        if (damage == "not base64")
            bytes = "not/base64+text!";
        if (damage == "empty")
            bytes.clear();
        // From here on the text is sealed under the right key and opens. The fault lies in the
        // plaintext, so it is the reading of the document that has to refuse it.
        if (damage == "no json")
            bytes = cipher.seal("{\"tenantId\":");
        if (damage == "list")
            bytes = cipher.seal("[]");
        if (damage == "bad command" || damage == "bad identity") {
            Json plaintext = f.plaintext();
            // One command without its idempotency key makes the whole cache unreadable; it is not
            // skipped while the others are kept.
            if (damage == "bad command")
                plaintext["commands"][0].erase("idempotencyKey");
            else
                plaintext["storeId"] = 5;
            bytes = cipher.seal(toJsonBytes(plaintext));
        }
        // Goes through the normal write, so the damaged bytes are a complete file and not an
        // interrupted one.
        QVERIFY(f.cacheFile->write(bytes));

        state::ProviderContainer restarted;
        f.configure(restarted);
        f.signIn(restarted);
        ContinuityNotifier& continuity = f.startContinuity(restarted);
        QCOMPARE(f.stateOf(restarted), ContinuityState{});
        QVERIFY(!continuity.snapshot());
        // The unreadable file is deleted at start-up, in contrast to another identity's file,
        // which opens well and is kept.
        QVERIFY(!f.cacheFile->exists());
    }

    void failedSaveLosesNothing_data() {
        QTest::addColumn<qint64>("failAfter");
        QTest::newRow("nothing written") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("inside the first piece") << qint64(40'000);
        QTest::newRow("at the end of the first piece") << qint64(65'536);
        QTest::newRow("just past the first piece") << qint64(65'537);
        // Stands for a length known only at run time: the test puts the size of the previous file
        // in place of -1.
        QTest::newRow("past the length of the previous file") << qint64(-1);
    }

    // A write that fails at any point keeps the previous file whole and every command that
    // was in it; the capture that needed the write reports it and adds nothing.
    void failedSaveLosesNothing() {
        QFETCH(qint64, failAfter);
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        f.signIn();
        ContinuityNotifier& continuity = f.startContinuity();
        // Big enough to be written in several pieces.
        OfflineCapture large = adjustment("r1");
        // The long text makes each later save write more than 150,000 bytes, since the whole
        // document is written again and not just the new command.
        large.payload = Json{{"note", std::string(150'000, 'x')}};
        runToEnd(continuity.capture(large));
        f.capture("r2");
        const QByteArray previous = fileBytes(f);
        const ContinuityState before = f.state();

        // The new content holds one command more than the previous one and is therefore longer, so
        // a failure at the previous file's size still falls inside the write.
        f.cacheFile->failAfter = failAfter >= 0 ? failAfter : previous.size();
        QCOMPARE(errorOf(continuity.capture(adjustment("r3"))),
                 ContinuityNotifier::cacheNotWrittenMessage);
        // The whole state is compared, not just the commands: the refused capture must leave the
        // status and the last sync time as they were too.
        QCOMPARE(f.state(), before);
        QCOMPARE(fileBytes(f), previous);
        QCOMPARE(filesIn(f.directory), QStringList{ContinuityCacheFile::fileName});

        state::ProviderContainer restarted;
        f.configure(restarted);
        f.signIn(restarted);
        // Turns the failure off. Both containers use the same cache file object, so without this
        // the restarted program could not save either.
        f.cacheFile->failAfter = -1;
        f.startContinuity(restarted);
        QCOMPARE(f.stateOf(restarted).commands, before.commands);
        // r3 gets number 3, so the failed attempt has used up no number.
        QCOMPARE(f.capture(restarted, "r3").sequenceNumber, 3);
    }

    // Captures made while a write is under way on the cache's thread are in the state at
    // once and in order, and each reports success only once a write that holds it is done.
    void capturesWhileAWriteIsUnderWay() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        f.signIn();
        ContinuityNotifier& continuity = f.startContinuity();
        // Remembered so that the end of the test counts only the writes that belong to these three
        // captures.
        const int writesBefore = f.cacheFile->writesStarted;
        f.cacheFile->holdWrites = true;
        auto first = continuity.capture(adjustment("r1"));
        // The first write has to be under way before the next captures are made. Otherwise all
        // three could go into one write and the test would not show what it is for.
        QVERIFY(f.cacheFile->waitForHeldWrite());
        auto second = continuity.capture(adjustment("r2"));
        auto third = continuity.capture(adjustment("r3"));
        QCOMPARE(statesOf(f.state()), (QStringList{"r1=pending", "r2=pending", "r3=pending"}));
        // Lets the event loop run for a while, so that a capture that wrongly reports success
        // early has the chance to do so before the check.
        QTest::qWait(50);
        QVERIFY(!first.isReady() && !second.isReady() && !third.isReady());
        QVERIFY(!f.cacheFile->exists());

        // Holding is turned off before the release, so that the write after this one runs through
        // without stopping.
        f.cacheFile->holdWrites = false;
        f.cacheFile->releaseHeldWrite();
        QCOMPARE(runToEnd(std::move(first)).sequenceNumber, 1);
        // At least one and not exactly one, because the next write, with the other two captures,
        // may have finished by the time the file is read.
        QVERIFY(f.plaintext().at("commands").size() >= 1u);
        QCOMPARE(runToEnd(std::move(second)).sequenceNumber, 2);
        // The second capture's report already means that the third is in the file, since the same
        // write carries both.
        QCOMPARE(sequenceOf(f.plaintext().at("commands")), (QStringList{"1", "2", "3"}));
        QCOMPARE(runToEnd(std::move(third)).sequenceNumber, 3);
        // The two captures made during the first write share the next one.
        QCOMPARE(f.cacheFile->writesStarted - writesBefore, 2);
    }

    // A failed write takes back every capture it held, also those that joined it while an
    // earlier write ran, and a later write does not keep them either.
    void failedWriteTakesBackItsCaptures() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        f.signIn();
        ContinuityNotifier& continuity = f.startContinuity();
        f.capture("r1");
        f.cacheFile->holdWrites = true;
        auto second = continuity.capture(adjustment("r2"));
        QVERIFY(f.cacheFile->waitForHeldWrite());
        auto third = continuity.capture(adjustment("r3"));
        // Set while the write with r2 is held and r3 has joined behind it. Neither capture may
        // report success from here on.
        f.cacheFile->failAfter = 0;
        f.cacheFile->releaseHeldWrite();
        // Holding is still on, so the next write stops as well. Waiting for it before turning
        // holding off keeps the sequence fixed: first write, next write, then free running.
        QVERIFY(f.cacheFile->waitForHeldWrite());
        f.cacheFile->holdWrites = false;
        f.cacheFile->releaseHeldWrite();
        QCOMPARE(errorOf(std::move(second)), ContinuityNotifier::cacheNotWrittenMessage);
        QCOMPARE(errorOf(std::move(third)), ContinuityNotifier::cacheNotWrittenMessage);
        QCOMPARE(statesOf(f.state()), QStringList{"r1=pending"});
        f.cacheFile->failAfter = -1;
        // Numbers 2 and 3 went back with the captures that were taken out, so r4 is number 2 and
        // follows r1 without a gap.
        QCOMPARE(f.capture("r4").sequenceNumber, 2);
        QCOMPARE(sequenceOf(f.plaintext().at("commands")), (QStringList{"1", "2"}));
    }

    // --- replay

    void replayAnswers_data() {
        QTest::addColumn<QStringList>("outcomes"); // resource=outcome rules of the service
        QTest::addColumn<ReplaySetup>("setup");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("statuses"); // from "syncing" on
        QTest::addColumn<int>("conflicts");

        const QStringList allPending{"r1=pending", "r2=pending", "r3=pending"};
        // The statuses of a replay that got a usable answer: sending, the answer recorded, then
        // the snapshot fetched afterwards.
        const QStringList answered{"syncing", "online", "online"};
        QTest::newRow("all applied")
            << QStringList{} << ReplaySetup::None
            << QStringList{"r1=applied", "r2=applied", "r3=applied"} << answered << 0;
        // A conflict and a rejection both count as conflicts, hence 2. The status shows "conflict"
        // just until the snapshot fetch sets "online"; the count stays.
        QTest::newRow("mixed answers")
            << QStringList{"r2=conflict", "r3=rejected"} << ReplaySetup::None
            << QStringList{"r1=applied", "r2=conflict", "r3=rejected"}
            << QStringList{"syncing", "conflict", "online"} << 2;
        QTest::newRow("captured by the service")
            << QStringList{"r1=captured"} << ReplaySetup::None
            << QStringList{"r1=captured", "r2=applied", "r3=applied"} << answered << 0;
        // A command the answer does not mention stays pending and goes again with the next replay;
        // it is not taken as applied.
        QTest::newRow("answer names only some")
            << QStringList{"r1=unanswered", "r3=unanswered"} << ReplaySetup::None
            << QStringList{"r1=pending", "r2=applied", "r3=pending"} << answered << 0;
        // An empty body counts as an answer that settles nothing, so the snapshot is still
        // fetched. An answer of the wrong shape, as in the row on a missing list, counts as a
        // failure instead.
        QTest::newRow("empty answer")
            << QStringList{} << ReplaySetup::EmptyBody << allPending << answered << 0;
        QTest::newRow("service error 500") << QStringList{} << ReplaySetup::ServerError
                                           << allPending << QStringList{"syncing", "stale"} << 0;
        QTest::newRow("answer that is no list")
            << QStringList{} << ReplaySetup::NotAList << allPending
            << QStringList{"syncing", "stale"} << 0;
        // The grant is still valid by the session's own expiry, so the request goes out and it is
        // the service that refuses it. That ends as "stale", whereas an expiry known here sends
        // nothing and ends as "readOnly".
        QTest::newRow("authorization expired on the service")
            << QStringList{} << ReplaySetup::GrantExpiredOnService << allPending
            << QStringList{"syncing", "stale"} << 0;
    }

    void replayAnswers() {
        QFETCH(QStringList, outcomes);
        QFETCH(ReplaySetup, setup);
        QFETCH(QStringList, states);
        QFETCH(QStringList, statuses);
        QFETCH(int, conflicts);
        ContinuityFixture f;
        QVERIFY(f.started);
        const ApiSession session = f.signIn();
        f.startContinuity();
        f.capture("r1");
        f.capture("r2");
        f.capture("r3");
        for (const QString& rule : outcomes)
            standin::setOfflineOutcome(f.server, rule.section('=', 0, 0), rule.section('=', 1));
        switch (setup) {
        case ReplaySetup::None:
            break;
        case ReplaySetup::ServerError:
            f.server.addFault("POST", replayPath,
                              StandInFault::status(500, standin::errorBody("INTERNAL", "Boom.")));
            break;
        case ReplaySetup::NotAList:
            // An object where a list is expected, to check that the answer's shape is looked at
            // and not just its status code.
            f.server.route("POST", replayPath, [](const StandInRequest&) {
                return StandInReply::json({{"results", Json::array()}});
            });
            break;
        case ReplaySetup::EmptyBody:
            f.server.route("POST", replayPath,
                           [](const StandInRequest&) { return StandInReply::noContent(200); });
            break;
        case ReplaySetup::GrantExpiredOnService:
            for (Json& grant : f.server.state().workspace()["offline_authorizations"])
                grant["expires_at"] = 1'000;
            break;
        }
        const std::optional<QDateTime> syncedBefore = f.state().lastSyncAt;
        f.server.clearRequests();
        // Created after the captures, so that the first name it records is the replay's "syncing".
        StatusLog log(f.container);

        runToEnd(f.continuity().replay());

        QCOMPARE(statesOf(f.state()), states);
        QCOMPARE(log.names, statuses);
        QCOMPARE(f.state().conflicts(), conflicts);
        // The second status tells whether the replay succeeded. After a failure the snapshot is
        // not fetched, so the POST stands alone and the time of the last sync does not move.
        const bool answeredReplay = statuses.value(1) != QLatin1String("stale");
        const QStringList expectedRequests =
            answeredReplay ? QStringList{"POST " + replayPath, "GET " + snapshotPath}
                           : QStringList{"POST " + replayPath};
        QCOMPARE(f.requestLines(), expectedRequests);
        if (answeredReplay)
            QVERIFY(f.state().lastSyncAt > syncedBefore);
        else
            QCOMPARE(f.state().lastSyncAt, syncedBefore);

        const Json body = *f.requestsTo(replayPath).first().json();
        QStringList keys;
        for (const auto& [key, value] : body.items())
            keys.append(toQString(key));
        // The order is compared as well as the names, and nothing beyond these three keys may be
        // sent.
        QCOMPARE(keys, (QStringList{"offlineAuthorization", "deviceId", "commands"}));
        QCOMPARE_JSON(body.at("offlineAuthorization"), Json(toStd(*session.offlineAuthorization)));
        QCOMPARE_JSON(body.at("deviceId"), Json(toStd(testDevice)));
        // All three commands go out in one request in every row, because the outcome is decided by
        // the answer and not by what is sent.
        QCOMPARE(sequenceOf(body.at("commands")), (QStringList{"1", "2", "3"}));
        // The state has moved on since the request was sent, so it is set back to pending before
        // comparing; everything else in the command has to be the same.
        QCOMPARE_JSON(body.at("commands").at(0),
                      f.state().commands.at(0).withState("pending").toJson());
        // The recorded states survive a restart.
        QCOMPARE_JSON(f.plaintext().at("commands").at(1).at("state"),
                      Json(toStd(f.state().commands.at(1).state)));
    }

    // Pending commands go in ascending sequence; settled ones are not sent again.
    void replaySendsPendingInSequence() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        const ApiSession session = f.signIn();
        // The key has to be there before the cache is sealed, and start-up then finds it and opens
        // the file with it.
        giveKey(*f.keyStore);
        ContinuityCacheDocument document;
        // Without the session's own identity the commands would be kept for somebody else and not
        // loaded.
        document.identity = *CacheIdentity::of(session);
        // Stored out of order on purpose: of 5, 1, 2 and 9, number 1 is already applied, which
        // leaves 2, 5 and 9 to be sent in that order.
        document.commands = {storedCommand(5), storedCommand(1, "applied"), storedCommand(2),
                             storedCommand(9)};
        writeCache(f, document);
        f.startContinuity();
        QCOMPARE(f.state().pending(), 3);
        f.server.clearRequests();

        // Connectivity is still off here and the request goes out all the same: replay() does not
        // ask for the connection itself.
        runToEnd(f.continuity().replay());
        QCOMPARE(sequenceOf(f.requestsTo(replayPath).first().json()->at("commands")),
                 (QStringList{"2", "5", "9"}));
        QCOMPARE(f.state().pending(), 0);
    }

    // After a failed replay the same ids and keys go again; the service applies each once.
    void failedReplayResendsTheSameCommands() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        f.capture("r1");
        // Persistent, so that the connection is dropped on every attempt until clearFaults().
        f.server.addFault("POST", replayPath, StandInFault::drop().persistent());
        // The task ends normally although the request failed. A failed replay shows in the status
        // and is not thrown to the caller.
        runToEnd(f.continuity().replay());
        QCOMPARE(statusName(f.state()), QStringLiteral("stale"));
        f.server.clearFaults();
        f.server.clearRequests();
        runToEnd(f.continuity().replay());
        QCOMPARE(statesOf(f.state()), QStringList{"r1=applied"});
        const Json sent = f.requestsTo(replayPath).first().json()->at("commands").at(0);
        // The key has to be the one from the capture. The service recognises a repeated command by
        // it, and a fresh key for each attempt would make the command look new.
        QCOMPARE_JSON(sent.at("idempotencyKey"),
                      Json(toStd(f.state().commands.first().idempotencyKey)));
        QCOMPARE(standin::processedOfflineCommands(f.server).size(), 1u);
    }

    void replayWithExpiredGrantSendsNothing() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        f.capture("r1");
        // Expires the grant after the capture, which needed a valid one. The pending command is
        // kept, as the end of the test checks.
        f.setGrantExpiry(f.container, QDateTime::currentDateTimeUtc().addSecs(-1));
        f.server.clearRequests();
        runToEnd(f.continuity().replay());
        QCOMPARE(statusName(f.state()), QStringLiteral("readOnly"));
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(statesOf(f.state()), QStringList{"r1=pending"});
    }

    void replayWithoutAuthorizationOrPendingChangesNothing() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        f.server.clearRequests();
        // With nothing pending the replay ends at once: no request, no "syncing" and no snapshot
        // fetch.
        runToEnd(f.continuity().replay()); // nothing pending
        QCOMPARE(statusName(f.state()), QStringLiteral("online"));
        f.capture("r1");
        // Takes the authorization away altogether instead of letting it expire. The status then
        // stays "offline", while an expired grant would turn it to "readOnly".
        apiSessionProvider.set(
            f.container,
            f.container.read(apiSessionProvider)->copyWith({.clearOfflineAuthorization = true}));
        runToEnd(f.continuity().replay());
        QCOMPARE(statusName(f.state()), QStringLiteral("offline"));
        QVERIFY(f.server.requests().isEmpty());
    }

    // A replay already in flight is not joined by a second one, and what is captured while it
    // is in flight stays pending for the next.
    void captureDuringReplayInFlight() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        f.capture("r1");
        f.capture("r2");
        f.server.clearRequests();
        // The status is "syncing" as soon as the call returns, before anything has been waited
        // for. This is what lets the second call see that a replay is running.
        auto inFlight = f.continuity().replay();
        QCOMPARE(statusName(f.state()), QStringLiteral("syncing"));
        auto second = f.continuity().replay();
        // Made after the list to send was fixed. The answer must settle r1 and r2 without dropping
        // r3 or marking it as sent.
        f.capture("r3");
        runToEnd(std::move(inFlight));
        // The second call still has to end normally, although it has sent nothing.
        runToEnd(std::move(second));
        QCOMPARE(f.replayRequests(), 1);
        QCOMPARE(statesOf(f.state()), (QStringList{"r1=applied", "r2=applied", "r3=pending"}));
        QCOMPARE(f.plaintext().at("commands").size(), 3u);

        f.server.clearRequests();
        runToEnd(f.continuity().replay());
        QCOMPARE(sequenceOf(f.requestsTo(replayPath).first().json()->at("commands")),
                 QStringList{"3"});
        QCOMPARE(f.state().pending(), 0);
    }

    // Commands wait for the identity they were captured under, also across a restart; the
    // state (and with it the banner's count) holds only the signed-in identity's.
    void commandsNeverCrossIdentities() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        const OfflineCommand central = f.capture("central-1");
        // Changes the session to another company and store with a grant of its own. The pending
        // count falls to 0 because central-1 now belongs to an identity that is not signed in; it
        // has not been lost.
        f.grantFor(f.container, northCompany, northStore);
        QCOMPARE(f.state().pending(), 0);
        f.server.clearRequests();
        runToEnd(f.continuity().replay());
        // central-1 is still waiting in the file, yet nothing may be sent, since a replay under
        // this session would book it to the wrong store.
        QCOMPARE(f.replayRequests(), 0);

        f.capture("north-1");
        runToEnd(f.continuity().replay());
        const Json sent = f.requestsTo(replayPath).first().json()->at("commands");
        QCOMPARE(sent.size(), 1u);
        QCOMPARE_JSON(sent.at(0).at("resourceId"), Json("north-1"));
        QCOMPARE(statesOf(f.state()), QStringList{"north-1=applied"});
        const Json plaintext = f.plaintext();
        // Saving under the north store puts that identity at the head of the file. The central
        // command therefore needs an entry in commandIdentities to keep its owner.
        QCOMPARE_JSON(plaintext.at("storeId"), Json(toStd(northStore)));
        QCOMPARE(plaintext.at("commands").size(), 2u);
        QCOMPARE(plaintext.at("commandIdentities").size(), 1u);
        QCOMPARE_JSON(plaintext.at("commandIdentities").at(toStd(central.commandId)).at("storeId"),
                      Json(toStd(centralStore)));

        f.connectivity->set(false);
        state::ProviderContainer restarted;
        f.configure(restarted);
        f.signIn(restarted, northCompany, northStore);
        f.startContinuity(restarted);
        QCOMPARE(statesOf(f.stateOf(restarted)), QStringList{"north-1=applied"});
        f.server.clearRequests();
        runToEnd(f.continuity(restarted).replay());
        // north-1 is already applied and central-1 belongs to another store, so after the restart
        // there is again nothing to send.
        QCOMPARE(f.replayRequests(), 0);

        // Signing in to the central store brings its command into the state from what start-up
        // read, without another restart.
        f.grantFor(restarted, centralCompany, centralStore);
        QCOMPARE(statesOf(f.stateOf(restarted)), QStringList{"central-1=pending"});
        runToEnd(f.continuity(restarted).replay());
        QCOMPARE(f.replayRequests(), 1);
        QCOMPARE(statesOf(f.stateOf(restarted)), QStringList{"central-1=applied"});
        const Json after = f.plaintext();
        QCOMPARE(after.at("commands").size(), 2u);
        QCOMPARE_JSON(after.at("storeId"), Json(toStd(centralStore)));
        // Still one entry, but the roles have changed: the central store now heads the file and
        // the entry belongs to north-1.
        QCOMPARE(after.at("commandIdentities").size(), 1u);
    }

    // Captures in two stores, then another user on the same computer, then a restart: every
    // command is kept, and each is replayed only under the identity it was captured under.
    void restartsUnderOtherIdentitiesKeepEveryCommand() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        {
            // Lives only inside this block. Its end is the end of the first program, so whatever
            // comes later has to come from the file.
            state::ProviderContainer first;
            f.configure(first);
            f.signIn(first);
            f.startContinuity(first);
            f.capture(first, "central-1");
            f.grantFor(first, northCompany, northStore);
            f.capture(first, "north-1");
            QCOMPARE(statesOf(f.stateOf(first)), QStringList{"north-1=pending"});
        }
        const QString otherUser = QStringLiteral("d1000000-0000-4000-8000-000000000077");
        {
            state::ProviderContainer second;
            f.configure(second);
            ApiSession session = f.signIn(second);
            // Same tenant, company, store and device; the user alone sets this identity apart from
            // the first.
            session.userId = otherUser;
            apiSessionProvider.set(second, session);
            f.startContinuity(second);
            QCOMPARE(f.stateOf(second).commands.size(), 0);
            f.capture(second, "other-1");
            QCOMPARE(statesOf(f.stateOf(second)), QStringList{"other-1=pending"});
            // Two commands from the first user and one from the second. This save carried along
            // both that it could not show.
            QCOMPARE(f.plaintext().at("commands").size(), 3u);
        }

        f.signIn();
        f.startContinuity();
        QCOMPARE(statesOf(f.state()), QStringList{"central-1=pending"});
        f.server.clearRequests();
        runToEnd(f.continuity().replay());
        f.grantFor(f.container, northCompany, northStore);
        QCOMPARE(statesOf(f.state()), QStringList{"north-1=pending"});
        runToEnd(f.continuity().replay());
        const QList<StandInRequest> replays = f.requestsTo(replayPath);
        QCOMPARE(replays.size(), 2);
        QCOMPARE(sequenceOf(replays.at(0).json()->at("commands")), QStringList{"1"});
        QCOMPARE_JSON(replays.at(0).json()->at("commands").at(0).at("resourceId"),
                      Json("central-1"));
        // The header shows under which store each request was sent, so a command in the right body
        // but under the wrong store would be noticed too.
        QCOMPARE(replays.at(0).header("X-Store-Id"), centralStore.toUtf8());
        QCOMPARE_JSON(replays.at(1).json()->at("commands").at(0).at("resourceId"), Json("north-1"));
        QCOMPARE(replays.at(1).header("X-Store-Id"), northStore.toUtf8());
        QCOMPARE(statesOf(f.state()), QStringList{"north-1=applied"});

        // The other user's command waits in the file under that user.
        const Json plaintext = f.plaintext();
        QCOMPARE(plaintext.at("commands").size(), 3u);
        QStringList waiting;
        for (const Json& command : plaintext.at("commands")) {
            const std::string id = command.at("commandId").get<std::string>();
            const QString state = toQString(command.at("state").get<std::string>());
            // The file is headed by the first user at the north store by now, so the other user's
            // command has to have an entry here. Collecting the state with it shows that neither
            // replay touched the command.
            if (plaintext.at("commandIdentities").contains(id) &&
                plaintext.at("commandIdentities").at(id).at("userId") == toStd(otherUser))
                waiting.append(toQString(command.at("resourceId").get<std::string>()) + "=" +
                               state);
        }
        QCOMPARE(waiting, QStringList{"other-1=pending"});
    }

    void connectivityChanges() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        f.capture("r1");
        f.connectivity->set(false);
        QCOMPARE(statusName(f.state()), QStringLiteral("offline"));
        f.server.clearRequests();
        // Getting the connection back starts a replay without a call from the test. It runs in the
        // event loop, which is why the next checks wait for their values.
        f.connectivity->set(true);
        QTRY_COMPARE(statesOf(f.state()), QStringList{"r1=applied"});
        QTRY_COMPARE(statusName(f.state()), QStringLiteral("online"));
        QCOMPARE(f.replayRequests(), 1);

        // Expired before the connection goes, because losing the connection is when the grant is
        // looked at: with a valid grant the status becomes "offline", with an expired one
        // "readOnly".
        f.setGrantExpiry(f.container, QDateTime::currentDateTimeUtc().addSecs(-1));
        f.connectivity->set(false);
        QCOMPARE(statusName(f.state()), QStringLiteral("readOnly"));
        // Back online with nothing pending: the status stays until the next fetch.
        f.connectivity->set(true);
        QCOMPARE(statusName(f.state()), QStringLiteral("readOnly"));
    }

    // Start-up does not replay by itself.
    void startupDoesNotReplay() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        f.capture("r1");
        state::ProviderContainer restarted;
        f.configure(restarted);
        f.signIn(restarted);
        f.server.clearRequests();
        f.startContinuity(restarted);
        // The snapshot request alone. A replay at start-up would show here as a POST even if it
        // failed.
        QCOMPARE(f.requestLines(), QStringList{"GET " + snapshotPath});
        QCOMPARE(statusName(f.stateOf(restarted)), QStringLiteral("online"));
        // "online" and one pending command go together here: the snapshot fetch sets the status
        // and does not look at what is waiting.
        QCOMPARE(f.stateOf(restarted).pending(), 1);
    }

    // --- snapshot

    void snapshotFetch_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("status");
        QTest::newRow("seeded snapshot") << "seeded"
                                         << "online";
        QTest::newRow("no synchronizedAt") << "untimed"
                                           << "online";
        // An empty body is a valid answer that says there is no snapshot, so the earlier one is
        // dropped. That differs from a failed fetch, which keeps it.
        QTest::newRow("empty body") << "empty"
                                    << "online";
        QTest::newRow("service error") << "error"
                                       << "stale";
        // After a failed fetch the grant decides the status: "stale" while one is there,
        // "readOnly" without.
        QTest::newRow("service error without grant") << "error, no grant"
                                                     << "readOnly";
        QTest::newRow("answer that is no object") << "list"
                                                  << "stale";
    }

    void snapshotFetch() {
        QFETCH(QString, answer);
        QFETCH(QString, status);
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        ContinuityNotifier& continuity = f.startContinuity();
        // A copy and not a reference, because the fetch below may replace or remove the snapshot
        // it came from.
        const Json previous = *continuity.snapshot();
        const std::optional<QDateTime> previousSync = f.state().lastSyncAt;
        if (answer == "untimed")
            f.server.route("GET", snapshotPath, [](const StandInRequest&) {
                return StandInReply::json({{"locations", Json::array()}});
            });
        if (answer == "empty")
            f.server.route("GET", snapshotPath,
                           [](const StandInRequest&) { return StandInReply::noContent(200); });
        // Matches both error rows; the one without a grant then also loses its authorization
        // below.
        if (answer.startsWith("error"))
            f.server.addFault("GET", snapshotPath,
                              StandInFault::status(503, standin::errorBody("DOWN", "Down.")));
        if (answer == "error, no grant")
            apiSessionProvider.set(f.container,
                                   f.container.read(apiSessionProvider)
                                       ->copyWith({.clearOfflineAuthorization = true}));
        if (answer == "list")
            f.server.route("GET", snapshotPath,
                           [](const StandInRequest&) { return StandInReply::json(Json::array()); });
        const QDateTime before = QDateTime::currentDateTimeUtc();

        runToEnd(continuity.refreshSnapshot());
        QCOMPARE(statusName(f.state()), status);
        if (answer == "seeded") {
            // The sync time is the service's own synchronizedAt when the answer carries one, not
            // the time of arrival.
            QCOMPARE(toQString(continuity.snapshot()->at("synchronizedAt").get<std::string>()),
                     isoUtc(*f.state().lastSyncAt));
            QCOMPARE(continuity.snapshot()->at("assignedPicks").size(), 3u);
            QCOMPARE(continuity.snapshot()->at("outstandingReceiptLines").size(), 2u);
        } else if (answer == "untimed") {
            // Without synchronizedAt the local clock is used, so the time has to lie between the
            // start of the fetch and now, with one millisecond of slack at the lower end.
            QVERIFY(*f.state().lastSyncAt >= before.addMSecs(-1));
            QVERIFY(*f.state().lastSyncAt <= QDateTime::currentDateTimeUtc());
        } else if (answer == "empty") {
            QVERIFY(!continuity.snapshot());
            QCOMPARE_JSON(f.plaintext().at("snapshot"), Json(nullptr));
        } else {
            // A failed fetch keeps the earlier snapshot together with its time, so that the age
            // shown still matches the content.
            QCOMPARE_JSON(*continuity.snapshot(), previous);
            QCOMPARE(f.state().lastSyncAt, previousSync);
        }
    }

    // A store switch takes the earlier store's snapshot away at once, so that no page shows or
    // acts on it, fetches the new store's and drops an answer still coming for the earlier
    // one; the earlier store's pending command waits for its store.
    void storeSwitchReplacesTheSnapshot_data() {
        QTest::addColumn<bool>("fetchInFlight");
        QTest::newRow("snapshot held") << false;
        QTest::newRow("earlier store's fetch in flight") << true;
    }

    void storeSwitchReplacesTheSnapshot() {
        QFETCH(bool, fetchInFlight);
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        ContinuityNotifier& continuity = f.startContinuity();
        QCOMPARE(continuity.snapshot()->at("assignedPicks").size(), 3u);
        f.capture("central-1");
        // Optional because only one row starts a fetch. The task is kept so that it can be run to
        // its end after the switch.
        std::optional<QCoro::Task<>> earlier;
        if (fetchInFlight)
            earlier.emplace(continuity.refreshSnapshot());
        f.server.clearRequests();
        StatusLog log(f.container);

        // The new store comes without a grant, as its authorization arrives later. The snapshot is
        // expected all the same, so fetching it does not depend on the grant.
        apiSessionProvider.set(f.container, f.container.read(apiSessionProvider)
                                                ->copyWith({.companyId = northCompany,
                                                            .storeId = northStore,
                                                            .clearOfflineAuthorization = true}));
        // Checked without any waiting: the earlier store's snapshot has to be gone by the time the
        // session has been set.
        QVERIFY(!continuity.snapshot());
        QVERIFY(!log.names.isEmpty()); // readers that watch the state rebuild
        QCOMPARE(f.state().pending(), 0);
        // Lets the earlier store's fetch finish before the new snapshot is examined, so that a
        // late answer that was wrongly kept would show up.
        if (earlier)
            runToEnd(std::move(*earlier));
        QTRY_VERIFY(continuity.snapshot().has_value());
        const Json north = *continuity.snapshot();
        // One location where the central store has three, and no picks where it has three, so the
        // two stores' snapshots cannot be confused.
        QCOMPARE(north.at("locations").size(), 1u);
        QCOMPARE_JSON(north.at("locations").at(0).at("code"), Json("N-01-01"));
        QCOMPARE(north.at("assignedPicks").size(), 0u);
        QCOMPARE(north.at("assignedCounts").size(), 0u);
        QCOMPARE(north.at("outstandingReceiptLines").size(), 0u);
        QCOMPARE(f.requestsTo(snapshotPath).last().header("X-Store-Id"), northStore.toUtf8());
        QCOMPARE(statusName(f.state()), QStringLiteral("online"));
        // The save goes on after the state has changed, so the file is read again until it holds
        // the north store's snapshot under that store's identity.
        QTRY_VERIFY(f.plaintext().is_object() && f.plaintext().at("storeId") == toStd(northStore) &&
                    f.plaintext().at("snapshot") == north);

        // Going back is a switch like any other: the snapshot is fetched anew and the command that
        // waited is in the state again.
        f.grantFor(f.container, centralCompany, centralStore);
        QCOMPARE(statesOf(f.state()), QStringList{"central-1=pending"});
        QTRY_VERIFY(continuity.snapshot() &&
                    continuity.snapshot()->at("assignedPicks").size() == 3);
    }

    // A store switch asks for the new store's snapshot before its grant has come; when that
    // fetch fails, the grant's arrival fetches again, so the banner does not stay on.
    void grantAfterAStoreSwitchFetchesAgain() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        ContinuityNotifier& continuity = f.startContinuity();
        QCOMPARE(statusName(f.state()), QStringLiteral("online"));
        // Not persistent, so it spoils only the fetch that the store switch starts and the later
        // one gets through.
        f.server.addFault("GET", snapshotPath, standin::StandInFault::status(503, Json()));
        apiSessionProvider.set(f.container, f.container.read(apiSessionProvider)
                                                ->copyWith({.companyId = northCompany,
                                                            .storeId = northStore,
                                                            .clearOfflineAuthorization = true}));
        // Two requests: the one from start-up and the one from the switch.
        QTRY_VERIFY(f.requestsTo(snapshotPath).size() >= 2);
        // The failure has to have reached the status before the grant comes. Otherwise the
        // "online" expected below could be the one from start-up.
        QTRY_VERIFY(statusName(f.state()) != QStringLiteral("online"));
        f.grantFor(f.container, northCompany, northStore);
        QTRY_COMPARE(statusName(f.state()), QStringLiteral("online"));
        QCOMPARE(f.state().pending(), 0);
        QVERIFY(continuity.snapshot().has_value());
    }

    // --- clear

    void clearForgetsEverything() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        ContinuityNotifier& continuity = f.startContinuity();
        f.capture("r1");
        // A left-over copy holds the same commands as the cache, so clearing has to take it away
        // too.
        leaveStrayCopy(f);
        runToEnd(continuity.clear());
        QCOMPARE(f.state(), ContinuityState{});
        QVERIFY(!continuity.snapshot());
        QVERIFY(!f.cacheFile->exists());
        QCOMPARE(filesIn(f.directory), QStringList{});
    }

    // The clean-up after a refused sign-in may be the first to read the provider: the file is
    // gone and nothing is loaded from it afterwards.
    void clearDuringStartup() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        f.signIn();
        f.startContinuity();
        f.capture("r1");

        state::ProviderContainer restarted;
        f.configure(restarted);
        f.signIn(restarted);
        // Holds back the answer of the key store, which keeps start-up unfinished until release().
        f.keyStore->readHold.hold();
        // Gets the notifier without waiting for start-up, which could not finish while the key is
        // held back.
        ContinuityNotifier& continuity = f.continuity(restarted);
        QVERIFY(!continuity.isReady());
        // Has to end while the key is still held back; if it waited for start-up, the sign-in
        // clean-up would hang with it.
        runToEnd(continuity.clear());
        QCOMPARE(f.stateOf(restarted), ContinuityState{});
        // The file can be read to keep other identities' work only once the key is there.
        f.keyStore->readHold.release();
        runToEnd(continuity.whenStarted());
        // The file goes when start-up resumes, and r1 is not loaded on the way.
        QVERIFY(!f.cacheFile->exists());
        QCOMPARE(f.stateOf(restarted), ContinuityState{});
        // Number 1 again, which shows that the cleared command does not count towards the
        // numbering.
        QCOMPARE(f.capture(restarted, "r2").sequenceNumber, 1);
    }

    // A remote sign-out clears the commands of the identity that was signed out; those of
    // other identities stay in the file, also when the clear comes during start-up.
    void clearKeepsOtherIdentitiesCommands_data() {
        QTest::addColumn<bool>("duringStartup");
        QTest::newRow("after start-up") << false;
        QTest::newRow("during start-up") << true;
    }
    void clearKeepsOtherIdentitiesCommands() {
        QFETCH(bool, duringStartup);
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        f.signIn();
        f.startContinuity();
        f.capture("central-1");
        f.grantFor(f.container, northCompany, northStore);
        f.capture("north-1");
        leaveStrayCopy(f);

        state::ProviderContainer restarted;
        f.configure(restarted);
        f.signIn(restarted, northCompany, northStore);
        if (duringStartup)
            f.keyStore->readHold.hold();
        else
            f.startContinuity(restarted);
        // In the first row start-up has removed the earlier copy, so this makes a new one for
        // clear() to deal with. In the second row the earlier copy is still there and nothing is
        // copied.
        leaveStrayCopy(f);
        runToEnd(f.continuity(restarted).clear());
        f.keyStore->readHold.release();
        runToEnd(f.continuity(restarted).whenStarted());
        QCOMPARE(f.stateOf(restarted), ContinuityState{});
        const Json plaintext = f.plaintext();
        // The file stays because the central store's command is in it. It is deleted only when no
        // other identity has work left, as in clearForgetsEverything.
        QCOMPARE(plaintext.at("commands").size(), 1u);
        QCOMPARE_JSON(plaintext.at("commands").at(0).at("resourceId"), Json("central-1"));

        f.grantFor(restarted, centralCompany, centralStore);
        QCOMPARE(statesOf(f.stateOf(restarted)), QStringList{"central-1=pending"});
        // The left-over copy held north-1 as well, so keeping it would have kept a command that
        // was meant to be cleared.
        QCOMPARE(filesIn(f.directory), QStringList{ContinuityCacheFile::fileName});
    }

    // A capture while start-up still reads the key waits for the cache, so the commands kept
    // in it are neither overwritten nor renumbered.
    void captureDuringStartupKeepsTheCache() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        f.signIn();
        f.startContinuity();
        f.capture("r1");
        f.capture("r2");

        state::ProviderContainer restarted;
        f.configure(restarted);
        f.signIn(restarted);
        f.keyStore->readHold.hold();
        auto capture = f.continuity(restarted).capture(adjustment("r3"));
        // While start-up is unfinished the capture does not show in the state yet, unlike one that
        // merely waits for a write. Its number depends on commands that have not been read.
        QVERIFY(f.stateOf(restarted).commands.isEmpty());
        f.keyStore->readHold.release();
        // Numbered after r1 and r2 have been loaded. A number taken before that would have been 1
        // and would have clashed with r1.
        QCOMPARE(runToEnd(std::move(capture)).sequenceNumber, 3);
        QCOMPARE(statesOf(f.stateOf(restarted)),
                 (QStringList{"r1=pending", "r2=pending", "r3=pending"}));
        QCOMPARE(f.plaintext().at("commands").size(), 3u);
    }

    // Offline work outlives the program: captured without a connection, found again after a
    // restart, replayed over TLS when the connection comes back.
    void endToEndCaptureRestartReplay() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.connectivity->set(false);
        {
            state::ProviderContainer first;
            f.configure(first);
            f.signIn(first);
            f.startContinuity(first);
            f.capture(first, "item-1");
            f.capture(first, "item-2");
            f.capture(first, "item-3");
            QCOMPARE(statusName(f.stateOf(first)), QStringLiteral("offline"));
        }
        standin::setOfflineOutcome(f.server, "item-2", "conflict");
        f.signIn();
        f.startContinuity();
        // Start-up without a connection shows the cached work as "stale"; the "offline" from
        // before the restart is not carried over.
        QCOMPARE(statusName(f.state()), QStringLiteral("stale"));
        QCOMPARE(f.state().pending(), 3);
        f.server.clearRequests();

        f.connectivity->set(true);
        // The replay comes first and the snapshot after it, so the fetched snapshot can already
        // reflect the commands just applied.
        QTRY_COMPARE(f.requestLines(), (QStringList{"POST " + replayPath, "GET " + snapshotPath}));
        QTRY_COMPARE(statusName(f.state()), QStringLiteral("online"));
        QCOMPARE(statesOf(f.state()),
                 (QStringList{"item-1=applied", "item-2=conflict", "item-3=applied"}));
        // The conflict is still counted although the status is back at "online", so the count is
        // what tells that something needs attention.
        QCOMPARE(f.state().conflicts(), 1);
        QCOMPARE(f.requestsTo(replayPath).first().header("X-Store-Id"), centralStore.toUtf8());
        QCOMPARE_JSON(f.plaintext().at("commands").at(1).at("state"), Json("conflict"));
    }
};

// Runs under a QCoreApplication without a window system, which is enough for the event loop that
// the tasks and the waiting checks need.
QTEST_GUILESS_MAIN(TestContinuityNotifier)
#include "TestContinuityNotifier.moc"
