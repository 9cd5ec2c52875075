/*
 * Talks to the update service and carries an offered release through to a started installer.
 * downloadAndInstall checks address and manifest, fetches the file, checks size, digest and
 * publisher, reports "downloaded", leaves a marker on disk, starts the installer and ends the
 * client. After the restart, reportCompletedInstallation compares that marker with the running
 * version and reports "installed". The reports go through check, which is also the plain query for
 * a new release. The methods are coroutines that hold a shared_ptr to the service, so the object
 * must be owned by one.
 */
#include "core/update/DesktopUpdaterService.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"
#include "core/config/AppConfig.h"
#include "core/update/InstallationFiles.h"
#include "core/update/InstallerPolicy.h"
#include "core/update/UpdateCrypto.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kiv {

namespace {

// The counter in download starts at 0, so five redirects are followed with at most six requests; a
// sixth redirect is rethrown as the failure it arrived as.
constexpr int kMaxRedirects = 5;
// An installer of 200 MB comes down in 27 minutes over a 1 Mbit/s line; a trickle still ends.
constexpr std::chrono::milliseconds kDownloadDeadline{30 * 60 * 1000};

const QString kCheckPath = QStringLiteral("/api/v1/desktop-updates/check");

std::optional<QUrl> redirectTarget(const TransportFailure& failure, const QUrl& from) {
    const auto status = failure.statusCode();
    if (!status || !failure.response() ||
        !(*status == 301 || *status == 302 || *status == 303 || *status == 307 || *status == 308))
        return std::nullopt;
    const QByteArray location = failure.response()->header("Location");
    if (location.isEmpty())
        return std::nullopt;
    return from.resolved(QUrl::fromEncoded(location));
}

// -1 stands for an unknown length: no such header, or a value such as "12x" that does not parse.
// The first matching header decides.
qint64 announcedLength(const HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 length = value.trimmed().toLongLong(&ok);
            return ok ? length : -1;
        }
    }
    return -1;
}

} // namespace

// Empty or null options get their defaults here, so the other methods can call launcher and
// exitClient without a null check. An empty temporaryDirectory is resolved later, in
// downloadAndInstall.
DesktopUpdaterService::DesktopUpdaterService(std::shared_ptr<ApiClient> api,
                                             std::shared_ptr<ApiClient> downloads,
                                             DesktopUpdaterOptions options)
    : m_api(std::move(api))
    , m_downloads(std::move(downloads))
    , m_options(std::move(options)) {
    if (m_options.approvedHosts.isEmpty())
        m_options.approvedHosts = approvedInstallerHosts();
    if (m_options.expectedThumbprint.isEmpty())
        m_options.expectedThumbprint = expectedPublisherThumbprint();
    if (!m_options.launcher)
        m_options.launcher = std::make_shared<WindowsInstallerLauncher>();
    if (!m_options.exitClient)
        m_options.exitClient = [] { QCoreApplication::exit(0); };
}

QCoro::Task<DesktopUpdateResult> DesktopUpdaterService::check(QString installationId,
                                                              std::optional<QString> status,
                                                              std::optional<QString> error) {
    // The coroutine may be suspended when the last outside owner lets go; this reference keeps the
    // members valid until it ends. The parameters are taken by value for the same reason.
    auto keepAlive = shared_from_this();
    Json body;
    body["product"] = toStd(appconstants::productKey);
    body["platform"] = toStd(appconstants::platform);
    body["architecture"] = toStd(appconstants::architecture);
    body["channel"] = toStd(appconstants::updateChannel);
    body["current_version"] = toStd(appconstants::clientVersion);
    body["device_id"] = toStd(installationId);
    if (status)
        body["install_status"] = toStd(*status);
    if (error)
        body["error_message"] = toStd(*error);
    // Tasks are made before they are awaited: GCC 12 destroys some temporaries of a
    // co_await expression twice.
    auto request = m_api->post(kCheckPath, std::move(body));
    const ApiResponse response = co_await std::move(request);
    co_return DesktopUpdateResult::fromJson(response.body);
}

