#pragma once

#include "core/state/Providers.h"
#include "features/catalog/data/ProductFormImage.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <stdexcept>

namespace kiv {

// A failure of an image upload that is not the transport's: the service's answer was not
// usable (a state error) or the picked file could not be sent as it was picked.
class ProductImageUploadError : public std::runtime_error {
public:
    enum class Kind { State, File };

    ProductImageUploadError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
        , m_message(message) {}

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

struct ProductImageUploadResult {
    QList<ProductFormImage> images;
    bool replacedAny = false; // at least one image now names an uploaded file
};

// Uploads every local image picked in this editor, in order, one after the other: announce,
// transfer of the file's bytes to the storage address (https only, no session headers, sent
// once), complete. The bytes are read once before the announcement and must still be the
// picked photo: its size and type. Images that name a web address or were not picked here are kept
// as they are. Throws on failure: TransportFailure for HTTP failures, ProductImageUploadError
// for the rest (also for a picked file that is gone, which is never saved as if uploaded).
QCoro::Task<ProductImageUploadResult> uploadPendingImages(state::ProviderContainer& container,
                                                          QList<ProductFormImage> images);

// "Image upload failed: " and the text of a failure caught from uploadPendingImages.
QString imageUploadFailureMessage(std::exception_ptr failure);

} // namespace kiv
