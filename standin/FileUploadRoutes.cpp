/*
 * Takes product photos in three steps and then serves them from memory. A file's status carries it
 * along: announce creates the record as "pending" with a fresh token, receiveBytes checks the
 * bytes against the announcement and sets "uploaded", and complete sets "stored", from which point
 * serveStored finds it. The records live in one StandInFiles object that is a child of the server,
 * so the handlers share them through StandInFiles::of and they go when the server goes.
 */
#include "standin/FileUploadRoutes.h"

#include "standin/RequestScope.h"
#include "standin/StandInReply.h"
#include "standin/StandInServer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>

#include <array>

namespace kiv::standin {

namespace {

const char* const kPhotoTypes[] = {"image/jpeg", "image/png", "image/webp"};

QString publicUrlOf(const StandInServer& server, const StandInFiles::File& file) {
    return server.baseUrl().toString() + QStringLiteral("/media/") + file.id;
}

Json fileJson(const StandInServer& server, const StandInFiles::File& file) {
    Json out{{"id", utf8(file.id)},
             {"purpose", utf8(file.purpose)},
             {"original_filename", utf8(file.fileName)},
             {"content_type", utf8(file.contentType)},
             {"size_bytes", file.sizeBytes},
             {"status", utf8(file.status)},
             {"created_at", utf8(file.createdAt)}};
    // The address is left out until completion, because serveStored answers as if the file did not
    // exist before then.
    if (file.status == QLatin1String("stored"))
        out["public_url"] = utf8(publicUrlOf(server, file));
    return out;
}

// Six 32-bit words from the system generator make 24 bytes, which become 48 hex digits and so need
// no escaping in the upload address.
QString freshToken() {
    std::array<quint32, 6> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex());
}

// The file of the request's scope; none for an unknown id or another tenant's or company's.
StandInFiles::File* scopedFile(StandInServer& server, const RequestScope& scope,
                               const QString& id) {
    StandInFiles::File* file = StandInFiles::of(server)->find(id);
    // A file of another tenant or company gives the same null as an unknown id, so the reply does
    // not reveal that the id exists.
    if (!file || file->tenantId != scope.session->tenantId || file->companyId != scope.companyId)
        return nullptr;
    return file;
}

StandInReply announce(StandInServer& server, const StandInRequest& request) {
    RequestScope scope;
    if (auto refusal = refuseOutsideScope(server, request, ScopeLevel::Company, &scope))
        return *refusal;
    auto parsed = objectBody(request);
    if (auto* refusal = std::get_if<StandInReply>(&parsed))
        return *refusal;
    const Json body = std::get<Json>(std::move(parsed));

    if (stringOr(body, "purpose") != QLatin1String("product_photo"))
        return validationError(QStringLiteral("\"purpose\" must be \"product_photo\"."));
    const QString fileName = stringOr(body, "filename").trimmed();
    if (fileName.isEmpty())
        return validationError(QStringLiteral("\"filename\" is required."));
    const QString contentType = stringOr(body, "content_type");
    bool photoType = false;
    for (const char* type : kPhotoTypes)
        photoType = photoType || contentType == QLatin1String(type);
    if (!photoType)
        return StandInReply::error(415, QStringLiteral("UNSUPPORTED_MEDIA_TYPE"),
                                   QStringLiteral("Product photos must be JPEG, PNG or WebP."));
    // The number must be a JSON integer, so 2048 passes while 2048.0, "2048" and 0 are refused.
    // The limit below is 10 * 1024 * 1024 = 10485760 bytes, and a file of just that size is still
    // accepted.
    const auto size = body.find("size_bytes");
    if (size == body.end() || !size->is_number_integer() || size->get<qint64>() < 1)
        return validationError(QStringLiteral("\"size_bytes\" must be a whole number above 0."));
    if (size->get<qint64>() > StandInFiles::maxBytes)
        return StandInReply::error(413, QStringLiteral("FILE_TOO_LARGE"),
                                   QStringLiteral("Product photos may be at most 10 MB."));

    // add returns a reference into the hash, which a later insert may invalidate, so it is used
    // within this call and not kept.
    StandInFiles::File& file = StandInFiles::of(server)->add({
        .id = freshRecordId(),
        .tenantId = scope.session->tenantId,
        .companyId = scope.companyId,
        .purpose = QStringLiteral("product_photo"),
        .fileName = fileName,
        .contentType = contentType,
        .sizeBytes = size->get<qint64>(),
        .token = freshToken(),
        .status = QStringLiteral("pending"),
        .bytes = {},
        .createdAt = nowIso(),
    });
    const QString url = server.baseUrl().toString() + QStringLiteral("/uploads/") + file.id +
                        QStringLiteral("?token=") + file.token;
    const QString expires =
        QDateTime::currentDateTimeUtc().addSecs(15 * 60).toString(Qt::ISODateWithMs);
    return StandInReply::json(
        Json{{"file", fileJson(server, file)},
             {"upload", {{"url", utf8(url)}, {"method", "PUT"}, {"expires_at", utf8(expires)}}}},
        201);
}

// There is no session or company check here: the sender proves itself with the token from the
// announcement. The checks run before anything is written, so a refused upload leaves the record
// as it was and can be sent again.
StandInReply receiveBytes(StandInServer& server, const StandInRequest& request) {
    StandInFiles::File* file = StandInFiles::of(server)->find(request.pathParam("id"));
    if (!file)
        return missingRecord(QStringLiteral("No upload with that id."));
    // The test for an empty token keeps a record without one from matching a request whose token
    // is empty.
    if (file->token.isEmpty() || request.queryValue(QStringLiteral("token")) != file->token)
        return StandInReply::error(403, QStringLiteral("UPLOAD_TOKEN_INVALID"),
                                   QStringLiteral("The upload address is not valid."));
    // Only "stored" closes the upload. Bytes sent again while the status is "uploaded" replace the
    // earlier ones.
    if (file->status == QLatin1String("stored"))
        return StandInReply::error(409, QStringLiteral("UPLOAD_COMPLETED"),
                                   QStringLiteral("This upload is already complete."));
    bool numeric = false;
    const qint64 length = request.header("Content-Length").trimmed().toLongLong(&numeric);
    // Header and body are each compared with the announced size: for 2048 announced bytes, a
    // header of 2048 with a body of 2000 is refused, and so is a missing or non-numeric header.
    if (!numeric || length != file->sizeBytes || request.body.size() != file->sizeBytes)
        return StandInReply::error(400, QStringLiteral("SIZE_MISMATCH"),
                                   QStringLiteral("The upload does not have the announced size."));
    // The comparison is exact, so an added parameter or other letter case in the header counts as
    // a different type.
    if (QString::fromUtf8(request.header("Content-Type")) != file->contentType)
        return StandInReply::error(
            415, QStringLiteral("CONTENT_TYPE_MISMATCH"),
            QStringLiteral("The upload does not have the announced content type."));
    file->bytes = request.body;
    file->status = QStringLiteral("uploaded");
    // The tag is the MD5 of the bytes in hex, inside the double quotes that HTTP requires around
    // an ETag.
    const QByteArray etag =
        '"' + QCryptographicHash::hash(file->bytes, QCryptographicHash::Md5).toHex() + '"';
    return StandInReply::bytes({}, "text/plain", 200).withHeader("ETag", etag);
}

StandInReply complete(StandInServer& server, const StandInRequest& request) {
    RequestScope scope;
    if (auto refusal = refuseOutsideScope(server, request, ScopeLevel::Company, &scope))
        return *refusal;
    StandInFiles::File* file = scopedFile(server, scope, request.pathParam("id"));
    if (!file)
        return missingRecord(QStringLiteral("No upload with that id."));
    // Just "pending" is refused. Completing a file that is already "stored" sets the same status
    // again and returns the same record, so a client may repeat the call.
    if (file->status == QLatin1String("pending"))
        return StandInReply::error(409, QStringLiteral("UPLOAD_INCOMPLETE"),
                                   QStringLiteral("The file's bytes have not arrived yet."));
    file->status = QStringLiteral("stored");
    return StandInReply::json(fileJson(server, *file));
}

StandInReply serveStored(StandInServer& server, const StandInRequest& request) {
    const StandInFiles::File* file = StandInFiles::of(server)->find(request.pathParam("id"));
    if (!file || file->status != QLatin1String("stored"))
        return missingRecord(QStringLiteral("No stored file with that id."));
    return StandInReply::bytes(file->bytes, file->contentType.toUtf8());
}

} // namespace

