#pragma once

#include <QString>

#include <optional>

namespace kiv {

// What reading a chosen CSV file gave: its text, or why it was not read. A failure of the
// file system differs from a file that was read but holds no CSV text.
struct ProductCsvFileText {
    QString text = {};
    std::optional<QString> readError = {};    // the file system's own message
    std::optional<QString> contentError = {}; // too large, or not text
};

// Reads the file at path as UTF-8 text, malformed sequences replaced. A file above maxBytes
// is refused before it is read; one holding NUL bytes is taken for binary.
class ProductCsvFile {
public:
    static constexpr qint64 maxBytes = 20 * 1024 * 1024;
    static inline const QString tooLargeMessage =
        QStringLiteral("The file is larger than 20 MB and was not read.");
    static inline const QString notTextMessage =
        QStringLiteral("The file is not CSV text: it holds binary data.");

    static ProductCsvFileText read(const QString& path, qint64 limit = maxBytes);
};

} // namespace kiv