// The order of the steps matters: nothing is requested before address and manifest have passed,
// and nothing is started before size, digest and publisher have. Any exception on the way skips
// the remaining steps and ends in the failure branch, so exitClient is reached only after the
// installer was started.
QCoro::Task<> DesktopUpdaterService::downloadAndInstall(DesktopRelease release,
                                                        QString installationId,
                                                        std::function<void(double)> onProgress) {
    auto keepAlive = shared_from_this();
    std::optional<QString> installerPath;
    // co_await is not allowed inside a catch handler, so the exception is kept here and reported
    // after the try block.
    std::exception_ptr failure;
    try {
        const QString temporaryDirectory = m_options.temporaryDirectory.isEmpty()
                                               ? QDir::tempPath()
                                               : m_options.temporaryDirectory;
        const QUrl url(release.installerUrl);
        requireApprovedInstallerUrl(url, m_options.approvedHosts);
        // Has to come before the download, because the size and checksum used below as the measure
        // for the file are taken from this manifest.
        verifyReleaseManifest(release, m_options.trustedKeys);
        installerPath = QDir(temporaryDirectory).filePath(installerFileName(release));

        co_await download(url, *installerPath, release.sizeBytes, onProgress);

        // download stops only a file that grows too long. A connection that ends early, say after
        // 900 of 1000 bytes, is noticed here.
        if (release.sizeBytes > 0 && QFileInfo(*installerPath).size() != release.sizeBytes)
            throw StateError(
                QStringLiteral("Downloaded installer size does not match the release manifest."));
        const std::optional<QString> digest = sha256HexOfFile(*installerPath);
        if (!digest || *digest != release.checksumSha256.toLower())
            throw StateError(QStringLiteral("Installer checksum verification failed."));
        co_await verifyWindowsPublisher(*installerPath);

        // A failure of this report counts as a failure of the installation: the file is deleted
        // and the installer is not started.
        auto downloaded = check(installationId, QStringLiteral("downloaded"));
        co_await std::move(downloaded);
        // Written before the start, since this client is about to end and the new version needs
        // the marker to report itself. If the start fails the marker stays, but
        // reportCompletedInstallation ignores it as long as it names a version other than the
        // running one.
        writePendingUpdateMarker(release.version);
        m_options.launcher->startInstaller(*installerPath);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        try {
            auto report =
                check(installationId, QStringLiteral("failed"), updateFailureText(failure));
            co_await std::move(report);
        } catch (...) {
            // The installation failed either way; the caller hears about that failure.
        }
        // installerPath is set only after the manifest has passed, so an earlier failure leaves
        // nothing to delete. A partly written download is removed here too, as download does not
        // clean up after itself.
        if (installerPath && QFile::exists(*installerPath))
            QFile::remove(*installerPath);
        std::rethrow_exception(failure);
    }

    // A moment for the installer to come up before this client gives way to it.
    co_await QCoro::sleepFor(m_options.exitDelay);
    m_options.exitClient();
}

