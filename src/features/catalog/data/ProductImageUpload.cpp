#include "features/catalog/data/ProductImageUpload.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiException.h"
#include "core/api/PathSegment.h"
#include "core/config/AppConfig.h"
#include "core/config/HttpsUrl.h"
#include "core/utils/JsonRead.h"

#include <QFile>
#include <QFileInfo>

#include <initializer_list>
#include <optional>

namespace kiv {

namespace {

const QString unsupportedTypeMessage =
    QStringLiteral("Core QEL supports JPEG, PNG, and WebP product images.");
const QString invalidUploadUrlMessage =
    QStringLiteral("Core QEL did not return a valid upload URL.");
// Read into memory whole: six times the service's largest photo (10 MB).
constexpr qint64 maxUploadBytes = 64 * 1024 * 1024;

ProductImageUploadError stateError(const QString& message) {
    return ProductImageUploadError(ProductImageUploadError::Kind::State, message);
}

ProductImageUploadError fileError(const QString& message) {
    return ProductImageUploadError(ProductImageUploadError::Kind::File, message);
}

ProductImageUploadError changedSincePicked(const QString& fileName) {
    return fileError(fileName + QStringLiteral(" changed since it was picked. Pick it again."));
}

// The value as an object: itself when it is one, else an empty object.
Json mapValue(const Json* value) {
    return value && value->is_object() ? *value : Json::object();
}

// The first of keys present and not null, as a value.
std::optional<Json> firstPresent(const Json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const Json* value = jsonread::find(object, key))
            return *value;
    }
    return std::nullopt;
}

// The attachment of the stored file as the service describes it (the completion's answer, or
// the announced file when that has none).
ProductMediaAttachment storedAttachment(const Json& described, const QString& fileId,
                                        const ProductMediaAttachment& picked, qint64 size) {
    Json merged = described;
    // An answer without an id still names the file the service announced.
    if (!jsonread::find(described, "id"))
        merged["id"] = toStd(fileId);
    merged["file_name"] = firstPresent(described, {"original_filename", "file_name"})
                              .value_or(toStd(picked.fileName));
    // Without a public address the attachment keeps no path: the local one stays here.
    merged["path"] = firstPresent(described, {"public_url"}).value_or(Json(""));
    merged["mime_type"] =
        firstPresent(described, {"content_type", "mime_type"}).value_or(toStd(picked.mimeType));
    merged["size_bytes"] = firstPresent(described, {"size_bytes"}).value_or(Json(size));
    merged["is_primary"] = picked.isPrimary;
    return ProductMediaAttachment::fromJson(merged);
}

