/*
 * Checks that a continuity cache document goes to its JSON text and back unchanged, and that unfit
 * input is refused as a whole. The helpers build one fixed owner, command and document; tests
 * either compare the document's own writers with the JSON library's dump, or run one text through
 * several readers (parsed JSON, whole bytes, pieces, sealed file) and demand the same result or
 * the same failure. Many rows are made by replacing literal fragments of the sample's text, so the
 * values in the helpers and the fragments in the rows have to change together.
 */
#include "FailingCacheFile.h"
#include "JsonCompare.h"
#include "core/offline/ContinuityCacheCipher.h"
#include "core/offline/ContinuityCacheDocument.h"
#include "core/offline/ContinuityCacheFile.h"
#include "core/utils/StrictJson.h"

#include <QBuffer>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

using namespace kiv;

namespace {

// The owner of the sample documents. The stored file below was written for this same identity, and
// rows that edit the text look for "tenant-1" by its bytes, so these values cannot change alone.
CacheIdentity central() {
    return {"tenant-1", QStringLiteral("company-1"), QStringLiteral("store-1"), "user-1", "host-1"};
}

// Builds a command whose text the row tables rely on: the key is "offline:" and the id, the
// payload is {"lines":[]}, and state keeps its default, which the rows expect to be written as
// "pending".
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

// Two commands of the owner and no foreign ones, so the written object has no commandIdentities
// and its snapshot comes right after the command list. Rows that edit the end of that list look
// for }],"snapshot" and depend on this order.
ContinuityCacheDocument sample() {
    ContinuityCacheDocument document;
    document.identity = central();
    document.lastSyncAt = QDateTime(QDate(2026, 2, 1), QTime(11, 59, 58, 250), Qt::UTC);
    document.commands = {command("c1", 1), command("c2", 2)};
    document.snapshot =
        Json{{"synchronizedAt", "2026-02-01T11:59:58.250Z"}, {"locations", Json::array()}};
    return document;
}

// A cache file as the client wrote it (two commands of the owner, a foreign one, a snapshot),
// with its key: the file format must stay readable, and be written again byte for byte.
const QByteArray storedKey = QByteArray::fromBase64("AwoRGB8mLTQ7QklQV15lbHN6gYiPlp2kq7K5wMfO1dw=",
                                                    QByteArray::Base64UrlEncoding);
// Sealed text that opens with storedKey. It is a fixed sample: replaced by the present writer's
// output, it would compare that writer with itself and no longer notice a changed format.
const QByteArray storedFile =
    "-rWtrR-ZcHv3fTpHHex9Nt-h6TAhbkVnd4QrZ-Zz1Libhg8KZeYTPB67xO-axmlFgAnirj13DW4efch_GxiatUb6Ct"
    "pkR0IxMm9YS9-9pbed_iGVVCIp3q1wesoQeIrsu0egTi3cRe0HDv8pCxvz4QfXL7llFzmiqn3qdihkWDrM6KoPbgHw"
    "-_sE9ep3LDUo0XaYhA_8qYfEdeCPD6ihXF8gaXozRWCEbSSCERS4GH2m_1Yn9Sp-oBKDpLEDK0NyaG2AJsqtXExrTv"
    "KhSywVeKz2PV692pxh3tmUUzgVFndP5oV45Nyg2_GjSoC6WFrGrGPDKO2QJJMgVOS6Rzqqd5dBxntE1pKN4633DHfw"
    "ZFRwKNiI_jlk4uaC1EFSsWFzAgZVwuI8gg6yyfaSP_3MOlEwe4nFRr8pSxprqXWTS94ouxhuKhsQS9YHs0vGe1Ln8j"
    "n_H3Hp3_LVATCUmLX5IHW8RTl1aYKiBzdY_utueSB8MZf16ZPgSomPYVOkjxvtOdgVYcT7vVot5eZ0207IfyIe99gs"
    "xyzU3nVmZ3DMxUcjeg80YdX6dpMt93MC0Vekbbp05TS9uBhAQl4tb-G8yoVcSK3XNraK2yc54OxnADjLsgUIwz4DGM"
    "ONYcsTNR1iTLouUVqrQN478SnJiF2XpYclxMlsAyjNMB79mYhXolKzBzPx3g6QtLSrfQP1wgaKuY7t5ZXHa9I2wWI9"
    "YMIn18BEGRWpWcBtHMDA2rb7wczwrvWRygyVDhmJhq-Pp9dhmCECy8OCuMSJyrv02qfQUhtotn4iGAL_Q5mcDXUT3x"
    "HwZdGmpfTVsI8czsqL4hrqmQXlRfNW05pNQn4WtwHw4uLRQ-j9y-IGvCNpZZPPVb34YPBkdrJEuDVlxin2m6BoJLuV"
    "aXWqr2rslVYauxfBfTB2LYzu1Ul2vdottwsQa7kTon0jEqm9nHbP5JP7TKuIzS1rgG3iRx7Y0YTTRzGvcYCNGPndZY"
    "HA1Epys-rdU33wK8g0_i-06_2M59hc5nAba5j_7Ytf9litZGtqy-vSRIyInSiKsXpYdV1_Afu27faD2AzZ4SQsPbdc"
    "z20bFFQx_nT0eyZPrv0n88lZudsLlVPOVkSx4UR02d1nxXNr-hjubE7CgIB2ypmVpcx5CgWNTMQjEDGnyAZPPRLRZ-"
    "bXEjP4WIunb0meITTqMut7krEqNE-YjKykYdceEtbDQr4OmIw2z_lpg_LukfsAM9Kek1pY2Qhqg4ijLWPLhTdEGnJb"
    "EVnSaC1AiGmjAv2ha34wRSR5bMtOyHyEj13uZwNsrvOiVdRxklpdunz04I1Rf3w9sJuW6yGPksr2oialjpUWCElTDz"
    "BSmof5EnswpD2fQ91gkeHWDQmsQkAAYmGHxfyioevQxd8dAijzFyxc3W1wpRR5LZRYTF2GJyoJ8VENNt5LrUZ7yPmI"
    "QLmLVBIuQRaGSwg91WT4LwDId5yCNGcokLfwhvR9FbT_xqqRG9iJQUuoKnpds0WuRQOJy2mOhV87G5_5hfSBPi8b0P"
    "mTYr6PH8tN2iSk644pGkKT2lmHa_ZYXCVOQorgR1MDiAUvWf3iQLcpWx_uS3DF1OS5Battu30RtaiLOy8I6-G8bcCa"
    "M8KUJiWBYXKeYYK0-teRPRf2St7UXrkN15yBR5uUf9rnU33ko9nu-3BcsUsMbdboEi8NuRTlUfl37ryz2j8wKkKkJy"
    "KVFxGTfve8tDXHIqodo0HgqMYCUKPctfcaVNWuS-zwMzG0nlDHM-VvpiNz6ynOH9C7X_mGXfJw9uCN3Qc7577oU1Y0"
    "ELo79x2V7smudj_B12la_0kWcotqMkqt7flCteVpHiAfe8G_7zT-S1xMqwiKIl8x1M328VcsgfCOeLPiHLteeoBkcc"
    "Ktt0naONXEvfSsFCuj6QsdounKyYNvelXqK2R_pqciFLpvkNVytsedGheDwYV7oFO7n9UZVZryqwVHbwQcBh0DmWvj"
    "8VxKxF6zKSnf4D9k1fVB5WBXX7bz6yltniQkOs1tJM6jMFT_3oxXInH3UGpEQAlrecKKC2k_rlgdW3A1W6brNKSz89"
    "bcojGsC9Yy3_R20RK4XJGC_8pp7yEqgULGATZLLkQaXJB_bSh2EqL3wL0YQj7htoWjW2epMdRoAyV9n7BajIoPlp5Z"
    "Sn1-h51jwJx58fUbkjIS0er19JkdqR7a4ZMeuvEr73SDpChu9x57y6HpDtEDS7X9X9t0olK6_WFszPCLA9__BmwmCn"
    "Fw8C9yPch2tREw5dUYHXkOxCU8HlUPIPLwoMXe8UiyfCj_6dwJJBixnY1kTJbhOxX3RzbTfEuGtRwM";

// Both readers: the whole document as JSON, and the file's text as it streams.
ContinuityCacheDocument readBoth(const Json& json) {
    // Returns what fromJson gives after checking that fromBytes agrees on the five members
    // compared below. A difference is thrown as std::logic_error rather than the ReadError of a
    // refusal, so the two cannot be confused. A member added to the document has to be added to
    // the condition, or the readers may differ in it unseen.
    ContinuityCacheDocument fromJson = ContinuityCacheDocument::fromJson(json);
    const ContinuityCacheDocument fromBytes = ContinuityCacheDocument::fromBytes(toJsonBytes(json));
    if (fromBytes.identity != fromJson.identity || fromBytes.commands != fromJson.commands ||
        fromBytes.lastSyncAt != fromJson.lastSyncAt || fromBytes.snapshot != fromJson.snapshot ||
        fromBytes.commandIdentities != fromJson.commandIdentities)
        throw std::logic_error("The readers differ");
    return fromJson;
}

// A text read by the former reader (nlohmann's parser over the text in small pieces) and by
// the present one: the same document, or the same failure.
struct Reading {
    std::optional<ContinuityCacheDocument> document;
    QString failure;
};

// Turns a refusal into a value that can be compared. ReadError alone is caught: an exception of
// another type passes through and fails the test, so an unexpected error does not pass for a
// refused text.
Reading readWith(const std::function<ContinuityCacheDocument()>& read) {
    try {
        return {read(), {}};
    } catch (const strictjson::ReadError& error) {
        return {std::nullopt, QString::fromUtf8(error.what())};
    }
}

Reading formerReading(const QByteArray& text) {
    return readWith([&text] {
        qsizetype at = 0;
        // Hands out at most 1000 bytes per call, then empty views once the text is used up: 2500
        // bytes come as 1000, 1000, 500 and 0. sliced() accepts at equal to the size, so asking
        // again after the end stays within the text.
        return ContinuityCacheDocument::fromPieces([&]() {
            const QByteArrayView piece =
                QByteArrayView(text).sliced(at, std::min<qsizetype>(1000, text.size() - at));
            at += piece.size();
            return piece;
        });
    });
}

// Stricter than comparing the documents: payloads are compared as text and snapshots as dumps,
// because numbers such as 1 and 1.0 are equal as JSON values but are written differently.
bool sameReading(const Reading& a, const Reading& b) {
    if (a.failure != b.failure || a.document.has_value() != b.document.has_value())
        return false;
    if (!a.document)
        return true;
    const ContinuityCacheDocument& x = *a.document;
    const ContinuityCacheDocument& y = *b.document;
    // Indexes q by the size of p, so it may run only after the lists have compared equal; the &&
    // chain below calls it right after x.commands == y.commands, which stops at lists of different
    // length.
    const auto sameText = [](const QList<OfflineCommand>& p, const QList<OfflineCommand>& q) {
        for (qsizetype i = 0; i < p.size(); ++i) {
            if (p.at(i).payload.text() != q.at(i).payload.text())
                return false;
        }
        return true;
    };
    return x.identity == y.identity && x.lastSyncAt == y.lastSyncAt && x.commands == y.commands &&
           sameText(x.commands, y.commands) && x.snapshot.has_value() == y.snapshot.has_value() &&
           (!x.snapshot || x.snapshot->dump() == y.snapshot->dump()) &&
           x.commandIdentities == y.commandIdentities;
}

// Enough commands for a sealed file of several pieces.
ContinuityCacheContent manyCommands() {
    // At roughly 260 bytes of JSON a command, 800 commands give about 208,000 bytes and, at four
    // characters for three bytes, some 277,000 sealed characters. The rows that damage the file
    // 50,000 from its end or stop reading at 200,000 need it to stay larger than that.
    ContinuityCacheContent content{central(), std::nullopt, {}, {}, {}};
    for (int i = 1; i <= 800; ++i)
        content.commands.append(command(QStringLiteral("c%1").arg(i), i));
    return content;
}

// A file whose reading fails once failAt bytes have been read.
class FailingDevice : public QBuffer {
public:
    // Borrows data, as QBuffer does: the array has to outlive the device. failAt counts from the
    // start of the file.
    FailingDevice(QByteArray* data, qint64 failAt)
        : QBuffer(data)
        , m_failAt(failAt) {}

protected:
    // A read that crosses the limit is cut there, so the bytes before it still arrive and the
    // failure comes with the next read: with a limit of 20, a request for 64 bytes yields 20 and
    // the one after it -1.
    qint64 readData(char* data, qint64 size) override {
        if (pos() >= m_failAt)
            return -1;
        return QBuffer::readData(data, std::min(size, m_failAt - pos()));
    }

private:
    qint64 m_failAt;
};

// Lists the keys in the order Json holds them, which is the order they were added; the tests
// compare that order because a written file has to match byte for byte.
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
    // Fixes the names and the order of the keys. The object ends at snapshot here, as
    // commandIdentities is left out while there is no foreign command to name.
    void plaintextForm() {
        const Json json = sample().toJson();
        QCOMPARE(keysOf(json), (QStringList{"tenantId", "companyId", "storeId", "userId",
                                            "deviceId", "lastSyncAt", "commands", "snapshot"}));
        QCOMPARE_JSON(json.at("lastSyncAt"), Json("2026-02-01T11:59:58.250Z"));
        QCOMPARE_JSON(json.at("commands").at(1), command("c2", 2).toJson());
    }

