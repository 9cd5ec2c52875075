#include "UpdateTestSupport.h"

#include "../api/HugeAnswer.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/TransportFailure.h"
#include "core/state/ProviderContainer.h"
#include "core/update/DesktopUpdaterService.h"
#include "core/update/InstallationFiles.h"
#include "core/utils/StrictJson.h"
#include "standin/UpdateRoutes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kiv;
using namespace updatetest;
namespace si = kiv::standin;

namespace {

const QString kCheckPath = QStringLiteral("/api/v1/desktop-updates/check");
// File name expected in the temporary directory. It ends in KIV-Setup-1.0.4.msi, the last segment
// of the usual installer URLs in the rows below, with the version also standing in front of it.
const QString kInstallerName = QStringLiteral("orvane-kiv-1.0.4-KIV-Setup-1.0.4.msi");

// A file that cannot be opened yields a marker text instead of an empty array, so a missing file
// cannot pass for an empty one in a comparison.
QByteArray fileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The parent directories are created first, because init() removes the whole application data
// directory, in which the marker file lies.
void writeFileContent(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QString markerPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QLatin1String(pendingUpdateFileName));
}

// With exceptions turned off, malformed text gives a discarded value instead of a throw;
// applyPatch() catches that with its is_object() check.
si::Json parsed(const QByteArray& bytes) {
    return si::Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
}

// JSON values are compared as text so that a failed QCOMPARE prints both sides in full.
QString text(const si::Json& value) {
    return QString::fromStdString(value.dump());
}

} // namespace

class TestDesktopUpdaterService : public QObject {
    Q_OBJECT

    std::unique_ptr<si::StandInServer> m_server;
    std::unique_ptr<state::ProviderContainer> m_container;
    std::unique_ptr<QTemporaryDir> m_temp;
    // Shared with the service, so a test can set the launcher's answers beforehand and read
    // afterwards which paths it was asked about and told to start.
    std::shared_ptr<RecordingLauncher> m_launcher;
    std::shared_ptr<DesktopUpdaterService> m_service;
    QByteArray m_installer;
    int m_exits = 0;

    // Builds a service on the container's clients. The launcher is a parameter so that
    // realRunnerWithoutWindows() can pass null in place of the recording one.
    std::shared_ptr<DesktopUpdaterService>
    makeService(std::shared_ptr<InstallerLauncher> launcher) {
        DesktopUpdaterOptions options;
        options.temporaryDirectory = m_temp->path();
        options.launcher = std::move(launcher);
        // No delay, so the exit callback is counted by the time the tests look at m_exits.
        options.exitDelay = std::chrono::milliseconds(0);
        // Counts instead of quitting, since a real exit would end the test process. The callback
        // captures this, so the service must not outlive the test object.
        options.exitClient = [this] { ++m_exits; };
        return std::make_shared<DesktopUpdaterService>(m_container->read(apiClientProvider),
                                                       m_container->read(transferClientProvider),
                                                       options);
    }

    // Requests the stand-in received for path, in order.
    QList<si::StandInRequest> requestsFor(const QString& path) const {
        QList<si::StandInRequest> found;
        for (const auto& request : m_server->requests()) {
            if (request.path == path)
                found << request;
        }
        return found;
    }
    // Counts both path prefixes, because a redirected download asks /downloads/ first and /mirror/
    // after it.
    int downloadRequests() const {
        int count = 0;
        for (const auto& request : m_server->requests()) {
            if (request.path.startsWith(QLatin1String("/downloads/")) ||
                request.path.startsWith(QLatin1String("/mirror/")))
                ++count;
        }
        return count;
    }
    // Returns a copy, so a value kept by a test does not change when further reports arrive.
    si::Json reports() { return si::desktopUpdateSettings(*m_server)["reports"]; }

    // Asks the server for its present offer, so patches to the settings have to be applied before
    // this call. A missing offer ends the run through qFatal, as QVERIFY cannot be used in a
    // function that returns a value. The call itself posts to kCheckPath, which uses up a
    // single-use fault added for that path.
    DesktopRelease offeredRelease() {
        auto outcome = runTask(m_service->check(QStringLiteral("device-1")));
        if (!outcome.done || outcome.error || !outcome.value->release)
            qFatal("the stand-in offered no release");
        return *outcome.value->release;
    }

