/*
 * Rebuilds the exact bytes a release signature covers and checks the signature against a key
 * looked up by the release's key id. The lookup is passed in, with this build's own key as the
 * default. Verification either returns or throws StateError, with separate messages for an
 * unsigned release, an unknown key, malformed data and a signature that does not match.
 */
#include "core/update/ReleaseManifest.h"

#include "core/config/AppConfig.h"
#include "core/update/UpdateCrypto.h"

namespace kiv {

namespace {

std::optional<QByteArray> decodeBase64(const QString& text) {
    // Latin-1 turns foreign characters into '?', which the strict decoder refuses.
    auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace

QByteArray buildCanonicalManifestV1Json(const DesktopRelease& release) {
    // ordered_json keeps insertion order; its compact dump escapes exactly the quotation
    // mark, the backslash and characters below 0x20 (as \b \t \n \f \r or \u00xx).
    Json manifest;
    // Member names, their order and the value formats are all part of the signed text; changing
    // one makes signatures over the present form fail.
    manifest["schema_version"] = release.schemaVersion;
    manifest["key_id"] = toStd(release.keyId);
    manifest["id"] = toStd(release.id);
    // These values come from the client's constants, not from the release, so a signature made for
    // another product, platform, architecture or channel does not verify here.
    manifest["product"] = toStd(appconstants::productKey);
    manifest["platform"] = toStd(appconstants::platform);
    manifest["architecture"] = toStd(appconstants::architecture);
    manifest["channel"] = toStd(appconstants::updateChannel);
    manifest["version"] = toStd(release.version);
    manifest["installer_url"] = toStd(release.installerUrl);
    // Lower case gives the same bytes whichever case the release spells its checksum in.
    manifest["checksum_sha256"] = toStd(release.checksumSha256.toLower());
    manifest["size_bytes"] = release.sizeBytes;
    return toJsonBytes(manifest);
}

std::optional<QString> trustedPublicKeyForKeyId(const QString& keyId) {
    if (keyId == appconstants::updateKeyId)
        return BuildSettings::compiledIn().desktopUpdatePublicKey;
    return std::nullopt;
}

void verifyReleaseManifest(const DesktopRelease& release, const TrustedKeyLookup& trustedKeys) {
    if (release.signature.isEmpty() || release.keyId.isEmpty())
        throw StateError(QStringLiteral("The update manifest is not signed."));
    const std::optional<QString> trustedKey = trustedKeys(release.keyId);
    if (!trustedKey)
        throw StateError(QStringLiteral("Untrusted or unknown release key_id: ") + release.keyId);
    const QByteArray message = buildCanonicalManifestV1Json(release);
    const auto signature = decodeBase64(release.signature);
    const auto publicKey = decodeBase64(*trustedKey);
    if (!signature || !publicKey)
        throw StateError(QStringLiteral("Update signature configuration is malformed."));
    switch (verifyEd25519(*publicKey, message, *signature)) {
    case SignatureCheck::Valid:
        return;
    // Also the outcome when the cryptography library cannot be loaded, so this message need not
    // mean a bad key.
    case SignatureCheck::UnusableKey:
        throw StateError(QStringLiteral("Update signature configuration is malformed."));
    case SignatureCheck::Invalid:
        break;
    }
    throw StateError(QStringLiteral("Update manifest signature is invalid."));
}

} // namespace kiv