    // Absent values are written as null and keep their key. For storeId that matters on reading
    // too, since readerRefuses() expects a document without the key to be refused, while null is
    // accepted here.
    void absentValuesAreNull() {
        ContinuityCacheDocument document = sample();
        document.identity.companyId.reset();
        document.identity.storeId.reset();
        document.lastSyncAt.reset();
        document.snapshot.reset();
        const Json json = document.toJson();
        for (const char* key : {"companyId", "storeId", "lastSyncAt", "snapshot"})
            QVERIFY2(json.at(key).is_null(), key);
        const ContinuityCacheDocument read = readBoth(json);
        QCOMPARE(read.identity, document.identity);
        QVERIFY(!read.lastSyncAt && !read.snapshot);
    }

    // A local time is written without the trailing Z that marks a UTC one, and the reader takes a
    // text without a zone as local. Milliseconds are padded to three digits: 5 becomes .005.
    void localSyncTimeHasNoZone() {
        const QDateTime local(QDate(2026, 2, 1), QTime(8, 30, 0, 5), Qt::LocalTime);
        QCOMPARE(cacheTimeText(local), QStringLiteral("2026-02-01T08:30:00.005"));
        ContinuityCacheDocument document = sample();
        document.lastSyncAt = local;
        QCOMPARE(readBoth(document.toJson()).lastSyncAt, local);
    }

