#include "CatalogTestSupport.h"

#include "features/catalog/data/ProductImageUpload.h"
#include "standin/FileUploadRoutes.h"
#include "standin/StandInReply.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

const QString announcePath = QStringLiteral("/api/v1/files/uploads");

// One value for each way an upload can go wrong. The slot aFailureStopsTheUploadWithItsMessage
// turns a value into a changed server answer, a server fault or a changed file.
enum class Failure {
    AnnounceWithoutUpload,
    AnnounceWithEmptyUrl,
    AnnounceWithoutFileId,
    AnnounceWithDotsFileId,
    AnnounceNotAnObject,
    AnnouncePlainHttp,
    AnnounceFileScheme,
    AnnounceMalformed,
    AnnounceRefused,
    TooLarge,
    TransferRefused,
    TransferRefusedBare,
    TransferDropped,
    CompleteRefused,
    UnsupportedType,
    ChangedSincePicked,
    ReplacedSincePicked,
    TooLargeToRead,
    Unreadable,
    Vanished,
};

// A photo of the type its name gives: the type's signature, then bytes of its own.
QByteArray photoBytes(const QString& name, int size, char seed) {
    QByteArray bytes(size, '\0');
    // The pattern repeats after 251 bytes, an odd length that does not line up with blocks of a
    // power of two, so a lost or swapped block would change the content. Different seeds keep two
    // photos apart.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 251);
    // The lengths below are given explicitly because the webp signature contains zero bytes, at
    // which a plain C string would end.
    QByteArray signature;
    if (name.endsWith(u".png"))
        signature = QByteArray("\x89PNG\r\n\x1a\n", 8);
    else if (name.endsWith(u".jpg"))
        signature = QByteArray("\xff\xd8\xff\xe0", 4);
    else if (name.endsWith(u".webp"))
        signature = QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16);
    // Overwrites the first bytes without changing the length, as long as size is at least that of
    // the signature, 16 bytes for webp. A name with none of the three endings keeps the bare
    // pattern.
    bytes.replace(0, signature.size(), signature);
    return bytes;
}

// The requests as "METHOD path" with the stand-in's file ids as ":id".
QStringList requestShapes(const StandInFixture& f) {
    // Matches lower-case ids in the 8-4-4-4-12 form. They differ from run to run, so they must be
    // replaced before a request list can be compared with fixed text.
    static const QRegularExpression id(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
    QStringList lines = f.requestLines();
    for (QString& line : lines)
        line.replace(id, QStringLiteral(":id"));
    return lines;
}

// Signed in to the stand-in, with photos in a scratch folder.
struct UploadFixture {
    StandInFixture f;
    // The folder and the photos in it are deleted together with the fixture, so each test starts
    // with an empty one.
    QTemporaryDir photos;

    UploadFixture() {
        signInTo(f);
        // Drops whatever was recorded up to the end of the sign-in, so that index 0 in the request
        // list is the first request of the upload.
        f.server.clearRequests();
    }

    // Returns the full path, or an empty string when the file could not be written completely. An
    // existing file of that name is overwritten, which the replaced-file case relies on.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = photos.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // Writes the file and describes it as the picker would, with the true size and the type taken
    // from the name. The last value, true, marks the image as picked here, without which it would
    // not be uploaded.
    ProductFormImage picked(const QString& name, const QByteArray& bytes, quint32 tint = 0xFF7C3AED,
                            bool primary = false) {
        const QString path = write(name, bytes);
        return {ProductMediaAttachment{.id = QStringLiteral("media-1-") + name,
                                       .fileName = name,
                                       .path = path,
                                       .mimeType = mimeTypeFor(name),
                                       .sizeBytes = bytes.size(),
                                       .isPrimary = primary},
                tint, true};
    }

    // Waits until the upload has ended and returns its result. A failure leaves as an exception,
    // which failureOf relies on.
    ProductImageUploadResult upload(QList<ProductFormImage> images) {
        return runToEnd(uploadPendingImages(f.container, std::move(images)));
    }

    // The failure message of an upload that is expected to fail; empty when it succeeded.
    QString failureOf(QList<ProductFormImage> images) {
        try {
            upload(std::move(images));
        } catch (...) {
            // The exception has to be taken inside the handler, since std::current_exception gives
            // nothing once the handler is left.
            return imageUploadFailureMessage(std::current_exception());
        }
        return {};
    }

    QString storageUrl(const QString& scheme) const {
        return scheme + QStringLiteral("://localhost:") + QString::number(f.server.port()) +
               QStringLiteral("/uploads/f-1?token=t");
    }

    void answerAnnounceWith(const standin::Json& body) {
        f.server.route(QStringLiteral("POST"), announcePath,
                       [body](const standin::StandInRequest&) {
                           return standin::StandInReply::json(body, 201);
                       });
    }
};

// What the stand-in's storage is asked in its contract test.
enum class StorageCheck {
    Accepted,
    WrongToken,
    ShorterBody,
    OtherContentType,
    CompleteBeforeBytes,
    PublicBeforeComplete,
    AnnounceSignedOut,
    AnnounceGif,
};

} // namespace

