/*
 * Pins the rules an update installer must pass before it is run: where it may be downloaded from,
 * what its local file is called, and which signature results are accepted. It then checks the
 * command lines that query the signature and start the installation. Most tests are tables whose
 * expected text is an error message, with an empty text meaning acceptance. The last tests run the
 * launcher itself on systems other than Windows, first with no usable programs and then with a
 * shell script in PowerShell's place, waiting on the event loop for each coroutine to finish.
 */
#include "core/config/AppConfig.h"
#include "core/update/InstallerLauncher.h"
#include "core/update/InstallerPolicy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kiv;

namespace {

// Turns a throwing check into a comparable value: the message of a StateError, or an empty string
// when the step succeeds. Other exception types pass through and fail the test.
QString failureOf(const std::function<void()>& step) {
    try {
        step();
        return {};
    } catch (const StateError& error) {
        return error.message();
    }
}

// Handed to the check explicitly, so the host rows don't depend on which hosts the build approves.
const QStringList kApproved{QStringLiteral("downloads.kiv.test"), QStringLiteral("localhost"),
                            QStringLiteral("127.0.0.1")};

} // namespace

class TestInstallerPolicy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostRule_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("approved host") << "https://downloads.kiv.test/KIV.msi" << QString();
        QTest::newRow("localhost with port") << "https://localhost:8443/dl/KIV.msi" << QString();
        // QUrl lowers the case of the host while parsing, so this has to match the lower-case list
        // entry.
        QTest::newRow("localhost in capitals") << "https://LOCALHOST:8443/dl/KIV.msi" << QString();
        QTest::newRow("approved host in capitals")
            << "https://Downloads.KIV.test/KIV.msi" << QString();
        QTest::newRow("loopback address") << "https://127.0.0.1:9000/KIV.msi" << QString();
        QTest::newRow("http") << "http://downloads.kiv.test/KIV.msi"
                              << "Production updates must use HTTPS.";
        // The host is approved here, so this row shows that the loopback names get no exemption
        // from HTTPS.
        QTest::newRow("http to localhost") << "http://localhost/KIV.msi"
                                           << "Production updates must use HTTPS.";
        QTest::newRow("file URL") << "file:///C:/KIV.msi"
                                  << "Production updates must use HTTPS.";
        // Without a scheme QUrl reads the whole text as a relative path, so the scheme is empty
        // and the HTTPS rule refuses it before the host is considered.
        QTest::newRow("no scheme") << "downloads.kiv.test/KIV.msi"
                                   << "Production updates must use HTTPS.";
        QTest::newRow("other host")
            << "https://mirror.example.com/KIV.msi"
            << "Installer host mirror.example.com is not in approved download allowlist.";
        // Hosts are compared whole. A prefix match would accept this one, because it begins with
        // an approved name.
        QTest::newRow("approved name as subdomain")
            << "https://downloads.kiv.test.example.com/KIV.msi"
            << "Installer host downloads.kiv.test.example.com is not in approved download "
               "allowlist.";
        // Loopback approval covers the listed address, not the whole 127.x range.
        QTest::newRow("other loopback address")
            << "https://127.0.0.2/KIV.msi"
            << "Installer host 127.0.0.2 is not in approved download allowlist.";
        // Everything before the @ is a user name, so the host under test is evil.example and not
        // localhost.
        QTest::newRow("user info before an approved name")
            << "https://localhost@evil.example/KIV.msi"
            << "Installer host evil.example is not in approved download allowlist.";
        // The two spaces in the expected message are where the empty host name was inserted.
        QTest::newRow("no host") << "https:///KIV.msi"
                                 << "Installer host  is not in approved download allowlist.";
    }
    void hostRule() {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(failureOf([&] { requireApprovedInstallerUrl(QUrl(url), kApproved); }), expected);
    }

    void buildApprovesLoopbackAlways() {
        const QStringList hosts = approvedInstallerHosts();
        QVERIFY(hosts.contains(QStringLiteral("localhost")));
        QVERIFY(hosts.contains(QStringLiteral("127.0.0.1")));
        QVERIFY(!hosts.contains(QString()));
    }

    // Names follow the pattern orvane-kiv-<version>-<last path segment>, with "installer" taking
    // the segment's place when the path has none.
    void installerFileName_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last segment") << "1.0.4"
                                      << "https://localhost/dl/KIV-Setup.msi"
                                      << "orvane-kiv-1.0.4-KIV-Setup.msi";
        QTest::newRow("query ignored") << "1.0.4"
                                       << "https://localhost/dl/KIV.msi?sig=abc"
                                       << "orvane-kiv-1.0.4-KIV.msi";
        QTest::newRow("trailing slash") << "1.0.4"
                                        << "https://localhost/dl/"
                                        << "orvane-kiv-1.0.4-installer";
        QTest::newRow("no path") << "1.0.4"
                                 << "https://localhost"
                                 << "orvane-kiv-1.0.4-installer";
        // The segment is cut from the still-encoded path and decoded afterwards:
        // "..%2F..%2Fevil.msi" becomes "../../evil.msi", and each slash then turns into an
        // underscore. The dots may stay, since without separators they no longer climb
        // directories.
        QTest::newRow("encoded separator in segment") << "1.0.4"
                                                      << "https://localhost/dl/..%2F..%2Fevil.msi"
                                                      << "orvane-kiv-1.0.4-.._.._evil.msi";
        QTest::newRow("encoded backslash") << "1.0.4"
                                           << "https://localhost/dl/a%5Cb.msi"
                                           << "orvane-kiv-1.0.4-a_b.msi";
        // The version text gets the same replacement as the segment, because it too ends up in a
        // file name.
        QTest::newRow("separators in version") << "../../Windows/1"
                                               << "https://localhost/KIV.msi"
                                               << "orvane-kiv-.._.._Windows_1-KIV.msi";
        // Each forbidden character becomes its own underscore. "C:\x" gives "C__x", and the
        // segment decodes to a<b>|?*".msi, where the five characters after b give five
        // underscores.
        QTest::newRow("drive and device characters") << "C:\\x"
                                                     << "https://localhost/a%3Cb%3E%7C%3F%2A%22.msi"
                                                     << "orvane-kiv-C__x-a_b_____.msi";
        QTest::newRow("control character") << "1\n0"
                                           << "https://localhost/KIV.msi"
                                           << "orvane-kiv-1_0-KIV.msi";
        QTest::newRow("spaces and non-ASCII kept") << "1.0 β"
                                                   << "https://localhost/KIV%20Setup.msi"
                                                   << "orvane-kiv-1.0 β-KIV Setup.msi";
    }
    void installerFileName() {
        QFETCH(QString, version);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        DesktopRelease release;
        release.version = version;
        release.installerUrl = url;
        // The namespace is required: inside this class the plain name would find the test method,
        // which takes no argument.
        const QString name = kiv::installerFileName(release);
        QCOMPARE(name, expected);
        QVERIFY(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
    }

    // Output has the form status|thumbprint. The status must be Valid or NotSigned in these rows
    // to pass, and the thumbprint matters only when one is expected.
    void publisher_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("expectedThumbprint");
        QTest::addColumn<QString>("expected");
        // An empty expected thumbprint means that no particular signer is demanded.
        const QString any;
        QTest::newRow("valid") << "Valid|AB12CD\r\n" << any << QString();
        QTest::newRow("not signed") << "NotSigned|\r\n" << any << QString();
        QTest::newRow("not signed without separator") << "NotSigned" << any << QString();
        // White space is dropped and case ignored before comparing, so " ab 12\tcd " equals
        // "AB12CD". The next row shows the expected value being loosened in the same way.
        QTest::newRow("valid with expected thumbprint") << "  Valid | ab 12\tcd \n"
                                                        << "AB12CD" << QString();
        QTest::newRow("expected thumbprint written loosely") << "Valid|AB12CD"
                                                             << " ab12 cd" << QString();
        QTest::newRow("other thumbprint")
            << "Valid|FFFF"
            << "AB12CD"
            << "Installer signature thumbprint does not match expected publisher.";
        // Once a thumbprint is expected, a Valid status alone is not enough; a missing one counts
        // as a mismatch.
        QTest::newRow("no thumbprint")
            << "Valid"
            << "AB12CD"
            << "Installer signature thumbprint does not match expected publisher.";
        QTest::newRow("hash mismatch")
            << "HashMismatch|AB12CD" << any
            << "Installer publisher verification failed (Authenticode status: HashMismatch).";
        QTest::newRow("not trusted")
            << "NotTrusted|AB12CD" << any
            << "Installer publisher verification failed (Authenticode status: NotTrusted).";
        // Unlike thumbprints, the status word is compared with its case.
        QTest::newRow("status in other case")
            << "valid|AB12CD" << any
            << "Installer publisher verification failed (Authenticode status: valid).";
        // Empty output is what a query that could not run delivers, so it must be refused and not
        // be taken for an unsigned file.
        QTest::newRow("no output")
            << "" << any << "Installer publisher verification failed (Authenticode status: ).";
        QTest::newRow("only a separator")
            << "|AB" << any << "Installer publisher verification failed (Authenticode status: ).";
    }
    void publisher() {
        QFETCH(QString, output);
        QFETCH(QString, expectedThumbprint);
        QFETCH(QString, expected);
        QCOMPARE(failureOf([&] { requireTrustedPublisher(output, expectedThumbprint); }), expected);
    }

    void signatureQueryTakesPathAsData() {
        // The quote, the semicolon and the $(x) would each change the meaning of a PowerShell
        // script if the path were pasted into it.
        const QString path =
            QStringLiteral("C:/Temp/orvane-kiv-1.0.4-a'; Remove-Item C:\\ \"$(x)\".msi");
        const ProcessCommand command = WindowsInstallerLauncher::authenticodeQueryCommand(
            QStringLiteral("C:/Windows/System32"), path);
        QCOMPARE(command.program,
                 QDir::toNativeSeparators(
                     QStringLiteral("C:/Windows/System32/WindowsPowerShell/v1.0/powershell.exe")));
        QCOMPARE(command.arguments.size(), 4);
        QCOMPARE(command.arguments.mid(0, 3),
                 QStringList({QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
                              QStringLiteral("-Command")}));
        // The script is a constant that names an environment variable, and -LiteralPath stops
        // PowerShell from expanding wildcard characters in the value. Its output joins status and
        // thumbprint with the bar that the publisher check splits on.
        QCOMPARE(
            command.arguments.at(3),
            QStringLiteral("$sig = Get-AuthenticodeSignature -LiteralPath $env:KIV_INSTALLER_PATH; "
                           "Write-Output \"$($sig.Status)|$($sig.SignerCertificate.Thumbprint)\""));
        QCOMPARE(command.environment.value(QStringLiteral("KIV_INSTALLER_PATH")),
                 QDir::toNativeSeparators(path));
        for (const QString& argument : command.arguments)
            QVERIFY(!argument.contains(QStringLiteral("Remove-Item")));
    }

    void installerCommand() {
        const ProcessCommand command = WindowsInstallerLauncher::installerCommand(
            QStringLiteral("C:/Windows/System32"),
            QStringLiteral("C:/Temp/orvane-kiv-1.0.4-KIV.msi"));
        QCOMPARE(command.program,
                 QDir::toNativeSeparators(QStringLiteral("C:/Windows/System32/msiexec.exe")));
        // The path is an argument of its own, so spaces in it need no quoting here.
        QCOMPARE(command.arguments,
                 QStringList({QStringLiteral("/i"), QDir::toNativeSeparators(QStringLiteral(
                                                        "C:/Temp/orvane-kiv-1.0.4-KIV.msi"))}));
    }

    // Here there is no Windows system directory: nothing starts, and the query's empty answer
    // is what the publisher check then refuses.
    void withoutWindowsNothingStarts() {
#ifdef Q_OS_WIN
        QSKIP("The real processes exist on Windows.");
#else
        WindowsInstallerLauncher launcher;
        bool done = false;
        // A starting value other than empty proves that the coroutine really assigned its result.
        QString output = QStringLiteral("unset");
        // The lambda captures nothing on purpose. The temporary closure is gone after this
        // statement, while parameters live in the coroutine frame; the references stay valid
        // because the test waits for the end before its locals go out of scope.
        [](WindowsInstallerLauncher& l, QString& out, bool& finished) -> QCoro::Task<> {
            out = co_await l.queryAuthenticodeSignature(QStringLiteral("/tmp/none.msi"));
            finished = true;
        }(launcher, output, done);
        // Keeps the event loop running until the flag is set or the wait times out; a plain check
        // could come before the coroutine has resumed.
        QTRY_VERIFY(done);
        QCOMPARE(output, QString());
        QCOMPARE(failureOf([&] { launcher.startInstaller(QStringLiteral("/tmp/none.msi")); }),
                 QStringLiteral("The Windows Installer could not be started."));

        // A system directory without the programs: the processes fail to start.
        WindowsInstallerLauncher missing(QStringLiteral("/nonexistent-system32"));
        done = false;
        output = QStringLiteral("unset");
        [](WindowsInstallerLauncher& l, QString& out, bool& finished) -> QCoro::Task<> {
            out = co_await l.queryAuthenticodeSignature(QStringLiteral("/tmp/none.msi"));
            finished = true;
        }(missing, output, done);
        QTRY_VERIFY(done);
        QCOMPARE(output, QString());
        QCOMPARE(failureOf([&] { missing.startInstaller(QStringLiteral("/tmp/none.msi")); }),
                 QStringLiteral("The Windows Installer could not be started."));
#endif
    }

