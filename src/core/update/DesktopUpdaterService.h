#pragma once

#include "core/api/ApiClientProvider.h"
#include "core/state/Providers.h"
#include "core/update/DesktopRelease.h"
#include "core/update/InstallerLauncher.h"
#include "core/update/ReleaseManifest.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kiv {

class ApiClient;

struct DesktopUpdaterOptions {
    TrustedKeyLookup trustedKeys = trustedPublicKeyForKeyId;
    QStringList approvedHosts;                   // empty: approvedInstallerHosts()
    QString expectedThumbprint;                  // empty: this build's expected publisher, if any
    QString temporaryDirectory;                  // empty: the system's temporary directory
    std::shared_ptr<InstallerLauncher> launcher; // null: WindowsInstallerLauncher
    std::chrono::milliseconds exitDelay{500};
    std::function<void()> exitClient; // null: ends the application with exit code 0
};

// Keeps the installed client current: asks the update service for a newer release, checks
// its signed manifest, downloads and checks the installer, starts it and ends the client.
class DesktopUpdaterService : public std::enable_shared_from_this<DesktopUpdaterService> {
public:
    // api: the shared service client; downloads: a client without session headers.
    DesktopUpdaterService(std::shared_ptr<ApiClient> api, std::shared_ptr<ApiClient> downloads,
                          DesktopUpdaterOptions options = {});

    // POST "/api/v1/desktop-updates/check". status is "downloaded", "failed" or "installed"
    // when reporting an installation. Transport failures and malformed answers propagate.
    QCoro::Task<DesktopUpdateResult> check(QString installationId,
                                           std::optional<QString> status = std::nullopt,
                                           std::optional<QString> error = std::nullopt);

    // Downloads, checks and starts the installer, then ends the client. A failure is reported
    // to the service (status "failed") and then rethrown unchanged; the installer is deleted.
    // onProgress gets the downloaded fraction.
    QCoro::Task<> downloadAndInstall(DesktopRelease release, QString installationId,
                                     std::function<void(double)> onProgress);

    // Tells the service once that the pending installation of this version has completed.
    QCoro::Task<> reportCompletedInstallation(QString installationId);

private:
    QCoro::Task<> download(QUrl url, QString path, qint64 sizeBytes,
                           std::function<void(double)> onProgress);
    QCoro::Task<> verifyWindowsPublisher(QString installerPath);

    std::shared_ptr<ApiClient> m_api;
    std::shared_ptr<ApiClient> m_downloads;
    DesktopUpdaterOptions m_options;
};

// The text of a failure as the update dialog shows it and the failure report carries it:
// "Bad state: " and the message for a StateError; empty for no failure. A text longer than
// maxFailureTextLength characters (a host's whole error page, say) is cut there, ending in "…".
QString updateFailureText(const std::exception_ptr& failure);
inline constexpr qsizetype maxFailureTextLength = 300;

inline const state::Provider<std::shared_ptr<DesktopUpdaterService>> desktopUpdaterProvider{
    "desktopUpdater", [](state::Ref& ref) {
        return std::make_shared<DesktopUpdaterService>(ref.read(apiClientProvider),
                                                       ref.read(transferClientProvider));
    }};

} // namespace kiv