// The server becomes the QObject parent and deletes this object; the object name is what of()
// searches for, so the two strings must stay equal.
StandInFiles::StandInFiles(StandInServer& server)
    : QObject(&server) {
    setObjectName(QStringLiteral("StandInFiles"));
}

StandInFiles* StandInFiles::of(StandInServer& server) {
    return server.findChild<StandInFiles*>(QStringLiteral("StandInFiles"),
                                           Qt::FindDirectChildrenOnly);
}

const StandInFiles::File* StandInFiles::find(const QString& id) const {
    const auto found = m_files.constFind(id);
    return found == m_files.cend() ? nullptr : &*found;
}

StandInFiles::File* StandInFiles::find(const QString& id) {
    const auto found = m_files.find(id);
    return found == m_files.end() ? nullptr : &*found;
}

// The id is copied before file is moved from, so the key does not depend on a value that is being
// emptied. A record with the same id would be replaced.
StandInFiles::File& StandInFiles::add(File file) {
    const QString id = file.id;
    return *m_files.insert(id, std::move(file));
}

void registerFileUploadRoutes(StandInServer& server) {
    // The store must exist before a request arrives, since the handlers use the result of of()
    // without a null check. The test keeps a second registration from adding another store.
    if (!StandInFiles::of(server))
        new StandInFiles(server);
    routeTo(server, "POST", "/api/v1/files/uploads", announce);
    routeTo(server, "PUT", "/uploads/:id", receiveBytes);
    routeTo(server, "POST", "/api/v1/files/:id/complete", complete);
    routeTo(server, "GET", "/media/:id", serveStored);
}

} // namespace kiv::standin
