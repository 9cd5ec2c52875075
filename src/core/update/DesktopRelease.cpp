/*
 * Turns the JSON answer of an update check into plain values and stops with a ReadError at the
 * first key that breaks the rules. DesktopUpdateResult::fromJson reads the decision and hands a
 * "release" object on to DesktopRelease::fromJson. The fields there are looked up through valueAt,
 * which treats a JSON null like an absent key, and the caller decides whether absence is an error.
 * Only types and the range of numbers are checked here; address, digest and signature are judged
 * later, in DesktopUpdaterService::downloadAndInstall.
 */
#include "core/update/DesktopRelease.h"

#include "core/utils/StrictJson.h"

namespace kiv {

namespace {

using strictjson::ReadError;

[[noreturn]] void failAt(const char* key, const char* expected) {
    throw ReadError(QStringLiteral("Expected %1 at \"%2\" of the update answer.")
                        .arg(QLatin1String(expected), QLatin1String(key)));
}

// The pointer leads into object itself, so it is valid only while object lives unchanged.
const Json* valueAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

QString requiredTextAt(const Json& object, const char* key) {
    const Json* value = valueAt(object, key);
    if (!value || !value->is_string())
        failAt(key, "a text");
    return toQString(value->get<std::string>());
}

// Absent or null gives an empty string, but a value of another type still throws, so a number
// under "signature" is not mistaken for a missing signature.
QString optionalText(const Json& object, const char* key) {
    const Json* value = valueAt(object, key);
    if (!value)
        return {};
    if (!value->is_string())
        failAt(key, "a text");
    return toQString(value->get<std::string>());
}

// The integer part of a JSON number.
qint64 wholeNumber(const Json& value, const char* key) {
    if (!value.is_number())
        failAt(key, "a number");
    const std::optional<qint64> whole = wholeNumberOf(value);
    if (!whole)
        failAt(key, "a number in range");
    return *whole;
}

} // namespace

DesktopRelease DesktopRelease::fromJson(const Json& json) {
    if (!json.is_object())
        failAt("release", "an object");
    DesktopRelease release;
    release.id = requiredTextAt(json, "id");
    release.version = requiredTextAt(json, "version");
    release.installerUrl = requiredTextAt(json, "installer_url");
    // downloadAndInstall compares this with the file's digest as text, where case counts: "AB12"
    // has to become "ab12".
    release.checksumSha256 = requiredTextAt(json, "checksum_sha256").toLower();
    release.signature = optionalText(json, "signature");
    release.keyId = optionalText(json, "key_id");
    // The size has no usable default: a missing key or a null fails here instead of leaving
    // sizeBytes at 0. A missing "schema_version", by contrast, keeps the 1 set in the struct.
    const Json* size = valueAt(json, "size_bytes");
    if (!size)
        failAt("size_bytes", "a number");
    release.sizeBytes = wholeNumber(*size, "size_bytes");
    if (const Json* schema = valueAt(json, "schema_version"))
        release.schemaVersion = wholeNumber(*schema, "schema_version");
    // Missing notes stay nullopt while "" is kept as an empty text, so the two can be told apart.
    if (const Json* notes = valueAt(json, "release_notes")) {
        if (!notes->is_string())
            failAt("release_notes", "a text");
        release.releaseNotes = toQString(notes->get<std::string>());
    }
    return release;
}

DesktopUpdateResult DesktopUpdateResult::fromJson(const Json& json) {
    if (!json.is_object())
        failAt("answer", "an object");
    const auto decision = json.find("decision");
    if (decision == json.end() || !decision->is_string())
        failAt("decision", "a text");
    DesktopUpdateResult result;
    result.decision = toQString(decision->get<std::string>());
    const auto release = json.find("release");
    // A "release" that is null, missing or not an object leaves the optional empty without an
    // error. Once it is an object, one bad key in it fails the whole answer, decision included.
    if (release != json.end() && release->is_object())
        result.release = DesktopRelease::fromJson(*release);
    return result;
}

} // namespace kiv