// Both enums travel through test tables, and QFETCH needs them as meta types.
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(StorageCheck)

class TestProductImageUpload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void uploadsEachPickedImageInThreeSteps() {
        UploadFixture u;
        QVERIFY(u.f.started);
        const QByteArray front = photoBytes("front.png", 3000, 'a');
        const QByteArray side = photoBytes("side.webp", 70000, 'k'); // several chunks on the wire
        // Has a web address and was not picked here, so the upload has to pass it through. It also
        // holds the primary flag.
        const ProductFormImage stored{
            ProductMediaAttachment{.id = "m-0",
                                   .fileName = "shelf.jpg",
                                   .path = "https://cdn.example/shelf.jpg",
                                   .mimeType = "image/jpeg",
                                   .sizeBytes = 10,
                                   .isPrimary = true},
            0xFF2563EB, false};
        // A placeholder for a name without a file: there is no path and so nothing to send.
        const ProductFormImage legacy{ProductMediaAttachment{.id = "legacy-1",
                                                             .fileName = "back.jpg",
                                                             .path = "",
                                                             .mimeType = "image/*",
                                                             .sizeBytes = 0,
                                                             .isPrimary = false},
                                      0xFF059669, false};
        // The two picked photos sit at positions 1 and 3 between images that stay, so a result put
        // back in the wrong place would be noticed.
        const QList<ProductFormImage> images = {stored, u.picked("front.png", front, 0xFFDC2626),
                                                legacy, u.picked("side.webp", side, 0xFF0891B2)};

        const ProductImageUploadResult result = u.upload(images);

        // The images go up one after the other: the second announce comes after the first
        // completion, and the two untouched images cause no request.
        QCOMPARE(requestShapes(u.f),
                 (QStringList{"POST /api/v1/files/uploads", "PUT /uploads/:id",
                              "POST /api/v1/files/:id/complete", "POST /api/v1/files/uploads",
                              "PUT /uploads/:id", "POST /api/v1/files/:id/complete"}));
        QVERIFY(result.replacedAny);
        QCOMPARE(result.images.size(), 4);
        QCOMPARE(result.images[0], stored);
        QCOMPARE(result.images[2], legacy);