    void roundTripWithForeignCommands() {
        ContinuityCacheDocument document = sample();
        CacheIdentity north = central();
        north.storeId = QStringLiteral("store-2");
        document.commandIdentities["c1"] = north;
        const Json json = document.toJson();
        QCOMPARE(keysOf(json).last(), QStringLiteral("commandIdentities"));
        const ContinuityCacheDocument read = readBoth(json);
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
        // Plain text goes eight characters at a time: escapes at and around those edges.
        QTest::newRow("long plain text") << QString(200, QLatin1Char('k'));
        QTest::newRow("quote as the eighth character") << QStringLiteral("1234567\"89");
        QTest::newRow("backslash as the ninth character") << QStringLiteral("12345678\\9");
        QTest::newRow("control character after sixteen")
            << QStringLiteral("0123456789abcdef") + QChar(0x1f) + QStringLiteral("tail");
        QTest::newRow("first character beyond ASCII after a run")
            << QStringLiteral("0123456789abcdefghij") + QChar(0x80) + QStringLiteral("rest");
        QTest::newRow("non-ASCII in the middle of a block")
            << QString::fromUtf8("abc\u00e9defghijklmnop");
        QTest::newRow("every escape in one block") << QStringLiteral("\"\\\b\f\n\r\t\x01");
        // The last few characters, fewer than eight, go at once when none is escaped.
        QTest::newRow("one character") << QStringLiteral("x");
        QTest::newRow("seven characters") << QStringLiteral("pending");
        QTest::newRow("nine characters") << QStringLiteral("123456789");
        QTest::newRow("quote among the last few") << QStringLiteral("0123456789a\"bc");
        QTest::newRow("control character in a short text") << QStringLiteral("ab\ncd");
        QTest::newRow("backslash as the last character") << QStringLiteral("01234567ab\\");
        QTest::newRow("beyond ASCII among the last few") << QString::fromUtf8("01234567ab\u00e9c");
        // The zero counts as a character of the QString. A writer that took it for the end of the
        // text would lose the d after it.
        QTest::newRow("zero character among the last few")
            << QStringLiteral("abc") + QChar(0) + QStringLiteral("d");
    }
    // Puts one text in the places where a writer has to escape it (id, key, type, state, payload,
    // identity and map key) and compares three writers with the library's dump: the document, a
    // replay's request and a save's content.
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
        // Uses the text as an object key, which is escaped like a value. In the empty row it names
        // no command, as that command's id is c3.
        document.commandIdentities[text] = central();
        QCOMPARE(document.toBytes(), toJsonBytes(document.toJson()));

        // A replay's request, written the same way.
        Json replay = Json::object();
        replay["offlineAuthorization"] = text.toStdString();
        replay["deviceId"] = text.toStdString();
        replay["commands"] = Json::array();
        for (const OfflineCommand& each : document.commands)
            replay["commands"].push_back(each.toJson());
        QCOMPARE(replayRequestText(text, text, document.commands), toJsonBytes(replay));

        // A save's content: the others' commands follow, named by their identity.
        CacheIdentity north = central();
        north.storeId = QStringLiteral("store-2");
        // c1 is the owner's; the odd command and c4 follow as another store's. The document built
        // below holds the same three in one list, with an identity entry for the last two only.
        ContinuityCacheContent content{central(), document.lastSyncAt, {command("c1", 1)}, {}, {}};
        content.others.push_back({north, {odd, command("c4", 4)}});
        // The content takes the snapshot as finished text rather than as a JSON value, so it has
        // to be in the compact form already to match the document's dump.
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

