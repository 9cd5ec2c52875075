/*
 * Builds and runs the two Windows commands an update needs. The static functions only put together
 * program, arguments and environment, while queryAuthenticodeSignature and startInstaller run the
 * result. An empty system directory yields an empty program, which both take as the sign that
 * nothing can be started. The query is awaited and its output returned unjudged; the installer
 * runs detached and outlives the client.
 */
#include "core/update/InstallerLauncher.h"

#include "core/config/AppConfig.h"

#include <QCoroSignal>
#include <QDir>
#include <QPointer>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kiv {

WindowsInstallerLauncher::WindowsInstallerLauncher(QString systemDirectory)
    : m_systemDirectory(systemDirectory.isEmpty() ? platformSystemDirectory()
                                                  : std::move(systemDirectory)) {}

QString WindowsInstallerLauncher::platformSystemDirectory() {
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH];
    // The call gives 0 on failure and the needed size when the buffer is too small, so both are
    // ruled out. On success the length leaves out the terminator: "C:\Windows\System32" gives 19.
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(length)));
#endif
    return {};
}

ProcessCommand WindowsInstallerLauncher::authenticodeQueryCommand(const QString& systemDirectory,
                                                                  const QString& installerPath) {
    ProcessCommand command;
    // Without a system directory the program stays empty instead of becoming a bare
    // "powershell.exe", which would be searched for along the PATH.
    command.program =
        systemDirectory.isEmpty()
            ? QString()
            : QDir::toNativeSeparators(systemDirectory +
                                       QStringLiteral("/WindowsPowerShell/v1.0/powershell.exe"));
    // The script holds only the variable's name, and -LiteralPath keeps brackets in a file name
    // from acting as wildcards. An unsigned file has no certificate, so its line ends right after
    // the bar: "NotSigned|".
    const QString script =
        QStringLiteral("$sig = Get-AuthenticodeSignature -LiteralPath $env:") +
        installerPathVariable +
        QStringLiteral("; Write-Output \"$($sig.Status)|$($sig.SignerCertificate.Thumbprint)\"");
    command.arguments = {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
                         QStringLiteral("-Command"), script};
    command.environment.insert(installerPathVariable, QDir::toNativeSeparators(installerPath));
    return command;
}

ProcessCommand WindowsInstallerLauncher::installerCommand(const QString& systemDirectory,
                                                          const QString& installerPath) {
    ProcessCommand command;
    command.program =
        systemDirectory.isEmpty()
            ? QString()
            : QDir::toNativeSeparators(systemDirectory + QStringLiteral("/msiexec.exe"));
    // The path is an argument of its own, so QProcess quotes it when it contains spaces. Native
    // separators matter because msiexec uses "/" to introduce its options.
    command.arguments = {QStringLiteral("/i"), QDir::toNativeSeparators(installerPath)};
    return command;
}

QCoro::Task<QString> WindowsInstallerLauncher::queryAuthenticodeSignature(QString installerPath) {
    const ProcessCommand command = authenticodeQueryCommand(m_systemDirectory, installerPath);
    if (command.program.isEmpty())
        co_return QString();
    // Deleted later, not here: the last wake-up comes from inside one of its own signals.
    QPointer<QProcess> process = new QProcess;
    // setProcessEnvironment replaces the whole environment, so the system's variables are copied
    // first and the installer path is added to them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(command.environment);
    process->setProcessEnvironment(environment);
    // With the null device as input, a child that tries to read gets end of file instead of
    // waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(command.program, command.arguments, QIODevice::ReadOnly);
    // Ends in NotRunning both when it has finished and when it could not start.
    while (process && process->state() != QProcess::NotRunning)
        co_await qCoro(process.data(), &QProcess::stateChanged);
    if (!process)
        co_return QString();
    // Only a failed start empties the output. A process that crashed or ended with an error code
    // still hands over what it printed, so the text has to be judged by the caller.
    const bool ran = process->error() != QProcess::FailedToStart;
    const QString output =
        ran ? QString::fromLocal8Bit(process->readAllStandardOutput()) : QString();
    process->deleteLater();
    co_return output;
}

// Success means only that the process was started; how the installation ends is not known here. It
// has to be detached because the client exits shortly afterwards.
void WindowsInstallerLauncher::startInstaller(const QString& installerPath) {
    const ProcessCommand command = installerCommand(m_systemDirectory, installerPath);
    if (command.program.isEmpty() || !QProcess::startDetached(command.program, command.arguments))
        throw StateError(QStringLiteral("The Windows Installer could not be started."));
}

} // namespace kiv
