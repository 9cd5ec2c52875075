#pragma once

#include "features/catalog/domain/Product.h"
#include "features/catalog/domain/ProductMediaAttachment.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// One image of the product editor; position 0 of the editor's list is the primary image,
// whatever the attachments' own flags say.
struct ProductFormImage {
    ProductMediaAttachment attachment;
    quint32 tint = 0; // ARGB
    // Chosen in this editor from disk. Only such an image's path is ever opened as a local
    // file: a path that came from the service may name another host's share or a file of the
    // user's that the service has no business with.
    bool pickedHere = false;

    bool operator==(const ProductFormImage&) const = default;
};

// The MIME type of a file name by its extension, ignoring case: "image/png", "image/jpeg"
// ("jpg", "jpeg"), "image/webp", "image/gif", else "image/*".
QString mimeTypeFor(const QString& fileName);

// True for the types the service takes as product photos: JPEG, PNG and WebP.
bool isCoreUploadMimeType(const QString& mimeType);

// The type the file's first bytes show when it is a JPEG, PNG or WebP image, whatever its
// name says; none for anything else or a file that cannot be read.
std::optional<QString> photoContentTypeOf(const QString& path);
// The same, for bytes already read.
std::optional<QString> photoContentTypeOfBytes(const QByteArray& bytes);

// True when the trimmed path parses as an http or https address.
bool isWebAddress(const QString& path);

// The editor's images of a stored product: its media attachments, else one image per legacy
// image name ("legacy-<i>", empty path, "image/*", primary at position 0 only).
QList<ProductFormImage> formImagesFromProduct(const Product& product);

// One file as the picker reports it.
struct PickedImageFile {
    QString name;
    QString path;
    qint64 sizeBytes = 0;
    std::optional<QString> contentType = {}; // read from its bytes; else judged by its name
};

// What picking files did to the editor's images.
struct PickedImagesResult {
    QList<ProductFormImage> images; // the editor's images afterwards
    int added = 0;
    int unsupported = 0;
    std::optional<QString> warning; // the toast to show, if any
};

// Appends the files the service can take (JPEG, PNG, WebP) in picking order and tells what to
// warn about. nowMicros stamps the new images' ids ("media-<micros>-<position>").
PickedImagesResult appendPickedImages(QList<ProductFormImage> images,
                                      const QList<PickedImageFile>& files, qint64 nowMicros);

// What a save stores of the images: their file names in order, and their attachments with
// the primary flag on position 0 only. An image picked here that has no web address keeps
// no path, so a local path never reaches the service.
struct ProductMediaFields {
    QStringList imageNames;
    QList<ProductMediaAttachment> attachments;
};
ProductMediaFields productMediaFromImages(const QList<ProductFormImage>& images);

} // namespace kiv