        const QList<standin::StandInRequest> requests = u.f.server.requests();
        // Pairs the position in the form with the bytes expected there; k counts uploads, not
        // positions.
        const QList<std::pair<int, QByteArray>> uploads = {{1, front}, {3, side}};
        for (int k = 0; k < 2; ++k) {
            const auto& [position, bytes] = uploads[k];
            const ProductFormImage& before = images[position];
            // Each upload makes three requests, so the second one (k = 1) has its announce at
            // index 3 and its PUT at index 4.
            const standin::StandInRequest& announce = requests[3 * k];
            const standin::StandInRequest& put = requests[3 * k + 1];
            const standin::Json expected{{"purpose", "product_photo"},
                                         {"filename", before.attachment.fileName.toStdString()},
                                         {"content_type", before.attachment.mimeType.toStdString()},
                                         {"size_bytes", bytes.size()}};
            // The whole body is compared as text, so an additional field fails as well as a
            // missing one. A body that cannot be parsed becomes null and does not match.
            QCOMPARE(QString::fromStdString(announce.json().value_or(standin::Json()).dump()),
                     QString::fromStdString(expected.dump()));
            // The storage address carries its own token, so the session's credentials and the
            // tenant, company and store ids must not be sent there.
            for (const char* header :
                 {"Authorization", "X-Tenant-Id", "X-Company-Id", "X-Store-Id"})
                QVERIFY2(!put.hasHeader(header), header);
            // The length must be announced up front and match the photo, also for the one of 70000
            // bytes that is sent in several chunks.
            QCOMPARE(put.header("Content-Length"), QByteArray::number(bytes.size()));
            QCOMPARE(put.header("Content-Type"), before.attachment.mimeType.toUtf8());
            QCOMPARE(put.body, bytes);

            const QString fileId = put.path.section(QLatin1Char('/'), -1);
            const standin::StandInFiles::File* file =
                standin::StandInFiles::of(u.f.server)->find(fileId);
            // Must come before the status is read, because a file that is not found is a null
            // pointer.
            QVERIFY(file);
            QCOMPARE(file->status, QStringLiteral("stored"));
            const QString publicUrl = u.f.server.baseUrl().toString() + "/media/" + fileId;
            // After the upload the id and the path are those of the service and the image no
            // longer counts as picked here, so a second save would not send it again. Name, type,
            // size and tint stay as they were.
            QCOMPARE(
                result.images[position],
                (ProductFormImage{ProductMediaAttachment{.id = fileId,
                                                         .fileName = before.attachment.fileName,
                                                         .path = publicUrl,
                                                         .mimeType = before.attachment.mimeType,
                                                         .sizeBytes = bytes.size(),
                                                         .isPrimary = false},
                                  before.tint, false}));

            // The stored photo comes back from its public address.
            const std::shared_ptr<ApiClient> plain = u.f.container.read(transferClientProvider);
            // Fetched as raw bytes, because a photo is not text or JSON and has to be compared
            // byte for byte.
            const ApiResponse served = runToEnd(
                plain->get(publicUrl, RequestOptions().withResponseType(ResponseType::Bytes)));
            QCOMPARE(served.bytes, bytes);
        }
    }

    // Each row is a successful completion that lacks some or all of the file's fields. The last
    // column is the path that the image ends up with.
    void aCompletionWithoutItsFieldsFallsBack_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("path");
        // The announced file has no public address, and the local path stays on this computer.
        QTest::newRow("no body, the announced file") << 204 << QByteArray() << QByteArray() << "";
        QTest::newRow("a body that is no object")
            << 200 << QByteArray("OK") << QByteArray("text/plain") << "";
        // The address is taken from the answer although the id is missing, so the fields fall back
        // one by one and not as a whole.
        QTest::newRow("only a public address")
            << 200 << QByteArray("{\"public_url\": \"https://cdn.example/p/front.png\"}")
            << QByteArray("application/json") << "https://cdn.example/p/front.png";
    }
    void aCompletionWithoutItsFieldsFallsBack() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, path);
        UploadFixture u;
        u.f.server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/files/:id/complete"),
                         [=](const standin::StandInRequest&) {
                             return status == 204
                                        ? standin::StandInReply::noContent(204)
                                        : standin::StandInReply::bytes(body, contentType, status);
                         });
        const QByteArray bytes = photoBytes("front.png", 1200, 'p');
        // value(0) gives an empty image if the list came back empty, so the comparison below fails
        // instead of the access.
        const ProductMediaAttachment attachment =
            u.upload({u.picked("front.png", bytes, 0xFF7C3AED, true)}).images.value(0).attachment;

        // Request 1 is the PUT. Should it be missing, value(1) gives an empty request, the id is
        // empty too and the next line reports it.
        const QString fileId = u.f.server.requests().value(1).path.section(QLatin1Char('/'), -1);
        QVERIFY(!fileId.isEmpty());
        // The id is the announced one, the rest comes from the picked image, and the primary flag
        // survives the upload.
        QCOMPARE(attachment, (ProductMediaAttachment{.id = fileId,
                                                     .fileName = "front.png",
                                                     .path = path,
                                                     .mimeType = "image/png",
                                                     .sizeBytes = 1200,
                                                     .isPrimary = true}));
    }

    // Two conditions must hold before an image is sent: it was picked here and its path is a local
    // one. Each row breaks at least one of them.
    void imagesWithNothingToUploadStayAsTheyAre_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("pickedHere");
        QTest::newRow("stored at an https address") << "https://cdn.example/a.png" << true;
        QTest::newRow("stored at an http address") << "http://cdn.example/a.png" << true;
        QTest::newRow("no path") << "  " << true;
        // A marker, not a path: the slot replaces it with a file that it writes itself, since the
        // temporary folder does not exist yet when the table is filled.
        QTest::newRow("a local file the service named") << "<existing>" << false;
        // With the escapes resolved this is a network share. An image that came from the service
        // must not make the client open a path of the service's choosing.
        QTest::newRow("a share the service named") << "\\\\files.example\\share\\a.png" << false;
    }
    void imagesWithNothingToUploadStayAsTheyAre() {
        QFETCH(QString, path);
        QFETCH(bool, pickedHere);
        UploadFixture u;
        // The file really exists and could be read, so only the missing picked mark explains why
        // it is not sent.
        if (path == QLatin1String("<existing>"))
            path = u.write(QStringLiteral("a.png"), photoBytes("a.png", 64, 'x'));
        const QList<ProductFormImage> images = {{ProductMediaAttachment{.id = "m-1",
                                                                        .fileName = "a.png",
                                                                        .path = path,
                                                                        .mimeType = "image/png",
                                                                        .sizeBytes = 64,
                                                                        .isPrimary = true},
                                                 0xFF2563EB, pickedHere}};

        const ProductImageUploadResult result = u.upload(images);
        QCOMPARE(result.images, images);
        QVERIFY(!result.replacedAny);
        // Not even an announce may go out, so the recorded list has to be empty.
        QCOMPARE(u.f.requestLines(), QStringList());
    }

    // The stand-in refuses what the service's storage would, so the client's checks above are
    // checks against a strict peer.
    void theStandInHoldsTheUploadContract_data() {
        QTest::addColumn<StorageCheck>("check");
        QTest::addColumn<int>("status");
        QTest::newRow("announced bytes") << StorageCheck::Accepted << 200;
        QTest::newRow("wrong token") << StorageCheck::WrongToken << 403;
        QTest::newRow("fewer bytes than announced") << StorageCheck::ShorterBody << 400;
        QTest::newRow("another content type") << StorageCheck::OtherContentType << 415;
        QTest::newRow("completion before the bytes") << StorageCheck::CompleteBeforeBytes << 409;
        QTest::newRow("public address before completion")
            << StorageCheck::PublicBeforeComplete << 404;
        QTest::newRow("announce without a session") << StorageCheck::AnnounceSignedOut << 401;
        QTest::newRow("announce a gif") << StorageCheck::AnnounceGif << 415;
    }
    // Starts with a correct upload and changes one detail per check, so the status can be traced
    // to that detail. The first row changes nothing and has to succeed.
    void theStandInHoldsTheUploadContract() {
        QFETCH(StorageCheck, check);
        QFETCH(int, status);
        UploadFixture u;
        // Removes the session that the fixture had set up, so the announce goes out signed out.
        if (check == StorageCheck::AnnounceSignedOut)
            apiSessionProvider.set(u.f.container, std::nullopt);
        Json announce = Json::object();
        announce["purpose"] = "product_photo";
        announce["filename"] = "a.png";
        announce["content_type"] = check == StorageCheck::AnnounceGif ? "image/gif" : "image/png";
        // Four bytes are announced, which abcd fulfils and abc falls short of by one.
        announce["size_bytes"] = 4;
        const std::shared_ptr<ApiClient> api = u.f.client();
        // These two checks are refused at the first step. There is no id or address to go on with,
        // so the test ends here.
        if (check == StorageCheck::AnnounceSignedOut || check == StorageCheck::AnnounceGif) {
            const std::optional<TransportFailure> refused =
                failureOf(api->post(announcePath, announce));
            // Stops the test if the call succeeded, since the next line reads the failure.
            QVERIFY(refused);
            QCOMPARE(refused->statusCode(), status);
            return;
        }
        const ApiResponse announced = runToEnd(api->post(announcePath, announce));
        const QString id = toQString(announced.body["file"]["id"].get<std::string>());
        QString url = toQString(announced.body["upload"]["url"].get<std::string>());
        QVERIFY(url.startsWith(u.f.server.baseUrl().toString() + "/uploads/" + id + "?token="));
        // The token is the last part of the address, so one more character makes it wrong and
        // leaves the path as it was.
        if (check == StorageCheck::WrongToken)
            url += QStringLiteral("x");
        // The client without a session is used for storage and public addresses, as the real
        // upload must do.
        const std::shared_ptr<ApiClient> plain = u.f.container.read(transferClientProvider);
        const QString complete =
            QStringLiteral("/api/v1/files/") + id + QStringLiteral("/complete");

        std::optional<TransportFailure> failure;
        if (check == StorageCheck::CompleteBeforeBytes) {
            // The completion is sent straight after the announce, with no PUT in between.
            failure = failureOf(api->post(complete));
        } else if (check == StorageCheck::PublicBeforeComplete) {
            failure = failureOf(plain->get(u.f.server.baseUrl().toString() + "/media/" + id));
        } else {
            // The two checks change different things: a short body keeps the announced type, and a
            // wrong type keeps the announced length.
            const QByteArray body = check == StorageCheck::ShorterBody ? "abc" : "abcd";
            const QByteArray type =
                check == StorageCheck::OtherContentType ? "image/jpeg" : "image/png";
            failure = failureOf(
                plain->send("PUT", url, body, RequestOptions().withHeader("Content-Type", type)));
        }
        // No failure counts as 200. A failure without a status, such as a lost connection, counts
        // as 0 and matches no row.
        QCOMPARE(failure ? failure->statusCode().value_or(0) : 200, status);
    }

    // The request list shows how far the upload got before it stopped: one entry for the announce,
    // two with the PUT, three with the completion, none if the file itself was refused.
    void aFailureStopsTheUploadWithItsMessage_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("requests");
        // Shared by seven rows: whatever makes the announce answer unusable, the user sees the
        // same text.
        const QString badUrl = QStringLiteral(
            "Image upload failed: Bad state: Core QEL did not return a valid upload URL.");
        const QStringList announced = {"POST /api/v1/files/uploads"};
        const QStringList transferred = {"POST /api/v1/files/uploads", "PUT /uploads/:id"};
        QTest::newRow("announce without upload")
            << Failure::AnnounceWithoutUpload << badUrl << announced;
        QTest::newRow("announce with an empty url")
            << Failure::AnnounceWithEmptyUrl << badUrl << announced;
        QTest::newRow("announce without file id")
            << Failure::AnnounceWithoutFileId << badUrl << announced;
        // The id becomes part of the completion path, where two dots would lead to another path,
        // so it is refused like a missing one.
        QTest::newRow("announce with a file id of two dots")
            << Failure::AnnounceWithDotsFileId << badUrl << announced;
        QTest::newRow("announce that is no object")
            << Failure::AnnounceNotAnObject << badUrl << announced;
        QTest::newRow("plain http storage address")
            << Failure::AnnouncePlainHttp << badUrl << announced;
        QTest::newRow("file address for storage")
            << Failure::AnnounceFileScheme << badUrl << announced;
        QTest::newRow("announce answer not json")
            << Failure::AnnounceMalformed << "Image upload failed: Core QEL rejected the upload."
            << announced;
        QTest::newRow("announce refused")
            << Failure::AnnounceRefused << "Image upload failed: You may not upload files."
            << announced;
        // The announce is in the list, so this limit is reported after asking the service, unlike
        // the 64 MB limit below, which is found before any request.
        QTest::newRow("photo too large")
            << Failure::TooLarge << "Image upload failed: Product photos may be at most 10 MB."
            << announced;
        QTest::newRow("storage refuses with a message")
            << Failure::TransferRefused << "Image upload failed: The upload address has expired."
            << transferred;
        QTest::newRow("storage refuses without a message")
            << Failure::TransferRefusedBare << "Image upload failed: Core QEL rejected the upload."
            << transferred;
        // There is no answer to take a message from, so the text is the same general one as for a
        // refusal without a message.
        QTest::newRow("storage drops the connection")
            << Failure::TransferDropped << "Image upload failed: Core QEL rejected the upload."
            << transferred;
        QTest::newRow("completion refused")
            << Failure::CompleteRefused << "Image upload failed: Storage is unavailable."
            << QStringList{"POST /api/v1/files/uploads", "PUT /uploads/:id",
                           "POST /api/v1/files/:id/complete"};
        QTest::newRow("not a photo type")
            << Failure::UnsupportedType
            << "Image upload failed: Bad state: Core QEL supports JPEG, PNG, and WebP product "
               "images."
            << QStringList();
        QTest::newRow("file changed since it was picked")
            << Failure::ChangedSincePicked
            << "Image upload failed: first.png changed since it was picked. Pick it again."
            << QStringList();
        // What goes up is what was checked: text of the photo's size written over it after
        // picking is never sent.
        QTest::newRow("file replaced by text of the same size")
            << Failure::ReplacedSincePicked
            << "Image upload failed: first.png changed since it was picked. Pick it again."
            << QStringList();
        QTest::newRow("file beyond what is read into memory")
            << Failure::TooLargeToRead
            << "Image upload failed: first.png is larger than 64 MB and cannot be uploaded."
            << QStringList();
        // Only the beginning is given, because the reason that follows depends on the operating
        // system.
        QTest::newRow("file cannot be read")
            << Failure::Unreadable
            << "Image upload failed: Cannot read first.png: " << QStringList();
        // A photo removed before the save is named, and nothing is saved as if it were there.
        QTest::newRow("file removed since it was picked")
            << Failure::Vanished
            << "Image upload failed: first.png could not be read: it is no longer where it was "
               "picked. Pick it again or remove it."
            << QStringList();
    }
    void aFailureStopsTheUploadWithItsMessage() {
        QFETCH(Failure, failure);
        QFETCH(QString, message);
        QFETCH(QStringList, requests);
        UploadFixture u;
        using standin::Json;
        using standin::StandInFault;
        // The two photos differ in type, size and seed. Only the first is ever tampered with, and
        // it stands first in the list, so no request for the second may appear.
        ProductFormImage first =
            u.picked(QStringLiteral("first.png"), photoBytes("first.png", 2000, 'f'));
        const ProductFormImage second =
            u.picked(QStringLiteral("second.jpg"), photoBytes("second.jpg", 900, 's'));
        const QString put = QStringLiteral("/uploads/:id");
        const QString complete = QStringLiteral("/api/v1/files/:id/complete");

        // Each case prepares one fault before the upload starts; the local photos are valid until
        // a case changes them.
        switch (failure) {
        case Failure::AnnounceWithoutUpload:
            u.answerAnnounceWith(Json{{"file", {{"id", "f-1"}}}});
            break;
        case Failure::AnnounceWithEmptyUrl:
            u.answerAnnounceWith(Json{{"file", {{"id", "f-1"}}}, {"upload", {{"url", ""}}}});
            break;
        case Failure::AnnounceWithoutFileId:
            // The address is a valid https one, so the missing id alone has to cause the refusal.
            // The next case works the same way with an id of two dots.
            u.answerAnnounceWith(Json{{"file", Json::object()},
                                      {"upload", {{"url", u.storageUrl("https").toStdString()}}}});
            break;
        case Failure::AnnounceWithDotsFileId:
            u.answerAnnounceWith(Json{{"file", {{"id", ".."}}},
                                      {"upload", {{"url", u.storageUrl("https").toStdString()}}}});
            break;
        case Failure::AnnounceNotAnObject:
            // An array that holds the expected words as plain strings, so a search for the fields
            // has to cope with a body that is no object.
            u.answerAnnounceWith(Json::array({"file", "upload"}));
            break;
        case Failure::AnnouncePlainHttp:
            u.answerAnnounceWith(Json{{"file", {{"id", "f-1"}}},
                                      {"upload", {{"url", u.storageUrl("http").toStdString()}}}});
            break;
        case Failure::AnnounceFileScheme:
            u.answerAnnounceWith(
                Json{{"file", {{"id", "f-1"}}}, {"upload", {{"url", "file:///etc/hosts"}}}});
            break;
        case Failure::AnnounceMalformed:
            u.f.server.addFault("POST", announcePath, StandInFault::malformedJson());
            break;
        case Failure::AnnounceRefused:
            u.f.server.addFault(
                "POST", announcePath,
                StandInFault::status(403,
                                     standin::errorBody("FORBIDDEN", "You may not upload files.")));
            break;
        case Failure::TooLarge: {
            QFile huge(first.attachment.path);
            // The file grows in place and keeps its png signature. The recorded size is updated as
            // well, or the check for a changed file would end the upload before the announce.
            QVERIFY(huge.resize(standin::StandInFiles::maxBytes + 1));
            first.attachment.sizeBytes = huge.size();
            break;
        }
        case Failure::TransferRefused:
            u.f.server.addFault(
                "PUT", put,
                StandInFault::status(
                    403, standin::errorBody("EXPIRED", "The upload address has expired.")));
            break;
        case Failure::TransferRefusedBare:
            // An empty text answer gives the client no message to show, which leads to the general
            // text.
            u.f.server.addFault("PUT", put, StandInFault::status(403, QByteArray(), "text/plain"));
            break;
        case Failure::TransferDropped:
            // The fault stays in force for later requests, so a retry would be dropped too and
            // would show up as a second PUT in the list.
            u.f.server.addFault("PUT", put, StandInFault::drop().persistent());
            break;
        case Failure::CompleteRefused:
            u.f.server.addFault(
                "POST", complete,
                StandInFault::status(500,
                                     standin::errorBody("INTERNAL", "Storage is unavailable.")));
            break;
        case Failure::UnsupportedType:
            // The recorded type is changed, while the file still holds png bytes under a png name.
            first.attachment.mimeType = QStringLiteral("image/gif");
            break;
        case Failure::ChangedSincePicked:
            // The file holds 2000 bytes, so the recorded 5 no longer fits it.
            first.attachment.sizeBytes = 5;
            break;
        case Failure::ReplacedSincePicked:
            // Exactly as long as the photo it replaces, so a comparison of sizes passes and the
            // content has to give it away: 2000 times the letter t has no png signature.
            QVERIFY(!u.write(QStringLiteral("first.png"), QByteArray(2000, 't')).isEmpty());
            break;
        case Failure::TooLargeToRead: {
            QFile huge(first.attachment.path);
            // One byte over the limit, 67108865 in all. The recorded size follows, so that the
            // limit is hit and not the check for a change.
            QVERIFY(huge.resize(64LL * 1024 * 1024 + 1));
            first.attachment.sizeBytes = huge.size();
            break;
        }
        case Failure::Unreadable:
            QVERIFY(QFile::remove(first.attachment.path));
            // A folder now has the photo's name: the path exists but cannot be read as a file.
            // This works whatever rights the user running the test has, and it differs from the
            // vanished file below.
            QVERIFY(QDir(u.photos.path()).mkdir(QStringLiteral("first.png")));
            break;
        case Failure::Vanished:
            QVERIFY(QFile::remove(first.attachment.path));
            break;
        }

        // An upload that wrongly succeeds gives an empty text, which does not start with any of
        // the expected messages.
        const QString shown = u.failureOf({first, second});
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
        // The other messages are known to the last character and are compared in full.
        if (failure != Failure::Unreadable)
            QCOMPARE(shown, message);
        // A dropped connection is not tried again: the photo reaches the storage address once.
        QCOMPARE(requestShapes(u.f), requests);
    }
};

QTEST_GUILESS_MAIN(TestProductImageUpload)
#include "TestProductImageUpload.moc"
