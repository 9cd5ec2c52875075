/*
 * Converts image records between JSON and the value type, accepting several key names for each
 * property on reading. fromJson settles the path first, because both the file name and the id fall
 * back on it. toJson writes one fixed key for each property, and each is among those fromJson
 * reads, so what is written can be read back.
 */
#include "features/catalog/domain/ProductMediaAttachment.h"

#include "core/utils/JsonRead.h"

#include <QRegularExpression>
#include <QUrl>

#include <initializer_list>
#include <optional>

namespace kiv {

namespace {

// The text form of the first of keys whose value is present and not null.
std::optional<QString> firstText(const Json& object, std::initializer_list<const char*> keys) {
    // The order of the keys is their rank: an earlier one wins even when a later one is present
    // too.
    for (const char* key : keys) {
        if (const Json* value = jsonread::find(object, key))
            return textForm(*value);
    }
    return std::nullopt;
}

// Whole numbers only: "2048" but neither "2048.0" nor "2 kB".
qint64 parseWhole(const QString& text) {
    // Static, so the pattern is built once; it is anchored, so the whole text must match and not
    // just a part.
    static const QRegularExpression digits(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return 0;
    bool ok = false;
    // A run of digits too long for 64 bits passes the pattern but fails here, and counts as 0 like
    // other unreadable text.
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QString ProductMediaAttachment::fileNameOf(const QString& path) {
    // Strict mode rejects texts that aren't well-formed URIs, such as a path with backslashes;
    // those fall through to the plain split below.
    const QUrl uri(path, QUrl::StrictMode);
    if (!path.isEmpty() && uri.isValid()) {
        QString encodedPath = uri.path(QUrl::FullyEncoded);
        if (encodedPath.startsWith(QLatin1Char('/')))
            encodedPath.remove(0, 1);
        if (!encodedPath.isEmpty()) {
            // Splits while still encoded and decodes afterwards, so "a%2Fb.png" stays one segment
            // and becomes "a/b.png". "/img/my%20shirt.png" gives "my shirt.png"; a path ending in
            // a slash gives an empty name.
            const QString last = encodedPath.section(QLatin1Char('/'), -1);
            return QUrl::fromPercentEncoding(last.toUtf8());
        }
    }
    QString slashed = path;
    // Turning backslashes into slashes lets one split serve both separators.
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return slashed.section(QLatin1Char('/'), -1);
}

ProductMediaAttachment ProductMediaAttachment::fromJson(const Json& object) {
    const QString path =
        firstText(object, {"path", "url", "image_url", "download_url"}).value_or(QString());
    const QString fileName = firstText(object, {"file_name", "filename", "name", "original_name"})
                                 .value_or(fileNameOf(path));
    // The size is read through its text form, so a number and a string take the same route through
    // parseWhole.
    const QString size = firstText(object, {"size_bytes", "size"}).value_or(QStringLiteral("0"));
    const bool primary =
        jsonread::isTrue(object, "is_primary") || jsonread::isTrue(object, "primary");
    // The id falls back on the path, so an image sent without an id can still be told apart by
    // where it lies.
    return ProductMediaAttachment{
        .id = jsonread::text(object, "id", path),
        .fileName = fileName,
        .path = path,
        .mimeType =
            firstText(object, {"mime_type", "content_type"}).value_or(QStringLiteral("image/*")),
        .sizeBytes = parseWhole(size),
        .isPrimary = primary,
    };
}

Json ProductMediaAttachment::toJson() const {
    Json out = Json::object();
    out["id"] = toStd(id);
    out["file_name"] = toStd(fileName);
    out["path"] = toStd(path);
    out["mime_type"] = toStd(mimeType);
    out["size_bytes"] = sizeBytes;
    out["is_primary"] = isPrimary;
    return out;
}

ProductMediaAttachment ProductMediaAttachment::copyWith(bool primary) const {
    ProductMediaAttachment copy = *this;
    copy.isPrimary = primary;
    return copy;
}

} // namespace kiv
