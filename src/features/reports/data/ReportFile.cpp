/*
 * Writes a report under a temporary name and renames it once its bytes are synced to disk. The
 * order is open(), write() as often as needed, then commit(). A step that fails leaves its text in
 * m_error, and the temporary file goes with the object unless commit() succeeded.
 */
#include "features/reports/data/ReportFile.h"

#include <QDir>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kiv {

namespace {

bool syncToDisk(QFileDevice& file) {
#if defined(Q_OS_WIN)
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

constexpr int nameAttempts = 5;

} // namespace

ReportFile::ReportFile(QString folder)
    : m_folder(std::move(folder)) {}

bool ReportFile::open() {
    if (!QFileInfo(m_folder).isDir()) {
        m_error =
            QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    // Lies in the target folder itself, so the later rename stays within one file system.
    m_partial.setFileTemplate(QDir(m_folder).filePath(QStringLiteral(".kiv-report-XXXXXX.part")));
    if (!m_partial.open()) {
        m_error = m_partial.errorString();
        return false;
    }
    return true;
}

bool ReportFile::write(const QByteArray& bytes) {
    // An error (-1) and a short count both differ from the size and count as failure.
    if (m_partial.write(bytes) == bytes.size())
        return true;
    m_error = m_partial.errorString();
    return false;
}

std::optional<QString> ReportFile::commit(const std::function<QString()>& nameNow) {
    // flush() must come first: the sync covers only bytes already handed to the system.
    if (!m_partial.flush() || !syncToDisk(m_partial)) {
        m_error = m_partial.errorString();
        return std::nullopt;
    }
    const QDir folder(m_folder);
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString path = folder.filePath(nameNow());
        // Renaming never replaces a file of that name; a taken name is asked for again.
        if (QFileInfo::exists(path))
            continue;
        if (m_partial.rename(path)) {
            // Without this the destructor would delete the report under its new name.
            m_partial.setAutoRemove(false);
            return path;
        }
        // A name that exists now was taken after the check above, so the next attempt asks for
        // another; any other failure ends the commit.
        if (!QFileInfo::exists(path)) {
            m_error = m_partial.errorString();
            return std::nullopt;
        }
    }
    m_error = QStringLiteral("A file of that name already exists.");
    return std::nullopt;
}

} // namespace kiv
