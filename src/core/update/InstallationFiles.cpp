/*
 * Keeps two small text files in the application-support directory: the identifier of this
 * installation and the marker of a pending update. Paths come from pathOf, where an empty result
 * means there is no directory, and writes go through writeWhole. The two files differ in how they
 * treat trouble: the identifier falls back to the host name, while reading or writing the marker
 * throws StateError.
 */
#include "core/update/InstallationFiles.h"

#include "core/config/AppConfig.h"
#include "core/utils/Ids.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <exception>

namespace kiv {

namespace {

QString pathOf(const char* fileName) {
    const QString directory = applicationSupportDirectory();
    return directory.isEmpty() ? QString() : QDir(directory).filePath(QLatin1String(fileName));
}

// QSaveFile writes to a temporary file that replaces path only on commit, so a failed write leaves
// the old content whole. error is set only when the result is false.
bool writeWhole(const QString& path, const QByteArray& content, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString applicationSupportDirectory() {
    // Qt builds this path from the organization and application names, so they must be set before
    // the first call; changing them later leads to another directory and thus a new identifier.
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return {};
    return directory;
}

QString getOrCreateInstallationUuid() {
    try {
        const QString path = pathOf(installationIdFileName);
        if (path.isEmpty())
            return QSysInfo::machineHostName();
        QFile file(path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                return QSysInfo::machineHostName();
            // A file that is empty or holds only whitespace counts as having no identifier, and a
            // new one replaces it.
            const QString existing = QString::fromUtf8(file.readAll()).trimmed();
            if (!existing.isEmpty())
                return existing;
            // Windows does not let a file be replaced while it is open here, so it is closed
            // before writeWhole.
            file.close();
        }
        const QString id = uuidV4();
        QString error;
        // An identifier that cannot be stored is not handed out, since the next start would make a
        // different one; the host name stays the same.
        if (!writeWhole(path, id.toUtf8(), &error))
            return QSysInfo::machineHostName();
        return id;
    } catch (const std::exception&) {
        // No secure random source: the host name still identifies this computer.
        return QSysInfo::machineHostName();
    }
}

// No marker gives nullopt, an empty marker gives an empty string, and one that exists but cannot
// be opened throws.
std::optional<QString> readPendingUpdateMarker() {
    const QString path = pathOf(pendingUpdateFileName);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Cannot read %1: %2")
                             .arg(QLatin1String(pendingUpdateFileName), file.errorString()));
    return QString::fromUtf8(file.readAll()).trimmed();
}

void writePendingUpdateMarker(const QString& version) {
    const QString path = pathOf(pendingUpdateFileName);
    // This text is used when path is empty and writeWhole is never called; a failed write
    // overwrites it with the file's own error.
    QString error = QStringLiteral("no application-support directory");
    if (path.isEmpty() || !writeWhole(path, version.toUtf8(), &error))
        throw StateError(
            QStringLiteral("Cannot write %1: %2").arg(QLatin1String(pendingUpdateFileName), error));
}

void removePendingUpdateMarker() {
    const QString path = pathOf(pendingUpdateFileName);
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace kiv
