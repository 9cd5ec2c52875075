#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <optional>

namespace kiv {

// A report file being written into a folder: the bytes go to a hidden partial file, and only
// once all of them are on disk does it take its final name, which an existing file never
// loses. A file that is not committed leaves nothing behind.
class ReportFile {
public:
    explicit ReportFile(QString folder);

    // False with errorString() when the partial file cannot be made (folder missing, no right
    // to write, ...).
    bool open();
    bool write(const QByteArray& bytes);
    // Flushes the bytes to disk and gives the file the name that nameNow() gives at that
    // moment (asked again should that name be taken); the full path, or none with errorString().
    std::optional<QString> commit(const std::function<QString()>& nameNow);

    QString errorString() const { return m_error; }

private:
    QString m_folder;
    QTemporaryFile m_partial;
    QString m_error;
};

} // namespace kiv