// Opens the stream, following redirects, and then writes it to path chunk by chunk. Returning
// normally means that the stream ended and was written, not that the content is right; the caller
// checks that.
QCoro::Task<> DesktopUpdaterService::download(QUrl url, QString path, qint64 sizeBytes,
                                              std::function<void(double)> onProgress) {
    auto keepAlive = shared_from_this();
    std::unique_ptr<ApiStream> stream;
    for (int redirects = 0;; ++redirects) {
        std::optional<QUrl> next;
        try {
            auto opening =
                m_downloads->openStream("GET", url.toString(QUrl::FullyEncoded), std::nullopt,
                                        RequestOptions().withDeadline(kDownloadDeadline));
            stream = co_await std::move(opening);
        } catch (const TransportFailure& failure) {
            next = redirectTarget(failure, url);
            // The bare throw passes on the original TransportFailure, so the caller sees the real
            // status even when it was a redirect too many.
            if (!next || redirects == kMaxRedirects)
                throw;
        }
        if (stream)
            break;
        // Each hop has to pass the same rules as the address in the manifest.
        requireApprovedInstallerUrl(*next, m_options.approvedHosts);
        url = *next;
    }

    // Never reuse what may already lie at this path.
    QFile::remove(path);
    QFile file(path);
    // NewOnly makes the open fail if the old file could not be removed or another one has appeared
    // at the path since.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw StateError(QStringLiteral("Cannot create the installer file: ") + file.errorString());

    const qint64 total = announcedLength(stream->headers());
    qint64 received = 0;
    while (const std::optional<QByteArray> chunk = co_await stream->nextChunk()) {
        received += chunk->size();
        // Tested before the write, so the excess never reaches the disk: with sizeBytes 1000 and
        // 900 received, a chunk of 200 makes 1100 and throws.
        if (sizeBytes > 0 && received > sizeBytes)
            throw StateError(
                QStringLiteral("Downloaded installer size exceeded release manifest size limit."));
        if (file.write(*chunk) != chunk->size())
            throw StateError(QStringLiteral("Cannot write the installer file: ") +
                             file.errorString());
        if (onProgress) {
            // The announced length is preferred and serves only the progress display: 50 of 200
            // bytes gives 0.25. Without it the manifest's size is used, and with neither the
            // progress stays at 0.
            if (total >= 1)
                onProgress(double(received) / double(total));
            else if (sizeBytes >= 1)
                onProgress(double(received) / double(sizeBytes));
            else
                onProgress(0);
        }
    }
    // Writes are buffered, so a full disk may show only here; close() returns no result that would
    // tell.
    if (!file.flush())
        throw StateError(QStringLiteral("Cannot write the installer file: ") + file.errorString());
    file.close();
}

// Empty output, as from a query that could not run, is passed on unchanged;
// requireTrustedPublisher alone decides by throwing or returning.
QCoro::Task<> DesktopUpdaterService::verifyWindowsPublisher(QString installerPath) {
    auto keepAlive = shared_from_this();
    const QString output = co_await m_options.launcher->queryAuthenticodeSignature(installerPath);
    requireTrustedPublisher(output, m_options.expectedThumbprint);
}

QCoro::Task<> DesktopUpdaterService::reportCompletedInstallation(QString installationId) {
    auto keepAlive = shared_from_this();
    const std::optional<QString> pending = readPendingUpdateMarker();
    // A marker for "2.1.0" while "2.0.0" is still running means the new version is not in place
    // yet, so the marker is left for a later start.
    if (!pending || *pending != appconstants::clientVersion)
        co_return;
    auto report = check(installationId, QStringLiteral("installed"));
    co_await std::move(report);
    // Removed only after the service has answered. If the report throws, the marker survives and
    // the next call tries again.
    removePendingUpdateMarker();
}

namespace {

// Handlers are tried in order, so the specific types stand before std::exception. failure must not
// be null, which updateFailureText makes sure of.
QString fullFailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const StateError& error) {
        return QStringLiteral("Bad state: ") + error.message();
    } catch (const TransportFailure& transport) {
        return ApiException::fromHttpError(transport).message;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

QString updateFailureText(const std::exception_ptr& failure) {
    if (!failure)
        return {};
    QString text = fullFailureText(failure);
    if (text.size() > maxFailureTextLength) {
        // One place is kept for the ellipsis: 299 characters and "…" make 300. If the 299th is the
        // first half of a pair, the cut moves to 298 and the result has 299.
        qsizetype cut = maxFailureTextLength - 1;
        // Never between the two halves of a character outside the basic plane.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text = text.left(cut) + QChar(0x2026);
    }
    return text;
}

} // namespace kiv
