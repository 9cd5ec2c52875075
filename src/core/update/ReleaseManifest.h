#pragma once

#include "core/update/DesktopRelease.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace kiv {

// The text a release signature covers, as UTF-8: a compact JSON object of the release and
// this client's product, platform, architecture and channel, in a fixed member order.
QByteArray buildCanonicalManifestV1Json(const DesktopRelease& release);

// The base64 Ed25519 public key this build trusts for keyId; none for an unknown id.
std::optional<QString> trustedPublicKeyForKeyId(const QString& keyId);

using TrustedKeyLookup = std::function<std::optional<QString>(const QString& keyId)>;

// Throws StateError unless the release carries a valid signature by a trusted key.
void verifyReleaseManifest(const DesktopRelease& release,
                           const TrustedKeyLookup& trustedKeys = trustedPublicKeyForKeyId);

} // namespace kiv
