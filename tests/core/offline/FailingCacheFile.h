#pragma once

#include "core/offline/ContinuityCacheFile.h"

#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace kiv::testing {

// A temporary file that stops accepting bytes after a chosen number of them, like a full
// disk or a pulled drive.
class FailingSaveFile : public QSaveFile {
public:
    FailingSaveFile(const QString& path, qint64 failAfter)
        : QSaveFile(path)
        , m_remaining(failAfter) {}

protected:
    qint64 writeData(const char* data, qint64 length) override {
        if (m_remaining <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 accepted = std::min(length, m_remaining);
        m_remaining -= accepted;
        return QSaveFile::writeData(data, accepted);
    }

private:
    qint64 m_remaining;
};

// The cache file whose next writes fail after failAfter bytes (negative: writes succeed).
class FailingCacheFile : public ContinuityCacheFile {
public:
    using ContinuityCacheFile::ContinuityCacheFile;
    qint64 failAfter = -1;
    int writesStarted = 0;

protected:
    std::unique_ptr<QSaveFile> createSaveFile() const override {
        ++const_cast<FailingCacheFile*>(this)->writesStarted;
        if (failAfter < 0)
            return ContinuityCacheFile::createSaveFile();
        return std::make_unique<FailingSaveFile>(path(), failAfter);
    }
};

} // namespace kiv::testing