// The upload of one image; none when nothing is to be uploaded.
QCoro::Task<std::optional<ProductMediaAttachment>>
uploadImageIfNeeded(std::shared_ptr<ApiClient> api, std::shared_ptr<ApiClient> transfer,
                    ProductFormImage image) {
    const ProductMediaAttachment& picked = image.attachment;
    const QString path = picked.path.trimmed();
    if (path.isEmpty() || isWebAddress(path) || !image.pickedHere)
        co_return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        throw fileError(picked.fileName +
                        QStringLiteral(" could not be read: it is no longer where it was picked. "
                                       "Pick it again or remove it."));
    if (!isCoreUploadMimeType(picked.mimeType))
        throw stateError(unsupportedTypeMessage);
    const qint64 size = picked.sizeBytes >= 1 ? picked.sizeBytes : info.size();
    if (size > maxUploadBytes)
        throw fileError(picked.fileName +
                        QStringLiteral(" is larger than %1 MB and cannot be uploaded.")
                            .arg(maxUploadBytes / (1024 * 1024)));
    // Read once, before the announcement, so an unreadable file announces nothing; checked and
    // sent as read, so whatever happens to the file on disk meanwhile never goes up.
    QFile photo(path);
    if (!photo.open(QIODevice::ReadOnly))
        throw fileError(QStringLiteral("Cannot read ") + picked.fileName + QStringLiteral(": ") +
                        photo.errorString());
    const QByteArray bytes = photo.read(size + 1); // a byte more tells a file that grew
    photo.close();
    if (bytes.size() != size || photoContentTypeOfBytes(bytes) != picked.mimeType)
        throw changedSincePicked(picked.fileName);

    Json announce = Json::object();
    announce["purpose"] = "product_photo";
    announce["filename"] = toStd(picked.fileName);
    announce["content_type"] = toStd(picked.mimeType);
    announce["size_bytes"] = size;
    auto announcing = api->post(QStringLiteral("/api/v1/files/uploads"), std::move(announce));
    const ApiResponse announced = co_await std::move(announcing);

    const Json file = mapValue(jsonread::find(announced.body, "file"));
    const Json upload = mapValue(jsonread::find(announced.body, "upload"));
    const Json* fileId = jsonread::find(file, "id");
    const Json* urlValue = jsonread::find(upload, "url");
    const QString id = fileId ? textForm(*fileId) : QString();
    const QString urlText = urlValue ? textForm(*urlValue) : QString();
    // The photo's bytes go nowhere but to an https address (which includes loopback for the
    // stand-in), and only for a file id that can name its completion path.
    if (!isPathSegmentId(id) || urlText.isEmpty() || !isAbsoluteHttpsUrl(urlText))
        throw stateError(invalidUploadUrlMessage);

    const RequestOptions putOptions = RequestOptions()
                                          .withHeader("Content-Length", QByteArray::number(size))
                                          .withHeader("Content-Type", picked.mimeType.toUtf8())
                                          .withResponseType(ResponseType::Bytes);
    auto transferring = transfer->upload("PUT", QUrl(urlText, QUrl::StrictMode), bytes, putOptions);
    co_await std::move(transferring);

    auto completing =
        api->post(QStringLiteral("/api/v1/files/") + pathSegment(id) + QStringLiteral("/complete"));
    const ApiResponse completed = co_await std::move(completing);
    const Json described = completed.body.is_null() ? file : mapValue(&completed.body);
    co_return storedAttachment(described, id, picked, size);
}

} // namespace

QCoro::Task<ProductImageUploadResult> uploadPendingImages(state::ProviderContainer& container,
                                                          QList<ProductFormImage> images) {
    const std::shared_ptr<ApiClient> api = container.read(apiClientProvider);
    const std::shared_ptr<ApiClient> transfer = container.read(transferClientProvider);
    ProductImageUploadResult result;
    for (const ProductFormImage& image : images) {
        auto uploading = uploadImageIfNeeded(api, transfer, image);
        const std::optional<ProductMediaAttachment> uploaded = co_await std::move(uploading);
        if (!uploaded) {
            result.images.append(image);
            continue;
        }
        result.images.append({*uploaded, image.tint, false});
        result.replacedAny = true;
    }
    co_return result;
}

QString imageUploadFailureMessage(std::exception_ptr failure) {
    const QString prefix = QStringLiteral("Image upload failed: ");
    if (!failure)
        return prefix + QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(failure);
    } catch (const TransportFailure& transport) {
        const QString rejected = QStringLiteral("Core QEL rejected the upload.");
        // Neither an answer nor the client's own words: the upload's sentence, not the
        // client's generic one.
        if (!transport.response() && !transport.message())
            return prefix + rejected;
        return prefix + ApiException::fromHttpError(transport, rejected).message;
    } catch (const ProductImageUploadError& error) {
        return prefix + (error.kind() == ProductImageUploadError::Kind::State
                             ? QStringLiteral("Bad state: ") + error.message()
                             : error.message());
    } catch (const StateError& error) {
        return prefix + QStringLiteral("Bad state: ") + error.message();
    } catch (const std::exception& error) {
        return prefix + QString::fromUtf8(error.what());
    } catch (...) {
        return prefix + QStringLiteral("Unknown error");
    }
}

} // namespace kiv
