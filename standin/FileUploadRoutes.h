#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace kiv::standin {

class StandInServer;

// The file-upload area: a file is announced, its bytes are sent to a storage address that the
// announcement hands out, and the completion makes it public.
//
//   POST "/api/v1/files/uploads"          {"purpose": "product_photo", "filename",
//                                         "content_type" (JPEG, PNG or WebP), "size_bytes"
//                                         (1 to maxBytes)}; 201 {"file": {...}, "upload":
//                                         {"url": "https://localhost:<port>/uploads/<id>?
//                                         token=<token>", "method": "PUT", "expires_at"}}
//   PUT  "/uploads/:id?token=<token>"     the bytes; no session headers, the token decides;
//                                         "Content-Length" and the body's size must equal the
//                                         announced size, "Content-Type" the announced type
//   POST "/api/v1/files/:id/complete"     no body; 200 the stored file with "public_url",
//                                         "original_filename", "content_type", "size_bytes"
//   GET  "/media/:id"                     the stored bytes of a completed file
//
// The two service endpoints need a live session with tenant and company headers; a file
// belongs to the tenant and company that announced it.
void registerFileUploadRoutes(StandInServer& server);

// The files of a server (created by its upload routes).
class StandInFiles : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxBytes = 10 * 1024 * 1024;

    struct File {
        QString id;
        QString tenantId;
        QString companyId;
        QString purpose;
        QString fileName;
        QString contentType;
        qint64 sizeBytes = 0;
        QString token;
        QString status; // "pending", "uploaded", "stored"
        QByteArray bytes;
        QString createdAt;
    };

    explicit StandInFiles(StandInServer& server);
    static StandInFiles* of(StandInServer& server);

    const File* find(const QString& id) const;
    File* find(const QString& id);
    File& add(File file);
    int count() const { return int(m_files.size()); }

private:
    QHash<QString, File> m_files;
};

} // namespace kiv::standin
