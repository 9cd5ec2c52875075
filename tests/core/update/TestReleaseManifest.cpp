/*
 * Checks the path a release answer takes from JSON to a verified update: fromJson() reads the
 * answer, buildCanonicalManifestV1Json() writes the bytes that get signed, and
 * verifyReleaseManifest() checks an Ed25519 signature over them with a looked-up key.
 * releaseJson() gives the default answer, which most data rows change member by member. That
 * answer, kFixtureCanonical and kFixtureSignature belong together: a new default for a signed
 * member needs new canonical bytes and a newly recorded signature. Unreadable input is expected to
 * throw strictjson::ReadError, a failed verification StateError. The tests share constants but no
 * changing state, so their order does not matter.
 */
#include "UpdateTestKeys.h"

#include "core/config/AppConfig.h"
#include "core/update/DesktopRelease.h"
#include "core/update/ReleaseManifest.h"
#include "core/utils/StrictJson.h"

#include <QTest>

using namespace kiv;

namespace {

// A release answer as the service writes it; `members` replace or add keys.
QByteArray releaseJson(const QByteArray& members = {}) {
    // The text stops after size_bytes without its closing brace, so that further members can still
    // follow.
    QByteArray text =
        R"({"id":"rel-1.0.4","version":"1.0.4",)"
        R"("installer_url":"https://downloads.example.com/kiv/KIV-Setup-1.0.4.msi",)"
        R"("checksum_sha256":"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",)"
        R"("signature":"c2ln","key_id":"kiv-2026-01","size_bytes":2048)";
    // Without members the comma has to stay out, since JSON allows none before the closing brace.
    // With "version":null the text ends in "size_bytes":2048,"version":null}, so version stands
    // there twice and the null counts.
    if (!members.isEmpty())
        text += ',' + members;
    return text + '}';
}

DesktopRelease readRelease(const QByteArray& json) {
    // Later duplicates of a key win in the parser, which is how rows override members.
    return DesktopRelease::fromJson(Json::parse(json.toStdString()));
}

// The exact bytes expected for releaseJson() without changes: no spaces, and a fixed key order
// that differs from the answer's. The product, platform, architecture and channel are not in the
// answer, so the builder has to supply them; schema_version is 1 because the answer gives none.
const QByteArray kFixtureCanonical =
    R"({"schema_version":1,"key_id":"kiv-2026-01","id":"rel-1.0.4","product":"kiv_desktop",)"
    R"("platform":"windows","architecture":"x64","channel":"preview","version":"1.0.4",)"
    R"("installer_url":"https://downloads.example.com/kiv/KIV-Setup-1.0.4.msi",)"
    R"("checksum_sha256":"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",)"
    R"("size_bytes":2048})";

// The RFC 8032 test key's signature over kFixtureCanonical, computed once with OpenSSL's
// command line tool: a change of the canonical bytes breaks it.
const QByteArray kFixtureSignature =
    "/KVQUrKiFp48Kh2wfwMEFalpnYRBpUUoDAXwI8EgctrNdjsQmypCnVQjQ3LvRMq9M6rlopJS3TZJP7/3LmlXBQ==";

// Stands in for the trusted key lookup and knows a single id. Any other id gives nullopt, which is
// how a test reaches the unknown key error.
std::optional<QString> testKeys(const QString& keyId) {
    if (keyId == QLatin1String("kiv-2026-01"))
        return updatetest::rfcPublicKeyBase64();
    return std::nullopt;
}

// Replaces the default answer's placeholder signature with a real one over the release's own
// canonical bytes. Signing before the member is set is fine because the signature is not part of
// those bytes. A test that changes a signed member afterwards makes the signature stale.
DesktopRelease signedFixture() {
    DesktopRelease release = readRelease(releaseJson());
    release.signature = QString::fromLatin1(
        updatetest::signEd25519(updatetest::rfcSecretSeed(), buildCanonicalManifestV1Json(release))
            .toBase64());
    return release;
}

// Turns the outcome into a text that rows can compare: empty when verification returns, else the
// message of the StateError. An exception of another type is not caught here and fails the test.
QString verificationError(const DesktopRelease& release, const TrustedKeyLookup& keys) {
    try {
        verifyReleaseManifest(release, keys);
        return {};
    } catch (const StateError& error) {
        return error.message();
    }
}

} // namespace

