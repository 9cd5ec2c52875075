#pragma once

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kiv {

// The two processes an installation needs: the Authenticode query of a downloaded installer
// and the Windows Installer itself.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;

    // Runs the signature query on the installer and waits for it to end; gives its standard
    // output ("<status>|<thumbprint>"), or empty text when the query could not run.
    virtual QCoro::Task<QString> queryAuthenticodeSignature(QString installerPath) = 0;
    // Starts the Windows Installer on the installer, detached; throws StateError when it
    // cannot be started.
    virtual void startInstaller(const QString& installerPath) = 0;
};

// A program, its arguments and what to add to its environment.
struct ProcessCommand {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};

// The real processes, started by their absolute paths in the Windows system directory.
// Where there is none (any other platform), nothing can start: the query gives no output
// and the installer start fails.
class WindowsInstallerLauncher : public InstallerLauncher {
public:
    // systemDirectory: the Windows system directory; the platform's own when left empty.
    explicit WindowsInstallerLauncher(QString systemDirectory = {});

    QCoro::Task<QString> queryAuthenticodeSignature(QString installerPath) override;
    void startInstaller(const QString& installerPath) override;

    // The installer path reaches PowerShell through the environment variable below, so no
    // character of it is ever read as script.
    static inline const QString installerPathVariable = QStringLiteral("KIV_INSTALLER_PATH");
    static ProcessCommand authenticodeQueryCommand(const QString& systemDirectory,
                                                   const QString& installerPath);
    static ProcessCommand installerCommand(const QString& systemDirectory,
                                           const QString& installerPath);
    static QString platformSystemDirectory();

private:
    QString m_systemDirectory;
};

} // namespace kiv
