#include "core/offline/ContinuityCacheFile.h"

#include "core/offline/PieceQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kiv {

namespace {

// Written in pieces so that a failure part-way is a real case, not only a failed open.
constexpr qint64 writeChunkBytes = 64 * 1024;

// Bytes written between two starts of their writing-out to the disk.
constexpr qint64 writeOutBytes = 1024 * 1024;

// Starts writing the file's bytes [from, to) out to the disk without waiting for them, so that
// the disk works while the rest is made and the closing sync waits only for the last of it.
void startWritingOut(QFileDevice& file, qint64 from, qint64 to) {
#ifdef Q_OS_LINUX
    if (file.handle() >= 0)
        ::sync_file_range(file.handle(), from, to - from, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}

// The file a write replaces, held open across the rename. The last name of a file going
// makes the rename free its pages and blocks there and then (some 3 ms for a cache of 10,000
// commands here), and a capture waits for the rename; held open, the file is freed once it is
// closed, which another thread does afterwards.
class ReplacedFile {
public:
    explicit ReplacedFile([[maybe_unused]] const QString& path) {
#ifdef Q_OS_LINUX
        m_handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
#endif
    }
    ~ReplacedFile() {
#ifdef Q_OS_LINUX
        if (m_handle < 0)
            return;
        try {
            std::thread([handle = m_handle] { ::close(handle); }).detach();
        } catch (const std::system_error&) {
            ::close(m_handle); // no thread to spare: freed here after all
        }
#endif
    }
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

private:
    int m_handle = -1;
};

// A piece the file did not take ends the production; the temporary file then goes.
struct Refused {
    QString why;
};

// The pieces of one write into the temporary file, its writing-out to the disk started every
// writeOutBytes.
class Writing {
public:
    explicit Writing(QSaveFile& file)
        : m_file(file) {}

    // Throws Refused when the file did not take the bytes.
    void put(QByteArrayView bytes) {
        const qint64 written = m_file.write(bytes.data(), bytes.size());
        if (written != bytes.size())
            throw Refused{written < 0 ? m_file.errorString()
                                      : QStringLiteral("The file was written only in part.")};
        m_end = std::max(m_end, m_file.pos());
        if (m_end - m_writtenOut >= writeOutBytes) {
            startWritingOut(m_file, m_writtenOut, m_end);
            m_writtenOut = m_end;
        }
    }

private:
    QSaveFile& m_file;
    qint64 m_end = 0;
    qint64 m_writtenOut = 0;
};

} // namespace

ContinuityCacheFile::ContinuityCacheFile(QString path)
    : m_path(std::move(path)) {}

ContinuityCacheFile::~ContinuityCacheFile() = default;

QString ContinuityCacheFile::defaultPath() {
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return {};
    return QDir(directory).filePath(fileName);
}

bool ContinuityCacheFile::exists() const {
    return !m_path.isEmpty() && QFileInfo::exists(m_path);
}

std::optional<QByteArray> ContinuityCacheFile::read(QString* error) const {
    const std::unique_ptr<QIODevice> file = openToRead(error);
    if (!file)
        return std::nullopt;
    QByteArray content(file->size(), Qt::Uninitialized);
    qint64 got = 0;
    while (got < content.size()) {
        const qint64 read = file->read(content.data() + got, content.size() - got);
        if (read < 0) {
            if (error)
                *error = file->errorString();
            return std::nullopt;
        }
        if (read == 0)
            break;
        got += read;
    }
    content.truncate(got);
    if (got == file->size())
        content.append(file->readAll()); // grown meanwhile
    return content;
}

bool ContinuityCacheFile::write(const QByteArray& content, QString* error) {
    return write(
        [&content](const Append& append) {
            for (qsizetype offset = 0; offset < content.size(); offset += writeChunkBytes)
                append(QByteArrayView(content).sliced(offset).first(
                    std::min(writeChunkBytes, content.size() - offset)));
            return QByteArray();
        },
        error);
}

bool ContinuityCacheFile::write(const Producer& produce, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_path.isEmpty())
        return fail(QStringLiteral("There is no application-support directory."));
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const std::unique_ptr<QSaveFile> file = createSaveFile();
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file->errorString());
    Writing writing(*file);
    try {
        QByteArray head;
        {
            // The pieces written on a thread of their own while the next ones are made: handing
            // 6 MiB to the file costs the kernel a few milliseconds, which a save otherwise
            // waits for between its pieces.
            std::optional<PieceWorker> ahead;
            qint64 given = 0;
            bool writesHere = false;
            head = produce([&](QByteArrayView bytes) {
                // Content of a piece or less is not worth a thread.
                given += bytes.size();
                if (!ahead && !writesHere && given > writeChunkBytes) {
                    try {
                        ahead.emplace([&writing](QByteArray& piece) { writing.put(piece); });
                    } catch (const std::system_error&) {
                        writesHere =
                            true; // no thread to spare: the pieces are written as they come
                    }
                }
                if (!ahead) {
                    writing.put(bytes);
                    return;
                }
                QByteArray piece = ahead->emptyPiece();
                piece.append(bytes.data(), bytes.size());
                ahead->give(std::move(piece));
            });
            if (ahead)
                ahead->finish();
        }
        if (!head.isEmpty()) {
            if (!file->seek(0))
                throw Refused{file->errorString()};
            writing.put(head);
        }
    } catch (const Refused& refused) {
        file->cancelWriting();
        return fail(refused.why);
    } catch (...) {
        file->cancelWriting();
        throw;
    }
    const ReplacedFile replaced(m_path);
    if (!file->commit())
        return fail(file->errorString());
    return true;
}

std::unique_ptr<QIODevice> ContinuityCacheFile::openToRead(QString* error) const {
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return nullptr;
    auto file = std::make_unique<QFile>(m_path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file->errorString();
        return nullptr;
    }
    return file;
}

bool ContinuityCacheFile::remove() {
    if (!exists())
        return true;
    return QFile::remove(m_path);
}

int ContinuityCacheFile::removeStrayCopies() const {
    if (m_path.isEmpty())
        return 0;
    const QFileInfo info(m_path);
    // A write's temporary file is the file's name, a point and six random characters, told
    // apart here as a name filter would ("kiv-continuity.enc.??????", in any case) but
    // without the regular expression a filter becomes, which took most of the call: 0.2 ms
    // the first time in a process, where the listing alone takes 0.1.
    const QString prefix = info.fileName() + QLatin1Char('.');
    QDir directory = info.absoluteDir();
    QDirIterator entries(directory.path(), QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    while (entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        if (name.size() == prefix.size() + 6 && name.startsWith(prefix, Qt::CaseInsensitive))
            removed += directory.remove(name) ? 1 : 0;
    }
    return removed;
}

std::unique_ptr<QSaveFile> ContinuityCacheFile::createSaveFile() const {
    return std::make_unique<QSaveFile>(m_path);
}

} // namespace kiv