#ifndef Q_OS_WIN
    // A stand-in PowerShell that echoes what it was given shows the real runner's wiring.
    void realRunnerPassesPathThroughEnvironment() {
        QTemporaryDir system;
        QVERIFY(QDir(system.path()).mkpath(QStringLiteral("WindowsPowerShell/v1.0")));
        QFile script(system.filePath(QStringLiteral("WindowsPowerShell/v1.0/powershell.exe")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Prints the path found in the environment and the number of arguments received, in the
        // same bar-separated form as the real query.
        script.write("#!/bin/sh\nprintf 'NotSigned|%s|%s' \"$KIV_INSTALLER_PATH\" \"$#\"\n");
        // Must come before the launch: closing flushes the text, and Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        // The file needs the execute permission, since the launcher starts it directly as a
        // program.
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        WindowsInstallerLauncher launcher(system.path());
        const QString path = QStringLiteral("/tmp/orvane kiv $(id).msi");
        bool done = false;
        QString output;
        // The path is taken by value, giving the coroutine its own copy across the suspension.
        [](WindowsInstallerLauncher& l, QString p, QString& out, bool& finished) -> QCoro::Task<> {
            out = co_await l.queryAuthenticodeSignature(p);
            finished = true;
        }(launcher, path, output, done);
        QTRY_VERIFY(done);
        // The spaces and $(id) arrive unchanged, so no shell interpreted the path on the way. The
        // final 4 counts -NoProfile, -NonInteractive, -Command and the script text.
        QCOMPARE(output, QStringLiteral("NotSigned|/tmp/orvane kiv $(id).msi|4"));
    }
#endif
};

QTEST_GUILESS_MAIN(TestInstallerPolicy)
#include "TestInstallerPolicy.moc"
