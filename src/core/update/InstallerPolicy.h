#pragma once

#include "core/update/DesktopRelease.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace kiv {

// The hosts installers may come from: this build's download host (when it has one),
// "localhost" and "127.0.0.1".
QStringList approvedInstallerHosts();
// The publisher thumbprint an installer's Authenticode signature must carry; empty: any.
QString expectedPublisherThumbprint();

// Throws StateError unless url is https on one of approvedHosts (compared in lower case).
void requireApprovedInstallerUrl(const QUrl& url, const QStringList& approvedHosts);

// "orvane-kiv-<version>-<last path segment of the URL>" ("installer" when that segment is
// empty), reduced to a plain file name: no separators, nothing a file system would read
// differently.
QString installerFileName(const DesktopRelease& release);

// Judges the output of the Authenticode query ("<status>|<thumbprint>"); throws StateError
// unless the status is "Valid" (with the expected thumbprint, when there is one) or
// "NotSigned".
void requireTrustedPublisher(const QString& queryOutput, const QString& expectedThumbprint);

} // namespace kiv
