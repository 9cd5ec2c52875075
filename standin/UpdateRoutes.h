#pragma once

#include "standin/StandInJson.h"

#include <QByteArray>
#include <QString>

namespace kiv::standin {

class StandInServer;

// The desktop-update area: POST "/api/v1/desktop-updates/check", the installer download
// under "/downloads/:file" (and "/mirror/:file", never redirected) and the control endpoint
// POST "/__standin/desktop-updates".
//
// Its settings live in the workspace document under "desktop_updates":
//   "mode"               "none" (no release), "available" or "required"
//   "decision"           the decision text to answer; empty: "none", "available" or
//                        "required" after the mode
//   "release"            id, version, release_notes, schema_version, key_id of the offer
//   "signed_for"         product, platform, architecture and channel written into the
//                        signed manifest (by default the client's own)
//   "release_overrides"  members replacing the offer's before it is signed
//   "tampered"           members replacing the offer's after it is signed
//   "installer_base64"   the installer's bytes
//   "installer_file"     the last path segment of the installer URL
//   "installer_delivery" "whole" (with Content-Length), "chunked" (without) or "paced"
//                        (without, in six pieces 15 ms apart)
//   "installer_redirect" when not empty, the download answers 302 to this address
//   "reports"            every check that carried "install_status", in arrival order
// The release is signed with the server's update signing key; without one a check that
// offers a release answers 500.
void registerUpdateRoutes(StandInServer& server);

// The settings above, created with their defaults on first use.
Json& desktopUpdateSettings(StandInServer& server);

// Offers a release of installer in the given mode; clears overrides, tampering and reports.
void offerDesktopUpdate(StandInServer& server, const QString& mode, const QByteArray& installer,
                        const QString& version = QStringLiteral("1.0.4"));

// The address the installer is served from (before any override).
QString desktopInstallerUrl(const StandInServer& server, const Json& settings);

// The text the release signature covers, built here independently of the client: compact
// JSON in the fixed member order, escaping only the quotation mark, the backslash and
// characters below 0x20.
QByteArray canonicalReleaseManifest(const Json& release, const Json& signedFor);

} // namespace kiv::standin
