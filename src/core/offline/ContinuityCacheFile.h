#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QSaveFile;

namespace kiv {

// The one file that keeps offline work across restarts. Every write replaces it atomically:
// the new content goes to a temporary file that is renamed over the old one only once it is
// complete, so an interrupted write leaves the previous file as it was.
class ContinuityCacheFile {
public:
    static inline const QString fileName = QStringLiteral("kiv-continuity.enc");

    explicit ContinuityCacheFile(QString path);
    virtual ~ContinuityCacheFile();

    // "kiv-continuity.enc" in the application-support directory, which is created when
    // missing; empty when there is no such directory.
    static QString defaultPath();

    const QString& path() const { return m_path; }
    bool exists() const;
    // The whole content; none when the file is missing or cannot be read (error says which).
    std::optional<QByteArray> read(QString* error = nullptr) const;
    // Replaces the content; on failure the previous file stays and error says why.
    bool write(const QByteArray& content, QString* error = nullptr);
    // Hands content pieces, in order, to the file being written.
    using Append = std::function<void(QByteArrayView)>;
    // Produces the content piece by piece through append and returns the bytes that then
    // replace its start (a head known only once the rest is written); may throw.
    using Producer = std::function<QByteArray(const Append& append)>;
    // The same, written as it is produced, so that the content is never held whole.
    bool write(const Producer& produce, QString* error = nullptr);
    // The file opened for reading, unbuffered, to read in pieces; none when the file is
    // missing or cannot be opened (error says which).
    std::unique_ptr<QIODevice> openToRead(QString* error = nullptr) const;
    // True when the file is gone afterwards.
    bool remove();
    // Deletes the temporary copies that writes interrupted by a crash left beside the file;
    // the number deleted.
    int removeStrayCopies() const;

protected:
    // The temporary file a write goes through; tests substitute one that fails.
    virtual std::unique_ptr<QSaveFile> createSaveFile() const;

private:
    QString m_path;
};

} // namespace kiv
