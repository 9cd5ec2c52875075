#include "features/catalog/utils/ProductCsvFile.h"

#include <QFile>

namespace kiv {

ProductCsvFileText ProductCsvFile::read(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.readError = file.errorString()};
    if (file.size() > limit)
        return {.contentError = tooLargeMessage};
    // Read one byte past the limit: a file that grew after the size check is still refused.
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return {.readError = file.errorString()};
    if (bytes.size() > limit)
        return {.contentError = tooLargeMessage};
    if (bytes.contains('\0'))
        return {.contentError = notTextMessage};
    return {.text = QString::fromUtf8(bytes)};
}

} // namespace kiv