    // A command's time as the library writes the document's, also outside the usual form.
    void occurredAtIsTheDumpOfTheDocument_data() {
        QTest::addColumn<QDateTime>("occurredAt");
        QTest::addColumn<int>("microseconds");
        // 9 ms and 999 microseconds make .009999: both parts are padded to three digits.
        QTest::newRow("with microseconds")
            << QDateTime(QDate(2026, 2, 1), QTime(12, 0, 5, 9), Qt::UTC) << 999;
        // This is -1 ms counted from 1970. Splitting such a count into days and a time of day has
        // to round down; rounding toward zero would give 1 January 1970.
        QTest::newRow("before 1970")
            << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC) << 0;
        QTest::newRow("year one") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC) << 1;
        QTest::newRow("last moment of 9999")
            << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC) << 0;
        QTest::newRow("year 10000") << QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC) << 20;
        // 00:30 at one hour east of UTC is 23:30 on 28 February in UTC, so a writer that converts
        // has to change the date as well as the hour.
        QTest::newRow("another zone")
            << QDateTime(QDate(2024, 2, 29), QTime(0, 30), Qt::OffsetFromUTC, 3600) << 0;
        QTest::newRow("invalid") << QDateTime() << 0;
    }
    void occurredAtIsTheDumpOfTheDocument() {
        QFETCH(QDateTime, occurredAt);
        QFETCH(int, microseconds);
        ContinuityCacheDocument document = sample();
        document.commands[1].occurredAt = occurredAt;
        document.commands[1].occurredAtMicroseconds = microseconds;
        QCOMPARE(document.toBytes(), toJsonBytes(document.toJson()));
    }

    // A payload is kept as its text: read from the file, it is replayed and saved again as the
    // library writes the value, whatever its shape.
    void payloadSurvivesTheFile_data() {
        QTest::addColumn<QByteArray>("written"); // as the file holds it
        QTest::addColumn<QByteArray>("saved");   // as a save writes it back
        const auto same = [](const char* row, const QByteArray& text) {
            QTest::newRow(row) << text << text;
        };
        same("empty object", "{}");
        same("nested", R"({"lines":[{"id":"l1","qty":"2.0","tags":[]},{"id":"l2","x":{"y":{}}}]})");
        same("keys in their own order", R"({"zone":"B","aisle":1,"bin":null})");
        same("whole and fractional numbers", R"({"whole":2048,"fraction":2048.0,"half":-0.5})");
        // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, and
        // 18446744073709551615 is the greatest unsigned 64-bit number, beyond any signed one.
        same(
            "big numbers",
            R"({"beyond53":9007199254740993,"unsigned":18446744073709551615,"tiny":1e-07,"huge":1e+100})");
        same("literals", R"({"t":true,"f":false,"n":null})");
        // The literal is split before the 5 because a hexadecimal escape takes every hexadecimal
        // digit that follows it; joined, the 5 would become part of the escape.
        same("unicode", "{\"note\":\"Caf\xc3\xa9 \xe2\x82\xac"
                        "5 \xf0\x9f\x93\xa6\",\"\xc3\x85\":1}");
        same("escapes", "{\"s\":\"a\\\"b\\\\c\\n\\t\\u0001\\u001f\x7f\"}");
        // Texts are looked at sixteen bytes at a time, the last few padded: escapes either side.
        same("escapes past sixteen bytes",
             "{\"a\":\"0123456789abcdef\\n\",\"b\":\"0123456789abcde\\\"\","
             "\"c\":\"0123456789abcdef0123\\\\x\"}");
        QTest::newRow("written otherwise")
            << QByteArray(R"({ "n" : 1.50, "e" : 1E3, "u" : "\u00e9\/", "a" : [ 1 , 2 ] })")
            << QByteArray("{\"n\":1.5,\"e\":1000.0,\"u\":\"\xc3\xa9/\",\"a\":[1,2]}");
    }
    void payloadSurvivesTheFile() {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, saved);
        const Json original = Json::parse(written.toStdString());
        // replace() changes every occurrence, so both commands of the sample get the payload. It
        // finds them by the exact text of command()'s payload.
        const auto sampleWith = [](const QByteArray& payload) {
            return toJsonBytes(sample().toJson())
                .replace(R"("payload":{"lines":[]})", QByteArray("\"payload\":").append(payload));
        };
        const QByteArray text = sampleWith(written);

        const ContinuityCacheDocument read = ContinuityCacheDocument::fromBytes(text);
        QCOMPARE(read.commands.size(), 2);
        const OfflineCommand& command = read.commands.at(0);
        // The payload is normalised while it is read, so the text it holds is already the one a
        // save writes.
        QCOMPARE(command.payload.text().toByteArray(), saved);
        QCOMPARE_JSON(command.payload.json(), original);
        QCOMPARE_JSON(command.toJson().at("payload"), original); // as a replay sends it
        QCOMPARE(command,
                 ContinuityCacheDocument::fromJson(Json::parse(text.toStdString())).commands.at(0));

        ContinuityCacheContent content{read.identity, read.lastSyncAt, read.commands, {}, {}};
        content.snapshotText = std::make_shared<const QByteArray>(compactJson(*read.snapshot));
        QCOMPARE(content.toBytes(), sampleWith(saved));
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
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError,
                                 ContinuityCacheDocument::fromBytes(toJsonBytes(json)));
    }

    void streamingReaderRefusesText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << toJsonBytes(sample().toJson()).chopped(1);
        QTest::newRow("text after the object") << toJsonBytes(sample().toJson()) + " {}";
        QTest::newRow("a list") << QByteArray("[]");
        QTest::newRow("a number") << QByteArray("5");
        QTest::newRow("invalid UTF-8")
            << toJsonBytes(sample().toJson()).replace("tenant-1", "tenant-\xff");
        const QByteArray sampleText = toJsonBytes(sample().toJson());
        const QByteArray deep = QByteArray(15000, '[') + QByteArray(15000, ']');
        // mid(1) drops the sample's opening brace, so the deep value comes first and the rest of
        // the object follows as a complete document. Apart from its depth the text is well formed,
        // and a reader that recursed for each level without a limit would use up stack in
        // proportion.
        QTest::newRow("a top-level value nested 15,000 deep")
            << QByteArray("{\"deep\":" + deep + "," + sampleText.mid(1));
        QTest::newRow("a command's payload nested 15,000 deep")
            << QByteArray(sampleText)
                   .replace("\"payload\":{", QByteArray("\"payload\":{\"deep\":" + deep + ","));
        QTest::newRow("a list in the commands nested 15,000 deep")
            << QByteArray(sampleText)
                   .replace("\"commands\":[", QByteArray("\"commands\":[" + deep + ","));
        // The object around the lists counts as a level, so maxJsonDepth lists inside it reach one
        // level too many.
        QTest::newRow("one level beyond the limit")
            << QByteArray("{\"deep\":" + QByteArray(maxJsonDepth, '[') +
                          QByteArray(maxJsonDepth, ']') + "," + sampleText.mid(1));
    }
    void streamingReaderRefusesText() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, ContinuityCacheDocument::fromBytes(text));
    }

    // Duplicate keys count as the JSON value would hold them: the last one.
    void streamingReaderTakesTheLastOfDuplicateKeys() {
        // The earlier values include some that would be refused alone, such as a number for the
        // tenant or a text for the commands. A reader therefore cannot refuse at the first bad
        // value it meets but has to wait for a later one of the same key.
        QByteArray text = toJsonBytes(sample().toJson());
        text.replace(R"("tenantId":"tenant-1")", R"("tenantId":5,"tenantId":"tenant-9")");
        text.replace(R"("commands":[)", R"("commands":"none","commands":[{"x":1}],"commands":[)");
        text.replace(R"("sequenceNumber":2)", R"("sequenceNumber":2.5,"sequenceNumber":7)");
        const ContinuityCacheDocument read = ContinuityCacheDocument::fromBytes(text);
        QCOMPARE(read.identity.tenantId, QStringLiteral("tenant-9"));
        QCOMPARE(read.commands.size(), 2);
        QCOMPARE(read.commands.at(1).sequenceNumber, 7);
        QCOMPARE(read.commands, ContinuityCacheDocument::fromJson(*parseJson(text)).commands);
    }

    // Every text reads as the former reader read it: the same commands, payload texts,
    // snapshot and identities, or the same failure.
    void readsAsTheFormerReader_data() {
        QTest::addColumn<QByteArray>("text");
        const QByteArray plain = toJsonBytes(sample().toJson());
        const auto withPayload = [&plain](const char* row, const QByteArray& payload) {
            QTest::newRow(row) << QByteArray(plain).replace(
                R"("payload":{"lines":[]})", QByteArray("\"payload\":").append(payload));
        };
        // replace() changes every occurrence: "commandId":"c1" is found in one command,
        // "lastKnownVersion":1 in both. The fragment has to occur in the sample, or the row holds
        // the plain text and tests nothing of its own.
        const auto edited = [&plain](const char* row, const char* from, const QByteArray& to) {
            QTest::newRow(row) << QByteArray(plain).replace(from, to);
        };
        QTest::newRow("as written") << plain;
        QTest::newRow("indented") << QByteArray::fromStdString(sample().toJson().dump(2));
        withPayload("integers and decimals", R"({"whole":2048,"fraction":2048.0,"half":-0.5})");
        withPayload("big numbers", R"({"a":9007199254740993,"u":18446744073709551615,"t":1e-07})");
        // nlohmann's parser takes -0 for a whole number, which has no sign to keep, and -0.0 for a
        // double, which keeps it. The two spellings therefore have to be told apart.
        withPayload("minus zero", R"({"a":-0,"b":[-0],"c":-0.0})");
        // One more than an unsigned 64-bit number can hold: nlohmann's parser turns it into a
        // double, which is written as 1.8446744073709552e+19.
        withPayload("2^64", R"({"n":18446744073709551616})");
        withPayload("beyond a double", R"({"n":1e400})");
        withPayload("duplicate keys", R"({"a":1,"b":{"c":2},"a":[3]})");
        withPayload(
            "escapes",
            "{\"s\":\"a\\\"b\\\\\",\"t\":\"\\\\\\\"\\\\\",\"u\":\"\\ud83d\\ude00\\u0000\"}");
        // Brackets, braces and the commands key inside texts: a reader that looks for the ends of
        // values by their bytes must not count these.
        withPayload("brackets in texts", "{\"s\":\"]}],[{\\\"commands\\\":[\",\"t\":\"{\"}");
        withPayload("byte-order mark in a text", "{\"s\":\"\xEF\xBB\xBFx\"}");
        withPayload("lone surrogate", R"({"s":"\ud800"})");
        // C0 AF is an overlong form of the slash, which UTF-8 forbids although its bits would
        // decode.
        withPayload("invalid UTF-8", "{\"s\":\"\xC0\xAF\"}");
        withPayload("not an object", "[1,2]");
        // The document, the command list, the command and the payload are four levels, so
        // maxJsonDepth - 4 lists inside the payload end exactly at the limit; the next row has one
        // more.
        withPayload("nested to the limit", "{\"d\":" + QByteArray(maxJsonDepth - 4, '[') +
                                               QByteArray(maxJsonDepth - 4, ']') + "}");
        withPayload("nested beyond the limit", "{\"d\":" + QByteArray(maxJsonDepth - 3, '[') +
                                                   QByteArray(maxJsonDepth - 3, ']') + "}");
        // A command read straight from simdjson, or through its events when it is odd.
        edited("a command's text a list", R"("commandType":"receiving_draft")",
               R"("commandType":["receiving_draft"])");
        edited("a command's text an object", R"("resourceId":"po-1")", R"("resourceId":{"a":1})");
        edited("a command's key unknown, with an object", R"("commandId")",
               R"("later":{"a":[1,{}]},"commandId")");
        edited("a command's texts escaped", R"("commandType":"receiving_draft")",
               "\"commandType\":\"receiving\\\"dr\\u00e1ft\\/\xc3\xa9\"");
        edited("a command's numbers otherwise", R"("lastKnownVersion":1)",
               R"("lastKnownVersion":-3,"sequenceNumber":18446744073709551615)");
        edited("a command's number a fraction", R"("lastKnownVersion":1)",
               R"("lastKnownVersion":1.0)");
        edited("a command's number a literal", R"("lastKnownVersion":1)",
               R"("lastKnownVersion":true)");
        edited("a command's nulls", R"("resourceId":"po-1")",
               R"("resourceId":null,"state":null,"state":null)");
        edited("a command's state a number", R"("state":"pending")", R"("state":7)");
        // A command's time is read straight from its bytes when it has the client's form.
        const char* const writtenTime = R"("occurredAt":"2026-02-01T12:00:00.000Z")";
        edited("a command's time to the microsecond", writtenTime,
               R"("occurredAt":"2026-02-01T12:00:00.000042Z")");
        edited("a command's time without a fraction", writtenTime,
               R"("occurredAt":"2026-02-01T12:00:00Z")");
        edited("a command's time with an offset", writtenTime,
               R"("occurredAt":"2026-02-01T14:00:00.000+02:00")");
        edited("a command's time without a zone", writtenTime,
               R"("occurredAt":"2026-02-01T12:00:00.000")");
        edited("a command's time with a space", writtenTime,
               R"("occurredAt":"2026-02-01 12:00:00.000Z")");
        edited("a command's time in lower case", writtenTime,
               R"("occurredAt":"2026-02-01t12:00:00.000z")");
        edited("a command's time escaped", writtenTime,
               R"("occurredAt":"\u0032026-02-01T12:00:00.000\u005a")");
        edited("a command's time beyond ASCII", writtenTime,
               "\"occurredAt\":\"2026-02-01T12:00:00.000\xef\xbc\xba\"");
        edited("a command's time, 30 February", writtenTime,
               R"("occurredAt":"2026-02-30T12:00:00.000Z")");
        edited("a command's time, hour 24", writtenTime,
               R"("occurredAt":"2026-02-01T24:00:00.000Z")");
        edited("a command's time, year 0", writtenTime,
               R"("occurredAt":"0000-02-01T12:00:00.000Z")");
        edited("a command's time a number", writtenTime, R"("occurredAt":20260201)");
        // The first value reads well and the last does not: what was taken from the first must not
        // stand in for the last. The row that starts with "soon" turns this round.
        edited("a command's time twice, the last a number", writtenTime,
               R"("occurredAt":"2026-02-01T12:00:00.000Z","occurredAt":5)");
        edited("a command's time twice, the last null", writtenTime,
               R"("occurredAt":"2026-02-01T12:00:00.000Z","occurredAt":null)");
        edited(
            "a command's time twice, the last in another form", writtenTime,
            R"("occurredAt":"2026-02-01T12:00:00.000Z","occurredAt":"2026-02-01T13:00:00+01:00")");
        edited("a command's time twice, the last as written", writtenTime,
               R"("occurredAt":"soon","occurredAt":"2026-02-01T12:00:00.250Z")");
        // A command's id and key share one text when the key is "offline:" and the id.
        edited("a key of another id", R"("idempotencyKey":"offline:c1")",
               R"("idempotencyKey":"offline:c10")");
        // "online::" has as many characters as "offline:", so neither the length nor the id at the
        // end shows the difference.
        edited("a key without its prefix", R"("idempotencyKey":"offline:c1")",
               R"("idempotencyKey":"online::c1")");
        // The id is written with an escape and the key with the raw UTF-8 bytes. They name the
        // same text, so they can be compared only once both are decoded.
        edited("an id beyond ASCII", R"("commandId":"c1","idempotencyKey":"offline:c1")",
               "\"commandId\":\"c\\u00e91\",\"idempotencyKey\":\"offline:c\xc3\xa9"
               "1\"");
        edited("an id twice, the last a number", R"("commandId":"c1")",
               R"("commandId":"c1","commandId":7)");
        // The key fits the first id and not the last. A text shared on the strength of the first
        // id has to be given up when the second one arrives.
        edited("an id twice, the last another text", R"("commandId":"c1")",
               R"("commandId":"c1","commandId":"c9")");
        edited("the key before the id", R"("commandId":"c1","idempotencyKey":"offline:c1")",
               R"("idempotencyKey":"offline:c1","commandId":"c1")");
        edited("the key a number", R"("idempotencyKey":"offline:c1")", R"("idempotencyKey":1)");
        edited("the key twice, the last a number", R"("idempotencyKey":"offline:c1")",
               R"("idempotencyKey":"offline:c1","idempotencyKey":1)");
        edited("the key twice, the last another id's", R"("idempotencyKey":"offline:c1")",
               R"("idempotencyKey":"offline:c1","idempotencyKey":"offline:c9")");
        edited("the key twice, the last the id's", R"("idempotencyKey":"offline:c1")",
               R"("idempotencyKey":"offline:c9","idempotencyKey":"offline:c1")");
        edited("a payload twice, the last a number", R"("payload":{"lines":[]})",
               R"("payload":{"lines":[]},"payload":5)");
        edited("a payload twice, the last an object", R"("payload":{"lines":[]})",
               R"("payload":7,"payload":{"b":[true,null,-1,2.5e3]})");
        withPayload("a text", R"("lines")");
        withPayload("null", "null");
        edited("no commands", R"("commands":[)", R"("commandz":[)");
        // The replacement ends with a bracket of its own so that the sample's commands move under
        // another key. The text stays well formed and the document has no commands.
        edited("empty list", R"("commands":[)", R"("commands":[],"x":[)");
        edited("blank list", R"("commands":[)", R"("commands":[ ],"x":[)");
        edited("not a command in the list", R"("commands":[)", R"("commands":[1,"x",)");
        edited("commands a text", R"("commands":[)", R"("commands":"x","y":[)");
        edited("commands twice", R"("commands":[)", R"("commands":[{"a":1}],"commands":[)");
        edited("commands named with an escape", R"("commands":[)", R"("comm\u0061nds":[)");
        edited("commands named in a value", R"("tenantId":"tenant-1")",
               "\"tenantId\":\"\\\"commands\\\":[\"");
        edited("comma ending the list", R"(}],"snapshot")", R"(},],"snapshot")");
        edited("list closed as an object", R"(}],"snapshot")", R"(}},"snapshot")");
        edited("comma ending the document", R"(]}})", R"(]}},})");
        edited("minus zero in the snapshot", R"("locations":[])", R"("locations":[-0,0])");
        edited("snapshot first", R"("lastSyncAt")", R"("snapshot":{"a":1},"lastSyncAt")");
        edited("duplicate identity", R"("tenantId":"tenant-1")",
               R"("tenantId":5,"tenantId":"tenant-9")");
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + plain;
        QTest::newRow("text after it") << plain + " {}";
        QTest::newRow("zero byte after it") << plain + QByteArray(1, '\0');
        QTest::newRow("cut in the list") << plain.left(plain.indexOf("\"state\""));
        QTest::newRow("cut after the list") << plain.left(plain.indexOf("\"snapshot\""));
        QTest::newRow("blank") << QByteArray(" ");
        QTest::newRow("a list") << QByteArray("[]");

        // Long enough to be read in several runs, with an odd command in each.
        ContinuityCacheContent content{central(), std::nullopt, {}, {}, {}};
        for (int i = 1; i <= 900; ++i) {
            OfflineCommand next = command(QStringLiteral("c%1").arg(i), i);
            // Six of the 900 commands, 150 to 900, get a payload whose text holds brackets and
            // escaped quotes and ends with an escaped backslash. Taking that backslash for an
            // escape of the closing quote would carry a reader past the end of the text.
            if (i % 150 == 0)
                next.payload =
                    Json::parse("{\"s\":\"],[{\\\"x\\\":\\\\\",\"n\":-0.0,\"a\":[{},[]]}");
            content.commands.append(next);
        }
        const QByteArray many = content.toBytes();
        QTest::newRow("many commands") << many;
        // The stray quote sits in command 600 of 900: the commands before it are well formed, and
        // the whole text still has to be refused with the former reader's message.
        QTest::newRow("many commands, one broken")
            << QByteArray(many).replace("\"c600\"", "\"c600\"\"");
        QTest::newRow("many commands, one not a command")
            << QByteArray(many).replace("\"state\":\"pending\"}", "\"state\":3}");
        // Payload texts of a run without a backslash are copied as they stand.
        QTest::newRow("many commands, a raw control character in one")
            << QByteArray(many).replace("\"c700\"", "\"c7\t00\"");
        // A raw control character is forbidden in a JSON text and the delete character of the next
        // row is allowed, so copying bytes as they stand needs a check for those below 0x20.
        QTest::newRow("many commands, a raw control character in every payload")
            << QByteArray(many).replace("\"lines\"", "\"li\x01nes\"");
        QTest::newRow("many commands, a raw delete character in each")
            << QByteArray(many).replace("\"lines\"", "\"li\x7fnes\"");
        QTest::newRow("many commands, a backslash in one")
            << QByteArray(many).replace("\"c300\"", "\"c3\\/00\"");
        QTest::newRow("many commands, texts beyond ASCII")
            << QByteArray(many).replace("\"lines\"", "\"l\xc3\xafnes \xf0\x9f\x93\xa6\"");
        QTest::newRow("many commands, comma at the end")
            << QByteArray(many).replace("}],\"snapshot\"", "},],\"snapshot\"");

        // A run is cut at the first "},{" past its length: here often inside a text or a list
        // of a payload, where the commas between commands must be found token by token.
        ContinuityCacheContent lookalikes{central(), std::nullopt, {}, {}, {}};
        for (int i = 1; i <= 900; ++i) {
            OfflineCommand next = command(QStringLiteral("c%1").arg(i), i);
            // Every third command carries a look-alike, by turns in a list and in a text: command
            // 3 gets the list, command 6 the text. The others keep the plain payload, so a run can
            // end at a true boundary or meet a false one.
            if (i % 3 == 0)
                next.payload = Json::parse(i % 2 == 0 ? "{\"s\":\"x},{\\\"y\\\":[},{\"}"
                                                      : R"({"a":[{"b":1},{"c":[{},{}]}]})");
            lookalikes.commands.append(next);
        }
        QTest::newRow("many commands, \"},{\" in their payloads") << lookalikes.toBytes();
    }
    void readsAsTheFormerReader() {
        QFETCH(QByteArray, text);
        const Reading former = formerReading(text);
        const Reading read = readWith([&text] { return ContinuityCacheDocument::fromBytes(text); });
        QCOMPARE(read.failure, former.failure);
        QVERIFY(sameReading(read, former));

        // And from a sealed file, a piece at a time.
        const ContinuityCacheCipher cipher(ContinuityCacheCipher::generateKey());
        // Text that is not a valid document is sealed as well. The tag then verifies, so the
        // failure comes from the reader and has to be the same message as for the plain text.
        QByteArray sealed = cipher.seal(text);
        QBuffer file(&sealed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Reading opened =
            readWith([&] { return ContinuityCacheDocument::readSealed(file, cipher); });
        QCOMPARE(opened.failure, former.failure);
        QVERIFY(sameReading(opened, former));
    }

    // Keys as long as a command's own and nearly the same, each after the key it resembles
    // and after every key of its length, with a value the command would refuse: none of them
    // is the command's key, and every reader reads the commands as if they were not there.
    void keysThatOnlyLookLikeACommandsAreIgnored_data() {
        QTest::addColumn<QByteArray>("text");
        for (const char* lookalike :
             {"State", "commandID", "resourceid", "occurredAT", "resourceIs", "commandtype",
              "resourceTypo", "idempotencykey", "sequenceNumbex", "lastKnownversion"}) {
            Json json = sample().toJson();
            for (Json& command : json["commands"]) {
                Json reordered = Json::object();
                // Built anew key by key, because assigning a new key to the finished object would
                // put it at the end. The length decides the place: State follows state, the one
                // key of five characters.
                for (auto& [key, value] : command.items()) {
                    reordered[key] = value;
                    if (key.size() == std::strlen(lookalike))
                        reordered[lookalike] = Json::array({1, 2});
                }
                command = reordered;
            }
            QTest::addRow("%s", lookalike) << toJsonBytes(json);
        }
    }
    void keysThatOnlyLookLikeACommandsAreIgnored() {
        QFETCH(QByteArray, text);
        const QList<OfflineCommand> expected = sample().commands;
        QCOMPARE(ContinuityCacheDocument::fromBytes(text).commands, expected);
        QCOMPARE(ContinuityCacheDocument::fromJson(*parseJson(text)).commands, expected);
        const Reading former = formerReading(text);
        QVERIFY(former.document);
        QCOMPARE(former.document->commands, expected);
    }

    // Nothing of one command stays for the next: the second command without a key reads as the
    // JSON value does, which reads each command afresh.
    void noValueStaysForTheNextCommand_data() {
        QTest::addColumn<QByteArray>("text");
        for (const char* key :
             {"commandId", "idempotencyKey", "sequenceNumber", "commandType", "resourceType",
              "resourceId", "lastKnownVersion", "occurredAt", "payload", "state"}) {
            ContinuityCacheDocument document = sample();
            // Differs from the second command's "pending". With the same state in both, a state
            // carried over from the first command could not be told from one read afresh.
            document.commands[0].state = QStringLiteral("rejected");
            Json json = document.toJson();
            json["commands"][1].erase(key);
            QTest::addRow("without %s", key) << toJsonBytes(json);
        }
    }
    void noValueStaysForTheNextCommand() {
        QFETCH(QByteArray, text);
        // A missing key may be refused or take a default; fromJson() decides which, and both
        // readers of bytes have to follow it.
        const Reading value =
            readWith([&text] { return ContinuityCacheDocument::fromJson(*parseJson(text)); });
        QVERIFY(sameReading(readWith([&text] { return ContinuityCacheDocument::fromBytes(text); }),
                            value));
        QVERIFY(sameReading(formerReading(text), value));
    }

    void fileWrittenByTheClientReadsAndWritesBack() {
        const std::optional<QByteArray> plaintext =
            ContinuityCacheCipher(storedKey).open(storedFile);
        QVERIFY(plaintext);
        const ContinuityCacheDocument read = ContinuityCacheDocument::fromBytes(*plaintext);
        QCOMPARE(read.identity, central());
        QCOMPARE(read.lastSyncAt, QDateTime(QDate(2026, 2, 1), QTime(11, 59, 58, 250), Qt::UTC));
        QCOMPARE(read.commands.size(), 3);
        const OfflineCommand& odd = read.commands.at(1);
        QCOMPARE(odd.resourceType,
                 QString::fromUtf8("quarantine \"disposition\" \\ caf\u00e9 \U0001F4E6"));
        QVERIFY(!odd.resourceId);
        QCOMPARE(odd.lastKnownVersion, 9007199254740993LL);
        QCOMPARE(odd.occurredAtMicroseconds, 42);
        QCOMPARE(odd.state, QStringLiteral("rejected"));
        QCOMPARE_JSON(odd.payload.json().at("whole"), Json(2048.0));
        QCOMPARE(read.commandIdentities.size(), 1u);
        QCOMPARE(read.commandIdentities.begin()->second.storeId, std::optional<QString>("store-2"));
        QCOMPARE(read.snapshot->at("locations").at(0).at("name").get<std::string>(),
                 std::string("Aisle \u00c5"));
        QCOMPARE(read.commands, ContinuityCacheDocument::fromJson(*parseJson(*plaintext)).commands);
        QVERIFY(sameReading({read, {}}, formerReading(*plaintext)));

        // Saved again as the notifier saves it: the owner's commands, then the others'.
        const CacheIdentity& north = read.commandIdentities.begin()->second;
        // The first two commands are the owner's and the third the other store's, in the order the
        // file holds them; another split would change the order of the written commands.
        ContinuityCacheContent content{
            read.identity, read.lastSyncAt, {read.commands.at(0), read.commands.at(1)}, {}, {}};
        content.others.push_back({north, {read.commands.at(2)}});
        content.snapshotText = std::make_shared<const QByteArray>(compactJson(*read.snapshot));
        // The plaintext is compared rather than the sealed file, because each seal draws a new
        // nonce and gives other characters for the same text.
        QCOMPARE(content.toBytes(), *plaintext);
        QCOMPARE(QByteArray::fromStdString(content.toText()), *plaintext);
        QByteArray pieces;
        content.writePieces([&pieces](QByteArrayView piece) { pieces += piece; });
        QCOMPARE(pieces, *plaintext);

        // Read as a load reads it, a piece at a time from the file.
        QBuffer file;
        file.setData(storedFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ContinuityCacheDocument streamed =
            ContinuityCacheDocument::readSealed(file, ContinuityCacheCipher(storedKey));
        QCOMPARE(streamed.commands, read.commands);
        QCOMPARE(streamed.snapshot, read.snapshot);
        QCOMPARE(streamed.commandIdentities, read.commandIdentities);
    }

    // A load from a file reads every command as the text holds it, also while the list's
    // memory is made ready on the decrypting thread and the list outgrows what was reserved
    // for it (commands shorter than a load expects) and moves.
    void sealedReadOfManyCommandsReadsEach_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("payloadBytes"); // of every other command
        QTest::newRow("large payloads, far fewer commands than room for") << 3000 << 2000;
        QTest::newRow("short commands, the list grows") << 14000 << 0;
        QTest::newRow("short and long commands") << 9000 << 300;
    }
    void sealedReadOfManyCommandsReadsEach() {
        QFETCH(int, count);
        QFETCH(int, payloadBytes);
        ContinuityCacheContent content{central(), std::nullopt, {}, {}, {}};
        for (int i = 1; i <= count; ++i) {
            OfflineCommand next;
            // Base 36 keeps the ids to three characters at most: 14,000 is written asw.
            next.commandId = QString::number(i, 36);
            next.idempotencyKey = QStringLiteral("offline:") + next.commandId;
            next.commandType = QStringLiteral("pick_confirmation");
            next.resourceType = QStringLiteral("r");
            next.sequenceNumber = i;
            next.lastKnownVersion = i % 5;
            next.occurredAt = QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC).addSecs(i);
            // Odd commands get the note and even ones a number, so long and short commands
            // alternate. With payloadBytes 0 the note is empty and the commands stay short
            // throughout.
            next.payload = i % 2 == 0 ? Json{{"n", i}}
                                      : Json{{"note", std::string(size_t(payloadBytes), 'x')}};
            content.commands.append(next);
        }
        const QByteArray text = content.toBytes();
        const ContinuityCacheDocument expected =
            ContinuityCacheDocument::fromJson(*parseJson(text));
        QCOMPARE(expected.commands.size(), qsizetype(count));
        const ContinuityCacheCipher cipher(ContinuityCacheCipher::generateKey());
        QByteArray sealed = cipher.seal(text);
        QBuffer file(&sealed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ContinuityCacheDocument read = ContinuityCacheDocument::readSealed(file, cipher);
        QCOMPARE(read.commands.size(), expected.commands.size());
        QVERIFY(read.commands == expected.commands);
    }

    // A save as the notifier makes it, of many pieces, written into the file as it is made:
    // the same text as made whole, and read back the same way.
    void sealedSaveReadsBack() {
        QTemporaryDir directory;
        ContinuityCacheFile file(directory.filePath(ContinuityCacheFile::fileName));
        ContinuityCacheContent content{central(), std::nullopt, {}, {}, {}};
        for (int i = 1; i <= 800; ++i)
            content.commands.append(command(QStringLiteral("c%1").arg(i), i));
        CacheIdentity north = central();
        north.storeId = QStringLiteral("store-2");
        content.others.push_back({north, {command(QStringLiteral("n1"), 801)}});
        const ContinuityCacheCipher cipher(ContinuityCacheCipher::generateKey());
        QVERIFY(content.writeSealed(file, cipher));
        const std::optional<QByteArray> sealed = file.read();
        // A sealed text beyond 196,608 characters takes several pieces; with far fewer commands
        // the test would pass without meeting a boundary between pieces.
        QVERIFY(sealed && sealed->size() > 3 * 64 * 1024);
        QCOMPARE(cipher.open(*sealed), std::optional<QByteArray>(content.toBytes()));

        const std::unique_ptr<QIODevice> device = file.openToRead();
        QVERIFY(device);
        const ContinuityCacheDocument read = ContinuityCacheDocument::readSealed(*device, cipher);
        // 800 of the owner and one other; the others are written after the owner's, so n1 is the
        // last.
        QCOMPARE(read.commands.size(), 801);
        QCOMPARE(read.commands.last().commandId, QStringLiteral("n1"));
        QCOMPARE(read.commandIdentities.at(QStringLiteral("n1")), north);
    }

    // A large save is encoded and written on threads of its own beside the text: wherever the
    // disk stops taking it, the save says so and the previous file stays, alone.
    void sealedSaveTheDiskRefusesKeepsThePreviousFile_data() {
        QTest::addColumn<qint64>("failAfter");
        QTest::newRow("at the first byte") << qint64(0);
        QTest::newRow("in the first piece") << qint64(1000);
        QTest::newRow("in the second piece") << qint64(70'000);
        QTest::newRow("well into the text") << qint64(300'000);
        QTest::newRow("at the head, written last") << qint64(-2);
    }
    void sealedSaveTheDiskRefusesKeepsThePreviousFile() {
        QFETCH(qint64, failAfter);
        QTemporaryDir directory;
        testing::FailingCacheFile file(directory.filePath(ContinuityCacheFile::fileName));
        // Written while failAfter still has its default, so that there is a previous file to keep.
        // The limit is set below, just before the save that has to fail.
        QVERIFY(file.write("previous content"));
        ContinuityCacheContent content{central(), std::nullopt, {}, {}, {}};
        for (int i = 1; i <= 1500; ++i)
            content.commands.append(command(QStringLiteral("c%1").arg(i), i));
        const ContinuityCacheCipher cipher(ContinuityCacheCipher::generateKey());
        if (failAfter == -2) {
            // Every byte of the text, then the head's first one.
            QTemporaryDir measuring;
            // Sealed length depends on the plaintext's length alone, not on the nonce, so the size
            // measured here holds for the save under test: four characters for each three bytes
            // begun of nonce, tag and text. A limit of that size plus one lets all of it through
            // and stops within the head, which is written again at the end.
            ContinuityCacheFile whole(measuring.filePath(ContinuityCacheFile::fileName));
            QVERIFY(content.writeSealed(whole, cipher));
            failAfter = QFileInfo(whole.path()).size() + 1;
        }
        file.failAfter = failAfter;
        QString error;
        QVERIFY(!content.writeSealed(file, cipher, &error));
        QVERIFY(!error.isEmpty());
        // A failed save may leave neither a changed file nor one beside it: the second check lists
        // hidden files as well, so a leftover partial file under a hidden name would show.
        QCOMPARE(file.read(), std::optional<QByteArray>("previous content"));
        QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{ContinuityCacheFile::fileName});
    }

    // A file whose text does not verify gives nothing, wherever the change is, even though the
    // parser has read most of it by the time the tag is checked.
    void sealedReadRefuses_data() {
        QTest::addColumn<int>("at");
        // Character 3 lies in the nonce, whose 12 bytes take the first 16 characters.
        QTest::newRow("head") << 3;
        QTest::newRow("middle") << -50'000;
        // The sixth character from the end lies before the last group of four, so it is never
        // padding and all six of its bits belong to the ciphertext.
        QTest::newRow("last piece") << -6;
    }
    void sealedReadRefuses() {
        QFETCH(int, at);
        const ContinuityCacheCipher cipher(ContinuityCacheCipher::generateKey());
        QByteArray sealed = cipher.seal(manyCommands().toBytes());
        const qsizetype where = at >= 0 ? at : sealed.size() + at;
        // The new character is always another one of the alphabet, so decoding still succeeds and
        // the tag has to reveal the change.
        sealed[where] = sealed.at(where) == 'A' ? 'B' : 'A';
        QBuffer file(&sealed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError,
                                 ContinuityCacheDocument::readSealed(file, cipher));
    }

    // A file that cannot be read to its end gives nothing, wherever its reading fails, even
    // though the text is decrypted ahead of the parser.
    void sealedReadRefusesAnUnreadableFile_data() {
        QTest::addColumn<int>("failAt"); // bytes read first; from the end when negative
        QTest::newRow("at once") << 0;
        // The nonce and tag are 28 bytes, which need 38 characters; 20 leave the tag incomplete.
        QTest::newRow("in the head") << 20;
        QTest::newRow("in the middle") << 200'000;
        // All but one byte arrive, so a reader that took a failed read for the end of the file
        // would have an almost complete text in hand.
        QTest::newRow("before the last byte") << -1;
    }
    void sealedReadRefusesAnUnreadableFile() {
        QFETCH(int, failAt);
        const ContinuityCacheCipher cipher(ContinuityCacheCipher::generateKey());
        QByteArray sealed = cipher.seal(manyCommands().toBytes());
        FailingDevice file(&sealed, failAt >= 0 ? failAt : sealed.size() + failAt);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Reading read =
            readWith([&] { return ContinuityCacheDocument::readSealed(file, cipher); });
        QVERIFY(!read.document);
        // The message has to name the failed read. By then the parser may also have met an end
        // that came too early, and that failure must not be reported in its place.
        QCOMPARE(read.failure, QStringLiteral("Continuity cache: unreadable"));
    }

    // lastSyncAt and snapshot may be missing as well as null, unlike storeId, and an unknown key
    // is skipped with everything nested in it. That keeps a file with added keys readable.
    void optionalKeysMayBeMissing() {
        Json json = sample().toJson();
        json.erase("lastSyncAt");
        json.erase("snapshot");
        json["written by a later client"] = {{"nested", Json::array({1, Json::object()})}};
        const ContinuityCacheDocument read = readBoth(json);
        QVERIFY(!read.lastSyncAt && !read.snapshot);
        QCOMPARE(read.commands.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestContinuityCacheDocument)
#include "TestContinuityCacheDocument.moc"