class TestReleaseManifest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Reads one answer with the optional members filled and one with them null. The first also
    // overrides the checksum in capitals, so the lower-case value compared below proves that
    // reading normalises it.
    void readsRelease() {
        const DesktopRelease release = readRelease(releaseJson(
            R"("checksum_sha256":"9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08",)"
            R"("schema_version":3,"release_notes":"Fixes.")"));
        QCOMPARE(release.id, QStringLiteral("rel-1.0.4"));
        QCOMPARE(release.version, QStringLiteral("1.0.4"));
        QCOMPARE(release.installerUrl,
                 QStringLiteral("https://downloads.example.com/kiv/KIV-Setup-1.0.4.msi"));
        QCOMPARE(
            release.checksumSha256,
            QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"));
        QCOMPARE(release.signature, QStringLiteral("c2ln"));
        QCOMPARE(release.keyId, QStringLiteral("kiv-2026-01"));
        QCOMPARE(release.sizeBytes, qint64(2048));
        QCOMPARE(release.schemaVersion, qint64(3));
        QCOMPARE(release.releaseNotes, std::optional<QString>(QStringLiteral("Fixes.")));

        // For these three members null counts as absent and gives a default: empty texts and
        // schema version 1. The same null in version or size_bytes is an error, see
        // refusesMalformedRelease_data().
        const DesktopRelease bare =
            readRelease(releaseJson(R"("signature":null,"key_id":null,"schema_version":null)"));
        QCOMPARE(bare.signature, QString());
        QCOMPARE(bare.keyId, QString());
        QCOMPARE(bare.schemaVersion, qint64(1));
        QVERIFY(!bare.releaseNotes);
    }

    // Each row breaks one member of an otherwise good answer, so a failure points at that member's
    // check.
    void refusesMalformedRelease_data() {
        QTest::addColumn<QByteArray>("json");
        // Written out in full because releaseJson() can replace or add a member but not take one
        // away.
        QTest::newRow("id missing") << QByteArray(R"({"version":"1","installer_url":"https://x/y",)"
                                                  R"("checksum_sha256":"ab","size_bytes":1})");
        QTest::newRow("id a number") << releaseJson(R"("id":7)");
        QTest::newRow("version null") << releaseJson(R"("version":null)");
        QTest::newRow("installer_url an object") << releaseJson(R"("installer_url":{})");
        QTest::newRow("checksum a number") << releaseJson(R"("checksum_sha256":12)");
        // Digits inside quotes are still text; the reader must not convert them.
        QTest::newRow("size as text") << releaseJson(R"("size_bytes":"2048")");
        QTest::newRow("size null") << releaseJson(R"("size_bytes":null)");
        QTest::newRow("signature a number") << releaseJson(R"("signature":5)");
        QTest::newRow("key id a list") << releaseJson(R"("key_id":["kiv-2026-01"])");
        QTest::newRow("schema version as text") << releaseJson(R"("schema_version":"1")");
        QTest::newRow("release notes a number") << releaseJson(R"("release_notes":1)");
        // A valid JSON number, yet far outside what a 64-bit integer can hold.
        QTest::newRow("size out of range") << releaseJson(R"("size_bytes":1e300)");
        // Beyond a 64-bit integer they would wrap to a negative size and skip the size checks.
        QTest::newRow("size of 2^63") << releaseJson(R"("size_bytes":9223372036854775808)");
        // Cast to a signed 64-bit integer this value would become -1.
        QTest::newRow("size of 2^64 - 1") << releaseJson(R"("size_bytes":18446744073709551615)");
        // Too large even for an unsigned 64-bit integer, so the parser holds it as a
        // floating-point number and the range check has to cover that form as well.
        QTest::newRow("size of 1e30") << releaseJson(R"("size_bytes":1e30)");
        // The lower bound counts too: -1e19 lies below the smallest 64-bit value, about -9.22e18.
        QTest::newRow("size of -1e19") << releaseJson(R"("size_bytes":-1e19)");
        QTest::newRow("schema version of 2^63")
            << releaseJson(R"("schema_version":9223372036854775808)");
    }
    // Parsing happens inside the checked expression, but the rows are all valid JSON, so the error
    // comes from reading the members.
    void refusesMalformedRelease() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, readRelease(json));
    }

    // A release that is null, missing, a text or a list is read as no release and does not spoil
    // the answer. The decision is kept as it came, even a word such as "none".
    void readsCheckAnswer_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("decision");
        QTest::addColumn<bool>("hasRelease");
        QTest::addColumn<bool>("required");
        QTest::newRow("required with release")
            << QByteArray(R"({"decision":"required","release":)" + releaseJson() + "}")
            << "required" << true << true;
        QTest::newRow("optional with release")
            << QByteArray(R"({"decision":"optional","release":)" + releaseJson() + "}")
            << "optional" << true << false;
        // required() follows the decision alone: it is true here although there is no release to
        // install. Callers have to look at both.
        QTest::newRow("release null") << QByteArray(R"({"decision":"required","release":null})")
                                      << "required" << false << true;
        QTest::newRow("release missing")
            << QByteArray(R"({"decision":"none"})") << "none" << false << false;
        QTest::newRow("release a text")
            << QByteArray(R"({"decision":"available","release":"1.0.4"})") << "available" << false
            << false;
        QTest::newRow("release a list") << QByteArray(R"({"decision":"available","release":[]})")
                                        << "available" << false << false;
    }
    // Compares has_value() and required() separately, since the rows combine them freely.
    void readsCheckAnswer() {
        QFETCH(QByteArray, json);
        QFETCH(QString, decision);
        QFETCH(bool, hasRelease);
        QFETCH(bool, required);
        const auto result = DesktopUpdateResult::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(result.decision, decision);
        QCOMPARE(result.release.has_value(), hasRelease);
        QCOMPARE(result.required(), required);
    }

    // Lists what makes the whole answer unusable: no object at the top, or a decision that is not
    // a text.
    void refusesMalformedCheckAnswer_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not an object") << QByteArray(R"(["required"])");
        QTest::newRow("decision missing") << QByteArray(R"({"release":null})");
        QTest::newRow("decision a number") << QByteArray(R"({"decision":1})");
        QTest::newRow("decision null") << QByteArray(R"({"decision":null})");
        // An object is taken as a release and must then be complete, unlike the text and the list
        // in readsCheckAnswer_data(), which are passed over.
        QTest::newRow("release object without id")
            << QByteArray(R"({"decision":"required","release":{"version":"1.0.4"}})");
    }
    void refusesMalformedCheckAnswer() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError,
                                 DesktopUpdateResult::fromJson(Json::parse(json.toStdString())));
    }

    // Each row gives the members to change in the answer, and then the piece of kFixtureCanonical
    // that should change with them, as from and to. An empty from means the canonical bytes must
    // stay as they are.
    void canonicalForm_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("fixture") << QByteArray() << QByteArray() << QByteArray();
        // After the C++ escapes are resolved, the member reads "1.0 \"beta\" C:\\kiv" in JSON.
        // Both characters must be escaped again on output, or the canonical text would no longer
        // be valid JSON.
        QTest::newRow("quotation mark and backslash")
            << QByteArray("\"version\":\"1.0 \\\"beta\\\" C:\\\\kiv\"")
            << QByteArray(R"("version":"1.0.4")")
            << QByteArray("\"version\":\"1.0 \\\"beta\\\" C:\\\\kiv\"");
        QTest::newRow("short escapes")
            << QByteArray(R"("version":"a\bb\tc\nd\fe\rf")") << QByteArray(R"("version":"1.0.4")")
            << QByteArray(R"("version":"a\bb\tc\nd\fe\rf")");
        QTest::newRow("other controls in lower-case hex")
            << QByteArray(R"("version":"\u0001\u000B\u001F\u0000")")
            << QByteArray(R"("version":"1.0.4")")
            << QByteArray(R"("version":"\u0001\u000b\u001f\u0000")");
        // U+007F is not among the characters JSON requires to be escaped, so it goes out as the
        // single byte 0x7f.
        QTest::newRow("delete stays raw")
            << QByteArray(R"("version":"x\u007fy")") << QByteArray(R"("version":"1.0.4")")
            << QByteArray("\"version\":\"x\x7fy\"");
        QTest::newRow("non-ASCII as UTF-8")
            << QByteArray(R"("version":"Gr\u00fc\u00dfe \u03b2 \ud83d\ude00")")
            << QByteArray(R"("version":"1.0.4")")
            << QByteArray("\"version\":\"Gr\xc3\xbc\xc3\x9f"
                          "e \xce\xb2 \xf0\x9f\x98\x80\"");
        // JSON lets a slash be written as \/, but the signed form has it plain. The space stays a
        // space, so the address is signed as text and not percent-encoded first.
        QTest::newRow("slash unescaped")
            << QByteArray(R"("installer_url":"https:\/\/h\/a b")")
            << QByteArray(
                   "\"installer_url\":\"https://downloads.example.com/kiv/KIV-Setup-1.0.4.msi\"")
            << QByteArray("\"installer_url\":\"https://h/a b\"");
        // Reading lowers the case but does not insist on 64 digits: these six are accepted.
        QTest::newRow("checksum lower-cased")
            << QByteArray(R"("checksum_sha256":"ABCdef")")
            << QByteArray(
                   R"("checksum_sha256":"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08")")
            << QByteArray(R"("checksum_sha256":"abcdef")");
        // A size written with a fraction of zero must still give 2048 and not 2048.0, which would
        // be other bytes and so break the signature.
        QTest::newRow("size written whole")
            << QByteArray(R"("size_bytes":2048.0)") << QByteArray(R"("size_bytes":2048)")
            << QByteArray(R"("size_bytes":2048)");
        // The fraction is cut off, not rounded: 2048.9 gives 2048, not 2049.
        QTest::newRow("size's integer part")
            << QByteArray(R"("size_bytes":2048.9)") << QByteArray(R"("size_bytes":2048)")
            << QByteArray(R"("size_bytes":2048)");
        // 1e3 is held as a floating-point number by the parser and has to come out as plain
        // digits.
        QTest::newRow("size with exponent")
            << QByteArray(R"("size_bytes":1e3)") << QByteArray(R"("size_bytes":2048)")
            << QByteArray(R"("size_bytes":1000)");
        // Reading lets a negative size through; neither the reader nor the canonical form refuses
        // it.
        QTest::newRow("negative size")
            << QByteArray(R"("size_bytes":-5)") << QByteArray(R"("size_bytes":2048)")
            << QByteArray(R"("size_bytes":-5)");
        // 2^63 - 1, the last value before the refused 2^63 in refusesMalformedRelease_data().
        QTest::newRow("largest size") << QByteArray(R"("size_bytes":9223372036854775807)")
                                      << QByteArray(R"("size_bytes":2048)")
                                      << QByteArray(R"("size_bytes":9223372036854775807)");
        // -2^63, the other end of the accepted range.
        QTest::newRow("smallest size") << QByteArray(R"("size_bytes":-9223372036854775808)")
                                       << QByteArray(R"("size_bytes":2048)")
                                       << QByteArray(R"("size_bytes":-9223372036854775808)");
        // Every character of a text is signed, a leading U+FEFF too.
        QTest::newRow("leading U+FEFF kept")
            << QByteArray(R"("version":"\ufeff1.0.4")") << QByteArray(R"("version":"1.0.4")")
            << QByteArray("\"version\":\"\xef\xbb\xbf"
                          "1.0.4\"");
        // 2^53 + 1 has no exact double; a detour through one would give 9007199254740992, so
        // integers must be read as integers.
        QTest::newRow("size beyond double precision")
            << QByteArray(R"("size_bytes":9007199254740993)") << QByteArray(R"("size_bytes":2048)")
            << QByteArray(R"("size_bytes":9007199254740993)");
        // The version from the answer is written in place of the default 1, cut to its integer
        // part as sizes are: 2.7 gives 2.
        QTest::newRow("schema version given")
            << QByteArray(R"("schema_version":2.7)") << QByteArray(R"("schema_version":1)")
            << QByteArray(R"("schema_version":2)");
        QTest::newRow("schema version null")
            << QByteArray(R"("schema_version":null)") << QByteArray() << QByteArray();
        // A missing key id is written as an empty text. The member itself stays, so the set of
        // keys is the same for each release.
        QTest::newRow("key id missing")
            << QByteArray(R"("key_id":null)") << QByteArray(R"("key_id":"kiv-2026-01")")
            << QByteArray(R"("key_id":"")");
        // These two may change without touching the signed bytes. The notes are therefore not
        // protected by the signature.
        QTest::newRow("notes and signature not covered")
            << QByteArray(R"("release_notes":"x","signature":"other")") << QByteArray()
            << QByteArray();
    }
    // Applies the row's change to the expected bytes and compares them with what the builder makes
    // of the changed answer.
    void canonicalForm() {
        QFETCH(QByteArray, members);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QByteArray expected = kFixtureCanonical;
        if (!from.isEmpty()) {
            // replace() does nothing when the text is not found, so a mistyped from has to be
            // caught here and not show up as a puzzling difference below.
            QVERIFY(expected.contains(from));
            expected.replace(from, to);
        }
        QCOMPARE(buildCanonicalManifestV1Json(readRelease(releaseJson(members))), expected);
    }

    // Ties the code to a signature made outside it. signedFixture() signs whatever the builder
    // writes, so those tests would still pass if the canonical form changed; this one would not.
    // Ed25519 signatures are deterministic, which is why the bytes made here can be compared with
    // the recorded ones.
    void knownAnswerSignatureVerifies() {
        DesktopRelease release = readRelease(releaseJson());
        // Compared first, so that a changed canonical form is reported as such and not just as a
        // bad signature.
        QCOMPARE(buildCanonicalManifestV1Json(release), kFixtureCanonical);
        release.signature = QString::fromLatin1(kFixtureSignature);
        QCOMPARE(verificationError(release, testKeys), QString());
        // The same signature made here agrees with the recorded one.
        QCOMPARE(updatetest::signEd25519(updatetest::rfcSecretSeed(), kFixtureCanonical).toBase64(),
                 kFixtureSignature);
    }

    // The number in change selects a case in verificationFailures(), so the two lists must be kept
    // in step. 0 has no case and leaves the signed release untouched.
    void verificationFailures_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("valid") << 0 << QString();
        QTest::newRow("empty signature") << 1 << "The update manifest is not signed.";
        QTest::newRow("empty key id") << 2 << "The update manifest is not signed.";
        QTest::newRow("unknown key id") << 3 << "Untrusted or unknown release key_id: kiv-2025-09";
        QTest::newRow("signature not base64")
            << 4 << "Update signature configuration is malformed.";
        QTest::newRow("trusted key not base64")
            << 5 << "Update signature configuration is malformed.";
        QTest::newRow("trusted key of 16 bytes")
            << 6 << "Update signature configuration is malformed.";
        // Well-formed input that does not match gives this message, while input that cannot be
        // decoded or a key of the wrong length gives the configuration one above.
        QTest::newRow("flipped signature byte") << 7 << "Update manifest signature is invalid.";
        QTest::newRow("signature of 63 bytes") << 8 << "Update manifest signature is invalid.";
        QTest::newRow("version changed after signing")
            << 9 << "Update manifest signature is invalid.";
        QTest::newRow("signed by another key") << 10 << "Update manifest signature is invalid.";
        QTest::newRow("signed for another channel")
            << 11 << "Update manifest signature is invalid.";
        QTest::newRow("notes changed after signing") << 12 << QString();
    }
    // Starts from a release that verifies and changes one thing, so the expected message can be
    // put down to that change.
    void verificationFailures() {
        QFETCH(int, change);
        QFETCH(QString, expected);
        DesktopRelease release = signedFixture();
        TrustedKeyLookup keys = testKeys;
        // The raw 64 bytes, which cases 7 and 8 alter before encoding them again. Editing the
        // base64 text instead could make it undecodable and lead to another error.
        const QByteArray signature = QByteArray::fromBase64(release.signature.toLatin1());
        switch (change) {
        case 1:
            release.signature.clear();
            break;
        case 2:
            release.keyId.clear();
            break;
        // The key id is itself signed, so the signature no longer fits either. The expected
        // message names the unknown id, so the lookup has to come before the signature check.
        case 3:
            release.keyId = QStringLiteral("kiv-2025-09");
            break;
        case 4:
            release.signature = QStringLiteral("not base64!");
            break;
        case 5:
            keys = [](const QString&) { return std::optional<QString>(QStringLiteral("%%%")); };
            break;
        // Valid base64, but it decodes to 16 bytes where an Ed25519 public key has 32.
        case 6:
            keys = [](const QString&) {
                return std::optional<QString>(QString::fromLatin1(QByteArray(16, 'k').toBase64()));
            };
            break;
        case 7: {
            QByteArray flipped = signature;
            // Flips one bit and keeps the length, so the signature still decodes and only the
            // cryptographic check can refuse it.
            flipped[10] = char(flipped[10] ^ 0x01);
            release.signature = QString::fromLatin1(flipped.toBase64());
            break;
        }
        case 8:
            release.signature = QString::fromLatin1(signature.left(63).toBase64());
            break;
        case 9:
            release.version = QStringLiteral("1.0.5");
            break;
        // Any 32 bytes serve as an Ed25519 seed, so this is a genuine signature over the right
        // bytes. It fails because testKeys() returns a different key for the release's key id.
        case 10:
            release.signature =
                QString::fromLatin1(updatetest::signEd25519(QByteArray(32, '\x07'),
                                                            buildCanonicalManifestV1Json(release))
                                        .toBase64());
            break;
        // The channel is not a member of the answer, so it cannot be changed on the release. The
        // canonical bytes are edited and signed instead; verification builds them again with
        // "preview" and the signature no longer fits.
        case 11: {
            QByteArray other = buildCanonicalManifestV1Json(release);
            other.replace(R"("channel":"preview")", R"("channel":"stable")");
            release.signature = QString::fromLatin1(
                updatetest::signEd25519(updatetest::rfcSecretSeed(), other).toBase64());
            break;
        }
        case 12:
            release.releaseNotes = QStringLiteral("Changed.");
            break;
        }
        QCOMPARE(verificationError(release, keys), expected);
    }

    // The lookup used outside tests knows one id and returns the key set at build time. The id
    // must match exactly: another number, an empty id and capitals all give nothing.
    void trustsOnlyTheBuildsKey() {
        QCOMPARE(trustedPublicKeyForKeyId(QStringLiteral("kiv-2026-01")),
                 std::optional<QString>(BuildSettings::compiledIn().desktopUpdatePublicKey));
        QCOMPARE(trustedPublicKeyForKeyId(QStringLiteral("kiv-2026-02")), std::nullopt);
        QCOMPARE(trustedPublicKeyForKeyId(QString()), std::nullopt);
        QCOMPARE(trustedPublicKeyForKeyId(QStringLiteral("KIV-2026-01")), std::nullopt);
        // A key id read from the answer keeps its leading U+FEFF, so it is not the trusted one.
        const DesktopRelease release = readRelease(releaseJson(R"("key_id":"\ufeffkiv-2026-01")"));
        // Eleven characters of the id plus the leading mark.
        QCOMPARE(release.keyId.size(), 12);
        QCOMPARE(release.keyId.front(), QChar(0xFEFF));
        QCOMPARE(trustedPublicKeyForKeyId(release.keyId), std::nullopt);
        // The message carries the id as it was read, mark included.
        QCOMPARE(verificationError(release, testKeys),
                 QStringLiteral("Untrusted or unknown release key_id: ") + release.keyId);
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestReleaseManifest)
#include "TestReleaseManifest.moc"
