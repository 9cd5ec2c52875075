/*
 * Turns a product's stored images into the editor's list, adds picked files to it and turns the
 * list back into the fields a save stores. Picked files pass a type check that prefers the type
 * found in their content over the one their name suggests. List position drives the tint, the
 * generated ids and, on saving, which image is primary.
 */
#include "features/catalog/data/ProductFormImage.h"

#include <QMimeDatabase>
#include <QUrl>

#include <array>

namespace kiv {

namespace {

constexpr std::array<quint32, 4> storedTints{0xFF2563EB, 0xFF059669, 0xFF7C3AED, 0xFFDC2626};
constexpr std::array<quint32, 4> pickedTints{0xFF7C3AED, 0xFFDC2626, 0xFF0891B2, 0xFFCA8A04};

// Positions past the last tint start over: with four tints, position 5 takes the one at index 1.
// Position must not be negative.
quint32 tintAt(const std::array<quint32, 4>& tints, qsizetype position) {
    return tints[static_cast<std::size_t>(position % qsizetype(tints.size()))];
}

QString skippedWarning(int unsupported) {
    return unsupported == 1
               ? QStringLiteral("Skipped 1 unsupported image file.")
               : QStringLiteral("Skipped %1 unsupported image files.").arg(unsupported);
}

} // namespace

QString mimeTypeFor(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (extension == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    return QStringLiteral("image/*");
}

bool isCoreUploadMimeType(const QString& mimeType) {
    return mimeType == QLatin1String("image/jpeg") || mimeType == QLatin1String("image/png") ||
           mimeType == QLatin1String("image/webp");
}

namespace {

std::optional<QString> photoType(const QMimeType& type) {
    if (!isCoreUploadMimeType(type.name()))
        return std::nullopt;
    return type.name();
}

} // namespace

std::optional<QString> photoContentTypeOf(const QString& path) {
    // MatchContent makes Qt judge by the content alone, so a text file renamed to .png is not
    // taken for a photo.
    return photoType(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent));
}

std::optional<QString> photoContentTypeOfBytes(const QByteArray& bytes) {
    return photoType(QMimeDatabase().mimeTypeForData(bytes));
}

bool isWebAddress(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Strict parsing makes malformed addresses invalid instead of letting QUrl repair them.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QList<ProductFormImage> formImagesFromProduct(const Product& product) {
    QList<ProductFormImage> images;
    // Attachments take precedence: as soon as there is one, the legacy names are not read.
    if (!product.mediaAttachments.isEmpty()) {
        for (const ProductMediaAttachment& attachment : product.mediaAttachments)
            images.append({attachment, tintAt(storedTints, images.size()), false});
        return images;
    }
    for (const QString& name : product.imageNames) {
        const qsizetype position = images.size();
        images.append({ProductMediaAttachment{
                           .id = QStringLiteral("legacy-") + QString::number(position),
                           .fileName = name,
                           .path = QString(),
                           .mimeType = QStringLiteral("image/*"),
                           .sizeBytes = 0,
                           .isPrimary = position == 0,
                       },
                       tintAt(storedTints, position), false});
    }
    return images;
}

PickedImagesResult appendPickedImages(QList<ProductFormImage> images,
                                      const QList<PickedImageFile>& files, qint64 nowMicros) {
    PickedImagesResult result;
    for (const PickedImageFile& file : files) {
        // A file without a path counts neither as added nor as unsupported, which matters for the
        // choice of warning below.
        if (file.path.isEmpty())
            continue;
        const QString mimeType = file.contentType.value_or(mimeTypeFor(file.name));
        if (!isCoreUploadMimeType(mimeType)) {
            ++result.unsupported;
            continue;
        }
        // The position grows with each file taken. With two images present, new ids end in -2 and
        // -3, which keeps them apart although the batch shares one nowMicros. Only a file added to
        // an empty list is marked primary.
        const qsizetype before = images.size();
        images.append({ProductMediaAttachment{
                           .id = QStringLiteral("media-%1-%2").arg(nowMicros).arg(before),
                           .fileName = file.name,
                           .path = file.path,
                           .mimeType = mimeType,
                           .sizeBytes = file.sizeBytes,
                           .isPrimary = before == 0,
                       },
                       tintAt(pickedTints, before), true});
        ++result.added;
    }
    result.images = std::move(images);
    // Two added and one unsupported report the skipped file; none added and one unsupported name
    // the accepted types; neither, as with an empty selection, reports the missing path. If every
    // file was added, no warning is set.
    if (result.added > 0) {
        if (result.unsupported > 0)
            result.warning = skippedWarning(result.unsupported);
    } else if (result.unsupported > 0) {
        result.warning = QStringLiteral("Core QEL supports JPEG, PNG, and WebP product images.");
    } else {
        result.warning = QStringLiteral("No local image path was provided.");
    }
    return result;
}

ProductMediaFields productMediaFromImages(const QList<ProductFormImage>& images) {
    ProductMediaFields fields;
    for (const ProductFormImage& image : images) {
        // The list of attachments is empty only on the first pass, so exactly the first image
        // becomes primary, even after the user's list was reordered or its first image removed.
        ProductMediaAttachment attachment = image.attachment.copyWith(fields.attachments.isEmpty());
        // Images that came from the service keep their path unchanged; only picked ones are
        // tested.
        if (image.pickedHere && !isWebAddress(attachment.path))
            attachment.path.clear();
        fields.imageNames.append(attachment.fileName);
        fields.attachments.append(attachment);
    }
    return fields;
}

} // namespace kiv