    // The settings patch of a row, with {base}, {BASE}, {base127}, {http} and {https}
    // standing for addresses of the running stand-in.
    void applyPatch(QByteArray patch) {
        // The port is known only once the server runs, which is why the rows hold placeholders
        // instead of finished addresses.
        const QByteArray port = QByteArray::number(m_server->port());
        patch.replace("{base}", QByteArray("https://localhost:" + port));
        patch.replace("{BASE}", QByteArray("https://LOCALHOST:" + port));
        patch.replace("{base127}", QByteArray("https://127.0.0.1:" + port));
        patch.replace("{http}", QByteArray("http://localhost:" + port));
        // Unlike the others this stands for the scheme alone, and the row writes its own host
        // after it.
        patch.replace("{https}", "https://");
        const si::Json json = parsed(patch);
        QVERIFY2(json.is_object(), patch.constData());
        // A merge patch changes just the keys it names and goes down into nested objects, so a row
        // overriding one release field leaves the other settings alone.
        si::desktopUpdateSettings(*m_server).merge_patch(json);
    }

private Q_SLOTS:
    // Points the standard locations at test directories, so that the removal in init() and the
    // markers written by the tests do not touch the user's real application data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        // Removes a marker left by the previous case, which would otherwise change what the next
        // one finds.
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        m_server = std::make_unique<si::StandInServer>(standInOptions());
        // Port 0 lets the system pick a free port, so parallel runs do not collide.
        QVERIFY2(m_server->start(0), qPrintable(m_server->errorString()));
        m_container = std::make_unique<state::ProviderContainer>();
        const QUrl base = m_server->baseUrl();
        m_container->overrideWith(apiClientOptionsProvider, [base](state::Ref&) {
            return ApiClientOptions::forService(base);
        });
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temp->isValid());
        m_launcher = std::make_shared<RecordingLauncher>();
        m_service = makeService(m_launcher);
        m_exits = 0;
        // 307,217 bytes, a size the failure rows rely on: it lies between their false sizes of
        // 100,000 and 400,000.
        m_installer = sampleInstaller(300 * 1024 + 17);
        si::offerDesktopUpdate(*m_server, QStringLiteral("available"), m_installer);
    }

    // Takes things down in the reverse order of use: the service before the container whose
    // clients it was given, those before the server, and the temporary directory last.
    void cleanup() {
        m_service.reset();
        m_container.reset();
        m_server.reset();
        m_temp.reset();
    }

    void checkSendsIdentityOfThisClient() {
        si::offerDesktopUpdate(*m_server, QStringLiteral("none"), m_installer);
        auto plain = runTask(m_service->check(QStringLiteral("device-1")));
        QVERIFY(plain.done && !plain.error);
        QCOMPARE(plain.value->decision, QStringLiteral("none"));
        QVERIFY(!plain.value->release);

        auto report = runTask(m_service->check(QStringLiteral("device-1"), QStringLiteral("failed"),
                                               QStringLiteral("Bad state: x \"y\"")));
        QVERIFY(report.done && !report.error);

        const auto sent = requestsFor(kCheckPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].method, QStringLiteral("POST"));
        // Compared byte by byte, so the order of the keys is pinned as well, and so is the absence
        // of the status fields when no status was passed.
        QCOMPARE(sent[0].body,
                 QByteArray("{\"product\":\"kiv_desktop\",\"platform\":\"windows\","
                            "\"architecture\":\"x64\",\"channel\":\"preview\","
                            "\"current_version\":\"1.0.3\",\"device_id\":\"device-1\"}"));
        // The two optional fields come at the end, and quotes inside the error text have to arrive
        // escaped.
        QCOMPARE(
            sent[1].body,
            QByteArray(
                "{\"product\":\"kiv_desktop\",\"platform\":\"windows\","
                "\"architecture\":\"x64\",\"channel\":\"preview\","
                "\"current_version\":\"1.0.3\",\"device_id\":\"device-1\","
                "\"install_status\":\"failed\",\"error_message\":\"Bad state: x \\\"y\\\"\"}"));
        // Nobody is signed in here, so the check has to work without credentials or tenant
        // headers; the next test covers the signed-in case.
        QVERIFY(!sent[0].hasHeader("Authorization"));
        QVERIFY(!sent[0].hasHeader("X-Tenant-Id"));
    }

    void checkCarriesSessionWhenSignedIn() {
        ApiSession session;
        session.accessToken = QStringLiteral("token-1");
        session.userId = QStringLiteral("user-1");
        session.tenantId = QStringLiteral("tenant-1");
        session.storeId = QStringLiteral("store-1");
        session.companyId = QStringLiteral("company-1");
        // The session is set after init() has already built the service, so the headers have to
        // come from the session at the time of the request and not from the time of construction.
        apiSessionProvider.set(*m_container, session);
        auto outcome = runTask(m_service->check(QStringLiteral("device-1")));
        QVERIFY(outcome.done && !outcome.error);
        const auto sent = requestsFor(kCheckPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer token-1"));
        QCOMPARE(sent[0].header("X-Tenant-Id"), QByteArray("tenant-1"));
        QCOMPARE(sent[0].header("X-Store-Id"), QByteArray("store-1"));
    }

    void checkReadsOffer_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("required");
        QTest::newRow("available") << "available" << false;
        QTest::newRow("required") << "required" << true;
    }
    void checkReadsOffer() {
        QFETCH(QString, mode);
        QFETCH(bool, required);
        si::offerDesktopUpdate(*m_server, mode, m_installer);
        auto outcome = runTask(m_service->check(QStringLiteral("device-1")));
        QVERIFY(outcome.done && !outcome.error);
        QCOMPARE(outcome.value->required(), required);
        QVERIFY(outcome.value->release);
        const DesktopRelease& release = *outcome.value->release;
        QCOMPARE(release.version, QStringLiteral("1.0.4"));
        QCOMPARE(release.sizeBytes, qint64(m_installer.size()));
        QCOMPARE(release.checksumSha256,
                 QString::fromLatin1(
                     QCryptographicHash::hash(m_installer, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(release.keyId, QStringLiteral("kiv-2026-01"));
        QVERIFY(!release.signature.isEmpty());
    }

    // The second column tells the two error families apart: true expects TransportFailure, false a
    // strictjson::ReadError. An answer that is no JSON at all counts as transport, while valid
    // JSON of the wrong shape is a read error.
    void checkFailuresPropagate_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("transport");
        QTest::newRow("service unavailable") << 0 << true;
        QTest::newRow("no answer") << 1 << true;
        QTest::newRow("malformed JSON") << 2 << true;
        QTest::newRow("answer without decision") << 3 << false;
        QTest::newRow("release missing its id") << 4 << false;
    }
    void checkFailuresPropagate() {
        QFETCH(int, fault);
        QFETCH(bool, transport);
        switch (fault) {
        case 0:
            m_server->addFault(
                QStringLiteral("POST"), kCheckPath,
                si::StandInFault::status(
                    503, si::errorBody(QStringLiteral("DOWN"), QStringLiteral("Down."))));
            break;
        case 1:
            // Persistent: the network stack sends a request again once after a dropped connection.
            m_server->addFault(QStringLiteral("POST"), kCheckPath,
                               si::StandInFault::drop().persistent());
            break;
        case 2:
            m_server->addFault(QStringLiteral("POST"), kCheckPath,
                               si::StandInFault::malformedJson());
            break;
        case 3:
            m_server->addFault(QStringLiteral("POST"), kCheckPath,
                               si::StandInFault::status(200, si::Json{{"release", nullptr}}));
            break;
        case 4:
            // The row puts a number where the id belongs, and the strict reader has to refuse it
            // instead of converting it.
            applyPatch(R"({"tampered": {"id": 7}})");
            break;
        }
        auto outcome = runTask(m_service->check(QStringLiteral("device-1")));
        QVERIFY(outcome.done);
        QVERIFY(outcome.error);
        bool wasTransport = false;
        // Rethrowing is the way to learn the type behind an exception_ptr. A type other than these
        // two is not caught here, so it fails the test instead of passing as a read error.
        try {
            std::rethrow_exception(outcome.error);
        } catch (const TransportFailure&) {
            wasTransport = true;
        } catch (const strictjson::ReadError&) {
        }
        QCOMPARE(wasTransport, transport);
    }

    // Only a marker naming the running version, 1.0.3, is reported and then removed. White space
    // around it is ignored, so " 1.0.3\r\n" counts as 1.0.3. A marker with another version, or an
    // empty one, stays in place without a report.
    void reportsCompletedInstallation_data() {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("markerStays");
        QTest::newRow("no marker") << QByteArray() << false << false;
        QTest::newRow("this version") << QByteArray("1.0.3") << true << false;
        QTest::newRow("this version with line break") << QByteArray(" 1.0.3\r\n") << true << false;
        QTest::newRow("another version") << QByteArray("1.0.4") << false << true;
        QTest::newRow("empty marker") << QByteArray("") << false << true;
    }
    void reportsCompletedInstallation() {
        QFETCH(QByteArray, marker);
        QFETCH(bool, reported);
        QFETCH(bool, markerStays);
        // The row is told by its tag because its data cannot do it: a null and an empty QByteArray
        // compare equal, yet one row wants no file and the other an empty file.
        if (QTest::currentDataTag() != QByteArray("no marker"))
            writeFileContent(markerPath(), marker);
        auto outcome = runTask(m_service->reportCompletedInstallation(QStringLiteral("device-1")));
        QVERIFY(outcome.done && !outcome.error);
        QCOMPARE(requestsFor(kCheckPath).size(), reported ? 1 : 0);
        if (reported)
            QCOMPARE(text(reports()), text(si::Json::array({{{"device_id", "device-1"},
                                                             {"install_status", "installed"}}})));
        QCOMPARE(QFile::exists(markerPath()), markerStays);
    }

    // The marker may go only after the server has accepted the report. Kept after a 503, it lets a
    // later call report the installation again.
    void failedCompletionReportKeepsMarker() {
        writeFileContent(markerPath(), "1.0.3");
        m_server->addFault(QStringLiteral("POST"), kCheckPath,
                           si::StandInFault::status(503, QByteArray("busy"), "text/plain"));
        auto outcome = runTask(m_service->reportCompletedInstallation(QStringLiteral("device-1")));
        QVERIFY(outcome.done && outcome.error);
        QVERIFY(QFile::exists(markerPath()));
    }

    void installs() {
        // Paced delivery spreads the installer over time, which gives the progress checks at the
        // end several steps to look at.
        applyPatch(R"({"installer_delivery": "paced"})");
        const DesktopRelease release = offeredRelease();
        m_server->clearRequests();
        // Starts at -1, so a start hook that never ran cannot be mistaken for one that saw no
        // reports.
        int reportsAtStart = -1;
        // Runs at the moment the installer is started and so pins the order: the "downloaded"
        // report has been sent, the file is complete and the marker is written before the start.
        // Checking afterwards could not show which came first.
        m_launcher->onStart = [&](const QString& path) {
            reportsAtStart = int(reports().size());
            QCOMPARE(fileContent(path), m_installer);
            QCOMPARE(readPendingUpdateMarker(), std::optional<QString>(QStringLiteral("1.0.4")));
        };
        QList<double> progress;
        auto outcome = runTask(m_service->downloadAndInstall(release, QStringLiteral("device-1"),
                                                             [&](double f) { progress << f; }));
        QVERIFY(outcome.done);
        QVERIFY2(!outcome.error, qPrintable(updateFailureText(outcome.error)));

        const QString path = QDir(m_temp->path()).filePath(kInstallerName);
        // One publisher query and one start, both for the same file, so the file that was checked
        // is the one that runs.
        QCOMPARE(m_launcher->queried, QStringList{path});
        QCOMPARE(m_launcher->started, QStringList{path});
        QCOMPARE(reportsAtStart, 1);
        QCOMPARE(
            text(reports()),
            text(si::Json::array({{{"device_id", "device-1"}, {"install_status", "downloaded"}}})));
        QCOMPARE(fileContent(markerPath()), QByteArray("1.0.4"));
        QCOMPARE(fileContent(path), m_installer);
        QCOMPARE(m_exits, 1);

        // Real progress: several steps, never backwards, ending complete.
        QVERIFY2(progress.size() >= 3, qPrintable(QString::number(progress.size())));
        // Equal neighbours are accepted here, whereas progress() below asks for strictly rising
        // values.
        for (int i = 1; i < progress.size(); ++i)
            QVERIFY(progress[i] >= progress[i - 1]);
        QVERIFY(progress.first() > 0 && progress.first() < 1);
        QCOMPARE(progress.last(), 1.0);
    }

    // Each row alters the offer or the publisher answer. An empty expected text means that the
    // installation goes through. The last column tells whether a download request may be seen:
    // refusals based on the URL, key or signature come before the first request, the others after
    // it.
    void installFailures_data() {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("authenticode");
        QTest::addColumn<QString>("expected"); // empty: installs
        QTest::addColumn<bool>("fetches");
        // The part before the bar is the status that appears in the error text. As the succeeding
        // rows with this value show, an unsigned installer is accepted once the signed manifest
        // and the checksum agree.
        const QString unsigned_ = QStringLiteral("NotSigned|");
        QTest::newRow("http URL")
            << QByteArray(
                   R"({"release_overrides": {"installer_url": "{http}/downloads/KIV-Setup-1.0.4.msi"}})")
            << unsigned_ << "Bad state: Production updates must use HTTPS." << false;
        QTest::newRow("unapproved host")
            << QByteArray(
                   R"({"release_overrides": {"installer_url": "{https}downloads.example.com/KIV.msi"}})")
            << unsigned_
            << "Bad state: Installer host downloads.example.com is not in approved download "
               "allowlist."
            << false;
        // Host names are compared without regard to case, so an upper-case LOCALHOST has to match
        // the approved host.
        QTest::newRow("LOCALHOST")
            << QByteArray(
                   R"({"release_overrides": {"installer_url": "{BASE}/downloads/KIV-Setup-1.0.4.msi"}})")
            << unsigned_ << QString() << true;
        QTest::newRow("loopback address")
            << QByteArray(
                   R"({"release_overrides": {"installer_url": "{base127}/downloads/KIV-Setup-1.0.4.msi"}})")
            << unsigned_ << QString() << true;
        // The host rule applies to redirects as well. The first request goes to the approved host,
        // hence true in the last column, and the target is refused before it is fetched.
        QTest::newRow("redirect to another host")
            << QByteArray(
                   R"({"installer_redirect": "{https}mirror.example.com/KIV-Setup-1.0.4.msi"})")
            << unsigned_
            << "Bad state: Installer host mirror.example.com is not in approved download allowlist."
            << true;
        QTest::newRow("redirect to http")
            << QByteArray(R"({"installer_redirect": "{http}/mirror/KIV-Setup-1.0.4.msi"})")
            << unsigned_ << "Bad state: Production updates must use HTTPS." << true;
        QTest::newRow("redirect to an approved host")
            << QByteArray(R"({"installer_redirect": "{base127}/mirror/KIV-Setup-1.0.4.msi"})")
            << unsigned_ << QString() << true;
        QTest::newRow("unsigned") << QByteArray(R"({"tampered": {"signature": ""}})") << unsigned_
                                  << "Bad state: The update manifest is not signed." << false;
        QTest::newRow("unknown key id")
            << QByteArray(R"({"release": {"key_id": "kiv-2025-09"}})") << unsigned_
            << "Bad state: Untrusted or unknown release key_id: kiv-2025-09" << false;
        QTest::newRow("version changed after signing")
            << QByteArray(R"({"tampered": {"version": "1.0.5"}})") << unsigned_
            << "Bad state: Update manifest signature is invalid." << false;
        QTest::newRow("signed for another channel")
            << QByteArray(R"({"signed_for": {"channel": "stable"}})") << unsigned_
            << "Bad state: Update manifest signature is invalid." << false;
        QTest::newRow("signed for another platform")
            << QByteArray(R"({"signed_for": {"platform": "macos"}})") << unsigned_
            << "Bad state: Update manifest signature is invalid." << false;
        QTest::newRow("signature not base64")
            << QByteArray(R"({"tampered": {"signature": "not base64!"}})") << unsigned_
            << "Bad state: Update signature configuration is malformed." << false;
        // 100,000 is less than the 307,217 bytes delivered, so the download runs into the limit
        // taken from the manifest.
        QTest::newRow("size over the cap")
            << QByteArray(R"({"release_overrides": {"size_bytes": 100000}})") << unsigned_
            << "Bad state: Downloaded installer size exceeded release manifest size limit." << true;
        // 400,000 is more than what arrives, so the limit is not reached and the comparison with
        // the manifest's size has to find the difference.
        QTest::newRow("size mismatch")
            << QByteArray(R"({"release_overrides": {"size_bytes": 400000}})") << unsigned_
            << "Bad state: Downloaded installer size does not match the release manifest." << true;
        // A size of 0 stands for an unknown size, and neither the limit nor the final comparison
        // applies. The checksum still does.
        QTest::newRow("size 0 skips size checks")
            << QByteArray(R"({"release_overrides": {"size_bytes": 0}})") << unsigned_ << QString()
            << true;
        QTest::newRow("checksum mismatch")
            << QByteArray(
                   R"({"release_overrides": {"checksum_sha256": "00000000000000000000000000000000)"
                   R"(00000000000000000000000000000000"}})")
            << unsigned_ << "Bad state: Installer checksum verification failed." << true;
        QTest::newRow("missing installer")
            << QByteArray(
                   R"({"release_overrides": {"installer_url": "{base}/downloads/other.msi"}})")
            << unsigned_ << "No such installer." << true;
        QTest::newRow("valid publisher")
            << QByteArray("{}") << QStringLiteral("Valid|AB12") << QString() << true;
        // NotSigned is let through in the rows above, but a signature that is present and does not
        // fit stops the installation.
        QTest::newRow("hash mismatch") << QByteArray("{}") << QStringLiteral("HashMismatch|AB12")
                                       << "Bad state: Installer publisher verification failed "
                                          "(Authenticode status: HashMismatch)."
                                       << true;
    }
    void installFailures() {
        QFETCH(QByteArray, patch);
        QFETCH(QString, authenticode);
        QFETCH(QString, expected);
        QFETCH(bool, fetches);
        // Has to come before offeredRelease(), since the release handed to downloadAndInstall() is
        // the one the server describes at that moment.
        applyPatch(patch);
        m_launcher->queryOutput = authenticode;
        const DesktopRelease release = offeredRelease();
        // Forgets the check made for the offer, and the next line empties the reports, so that
        // what is counted below belongs to the installation alone.
        m_server->clearRequests();
        si::desktopUpdateSettings(*m_server)["reports"] = si::Json::array();

        auto outcome = runTask(
            m_service->downloadAndInstall(release, QStringLiteral("device-1"), [](double) {}));
        QVERIFY(outcome.done);
        QCOMPARE(downloadRequests() > 0, fetches);
        const QString path = QDir(m_temp->path()).filePath(kInstallerName);
        if (expected.isEmpty()) {
            QVERIFY2(!outcome.error, qPrintable(updateFailureText(outcome.error)));
            QCOMPARE(m_launcher->started.size(), 1);
            // Reads the file from the path the launcher was given instead of kInstallerName, so
            // the check follows whatever name the download got.
            QCOMPARE(fileContent(m_launcher->started.first()), m_installer);
            QCOMPARE(reports().back()["install_status"].get<std::string>(),
                     std::string("downloaded"));
            QCOMPARE(m_exits, 1);
            return;
        }
        QVERIFY(outcome.error);
        QCOMPARE(updateFailureText(outcome.error), expected);
        // A failed installation sends a single report with the same text the user sees, and no
        // "downloaded" report before it.
        QCOMPARE(text(reports()),
                 text(si::Json::array({{{"device_id", "device-1"},
                                        {"install_status", "failed"},
                                        {"error_message", expected.toStdString()}}})));
        QVERIFY(m_launcher->started.isEmpty());
        QVERIFY(!QFile::exists(path));
        // Looks at the whole directory and not just the expected path, so a partial download under
        // another name would be noticed too.
        QCOMPARE(QDir(m_temp->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFile::exists(markerPath()));
        QCOMPARE(m_exits, 0);
    }

    // A download host's refusal of any size: little of it is read, and the failure text shown
    // and reported is cut short.
    void hugeRefusalOfTheDownloadHost_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("404") << 404;
    }
    void hugeRefusalOfTheDownloadHost() {
        QFETCH(int, status);
        const DesktopRelease release = offeredRelease();
        si::desktopUpdateSettings(*m_server)["reports"] = si::Json::array();
        // 200 MiB are on offer, and the check at the end allows less than a quarter, 50 MiB, to be
        // written before the client hangs up.
        constexpr qint64 offered = 200LL * 1024 * 1024;
        // Shared with the route's handler, which the server keeps and which may still be writing
        // after the client has its result.
        auto written = std::make_shared<qint64>(0);
        m_server->route(QStringLiteral("GET"), QStringLiteral("/downloads/:file"),
                        [status, written](const si::StandInRequest&) {
                            return kiv::testing::hugeAnswer(status, offered, written);
                        });

        auto outcome = runTask(
            m_service->downloadAndInstall(release, QStringLiteral("device-1"), [](double) {}));
        QVERIFY(outcome.done);
        QVERIFY(outcome.error);
        const QString text = updateFailureText(outcome.error);
        // The limit includes the ellipsis: the text is exactly maxFailureTextLength characters
        // long, and the last of them is U+2026.
        QCOMPARE(text.size(), maxFailureTextLength);
        QVERIFY(text.startsWith(QStringLiteral("xxxx")));
        QVERIFY(text.endsWith(QChar(0x2026)));
        QCOMPARE(reports().size(), size_t(1));
        QCOMPARE(QString::fromStdString(reports()[0]["error_message"].get<std::string>()), text);
        // The byte count is final only when the server has closed its streams, so this wait has to
        // come before the count is read.
        QTRY_VERIFY(m_server->openStreams().isEmpty());
        QVERIFY2(*written < offered / 4, qPrintable(QString::number(*written)));
        QVERIFY(m_launcher->started.isEmpty());
    }

    void failedDownloadedReportFailsInstallation() {
        const DesktopRelease release = offeredRelease();
        si::desktopUpdateSettings(*m_server)["reports"] = si::Json::array();
        // Added after offeredRelease(), whose check uses the same path and would have used up the
        // fault. It is not persistent, so it hits the "downloaded" report and lets the failure
        // report after it through.
        m_server->addFault(
            QStringLiteral("POST"), kCheckPath,
            si::StandInFault::status(
                503, si::errorBody(QStringLiteral("BUSY"), QStringLiteral("Try later."))));
        auto outcome = runTask(
            m_service->downloadAndInstall(release, QStringLiteral("device-1"), [](double) {}));
        QVERIFY(outcome.done && outcome.error);
        QVERIFY_THROWS_EXCEPTION(TransportFailure, std::rethrow_exception(outcome.error));
        QCOMPARE(updateFailureText(outcome.error), QStringLiteral("Try later."));
        // The refused "downloaded" report never reached the record; the failure report did.
        QCOMPARE(text(reports()), text(si::Json::array({{{"device_id", "device-1"},
                                                         {"install_status", "failed"},
                                                         {"error_message", "Try later."}}})));
        // The report comes before the marker and the start, so when it is refused neither of them
        // may happen.
        QVERIFY(m_launcher->started.isEmpty());
        QVERIFY(!QFile::exists(markerPath()));
    }

    void failedFailureReportIsIgnored() {
        applyPatch(
            R"({"release_overrides": {"installer_url": "{https}downloads.example.com/KIV.msi"}})");
        const DesktopRelease release = offeredRelease();
        // Persistent, so that the failure report cannot get through on a repeated attempt either.
        m_server->addFault(QStringLiteral("POST"), kCheckPath,
                           si::StandInFault::drop().persistent());
        auto outcome = runTask(
            m_service->downloadAndInstall(release, QStringLiteral("device-1"), [](double) {}));
        QVERIFY(outcome.done && outcome.error);
        // The first error has to survive: the lost connection of the report must not replace the
        // reason why the installation failed.
        QCOMPARE(
            updateFailureText(outcome.error),
            QStringLiteral("Bad state: Installer host downloads.example.com is not in approved "
                           "download allowlist."));
    }

    void installerThatDoesNotStart() {
        m_launcher->failStart = true;
        const DesktopRelease release = offeredRelease();
        si::desktopUpdateSettings(*m_server)["reports"] = si::Json::array();
        auto outcome = runTask(
            m_service->downloadAndInstall(release, QStringLiteral("device-1"), [](double) {}));
        QVERIFY(outcome.done && outcome.error);
        QCOMPARE(updateFailureText(outcome.error),
                 QStringLiteral("Bad state: The Windows Installer could not be started."));
        const si::Json sent = reports();
        // The failure comes after the successful download was reported, so both reports are on
        // record, in that order.
        QCOMPARE(sent.size(), size_t(2));
        QCOMPARE(sent[0]["install_status"].get<std::string>(), std::string("downloaded"));
        QCOMPARE(sent[1]["install_status"].get<std::string>(), std::string("failed"));
        QVERIFY(!QFile::exists(QDir(m_temp->path()).filePath(kInstallerName)));
        QCOMPARE(m_exits, 0);
    }

    // On this machine the real runner has no PowerShell to ask: the publisher check fails.
    void realRunnerWithoutWindows() {
#ifdef Q_OS_WIN
        QSKIP("Windows has the real processes.");
#else
        auto service = makeService(nullptr);
        // The offer is fetched through m_service, while the installation below runs on the service
        // with the real runner. A release is plain data and can be passed between the two.
        const DesktopRelease release = offeredRelease();
        si::desktopUpdateSettings(*m_server)["reports"] = si::Json::array();
        auto outcome = runTask(
            service->downloadAndInstall(release, QStringLiteral("device-1"), [](double) {}));
        QVERIFY(outcome.done && outcome.error);
        // The status in the brackets is empty because there was no answer to take one from. An
        // empty status has to stop the installation and must not be treated like NotSigned.
        const QString expected = QStringLiteral(
            "Bad state: Installer publisher verification failed (Authenticode status: ).");
        QCOMPARE(updateFailureText(outcome.error), expected);
        QCOMPARE(reports().back()["error_message"].get<std::string>(), expected.toStdString());
        QVERIFY(!QFile::exists(QDir(m_temp->path()).filePath(kInstallerName)));
        QCOMPARE(m_exits, 0);
#endif
    }

    // Progress needs a total, either the length announced by the response or the size in the
    // manifest. With one of them the values rise to 1.0; with neither they stay at 0.0. Paced rows
    // expect at least three events, whole ones at least one.
    void progress_data() {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<int>("minimumEvents");
        QTest::addColumn<bool>("advances");
        QTest::newRow("announced length")
            << QByteArray(R"({"installer_delivery": "whole"})") << 1 << true;
        QTest::newRow("announced length, no manifest size")
            << QByteArray(
                   R"({"installer_delivery": "whole", "release_overrides": {"size_bytes": 0}})")
            << 1 << true;
        QTest::newRow("manifest size only")
            << QByteArray(R"({"installer_delivery": "paced"})") << 3 << true;
        QTest::newRow("neither")
            << QByteArray(
                   R"({"installer_delivery": "paced", "release_overrides": {"size_bytes": 0}})")
            << 3 << false;
    }
    void progress() {
        QFETCH(QByteArray, patch);
        QFETCH(int, minimumEvents);
        QFETCH(bool, advances);
        applyPatch(patch);
        const DesktopRelease release = offeredRelease();
        QList<double> progress;
        auto outcome = runTask(m_service->downloadAndInstall(release, QStringLiteral("device-1"),
                                                             [&](double f) { progress << f; }));
        QVERIFY(outcome.done);
        QVERIFY2(!outcome.error, qPrintable(updateFailureText(outcome.error)));
        QVERIFY2(progress.size() >= minimumEvents, qPrintable(QString::number(progress.size())));
        if (advances) {
            // Strictly rising: a repeated value would mean an event that carries no news.
            for (int i = 1; i < progress.size(); ++i)
                QVERIFY(progress[i] > progress[i - 1]);
            QCOMPARE(progress.last(), 1.0);
        } else {
            // Compares with a list of the same length filled with 0.0, so each event has to be
            // zero while their number stays open.
            QCOMPARE(progress, QList<double>(progress.size(), 0.0));
        }
    }

    void replacesWhateverLiesAtInstallerPath() {
        const QString path = QDir(m_temp->path()).filePath(kInstallerName);
        // 614,400 bytes, about twice the installer. Writing over the old file without cutting it
        // off would leave its tail behind and fail the comparison below.
        writeFileContent(path, QByteArray(600 * 1024, 'x'));
        const DesktopRelease release = offeredRelease();
        auto outcome = runTask(
            m_service->downloadAndInstall(release, QStringLiteral("device-1"), [](double) {}));
        QVERIFY(outcome.done);
        QVERIFY2(!outcome.error, qPrintable(updateFailureText(outcome.error)));
        QCOMPARE(fileContent(path), m_installer);
    }
};

// No widgets are used, so the application object is created without a GUI; it still supplies the
// event loop that the network requests and timers need.
QTEST_GUILESS_MAIN(TestDesktopUpdaterService)
#include "TestDesktopUpdaterService.moc"
