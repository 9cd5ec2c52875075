/*
 * Plays the update service for the desktop client: it answers update checks with a signed release
 * and serves the installer that release points to. Both are driven by one settings object in the
 * workspace, which tests change through offerDesktopUpdate() or the /__standin route. A check
 * builds the release from the settings, merges the overrides, signs the canonical manifest and
 * only then merges the "tampered" members. Checksum, size and download come from the same stored
 * installer, so they agree unless the settings override them.
 */
#include "standin/UpdateRoutes.h"

#include "standin/RequestScope.h"
#include "standin/StandInServer.h"

#include <QCryptographicHash>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kiv::standin {

namespace {

const QString kCheckPath = QStringLiteral("/api/v1/desktop-updates/check");
// The 256 KiB default installer goes out as 16 chunks of this size.
constexpr qsizetype kChunkSize = 16 * 1024;
constexpr qsizetype kPacedPieces = 6;
constexpr int kPacedIntervalMs = 15;

std::string str(const QString& text) {
    return text.toStdString();
}
// A value that is not text reads as empty, so a setting of null behaves like one that is not set.
QString qstr(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The bytes depend on the size alone, so an installer of a given size has the same checksum on
// each run. The i / 251 term shifts the pattern, which would otherwise repeat every 256 bytes.
QByteArray sampleInstaller(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 251) & 0xff);
    return bytes;
}

// With mode "none" a check offers no release, though the rest is ready for use.
// "release_overrides" are merged before signing and "tampered" after it. The installer is held as
// base64 because a JSON string cannot carry arbitrary bytes.
Json defaultSettings() {
    return Json{
        {"mode", "none"},
        {"decision", ""},
        {"release",
         {{"id", "rel-desktop-1.0.4"},
          {"version", "1.0.4"},
          {"release_notes", "Faster start-up and smaller fixes."},
          {"schema_version", 1},
          {"key_id", "kiv-2026-01"}}},
        {"signed_for",
         {{"product", "kiv_desktop"},
          {"platform", "windows"},
          {"architecture", "x64"},
          {"channel", "preview"}}},
        {"release_overrides", Json::object()},
        {"tampered", Json::object()},
        {"installer_base64", sampleInstaller(256 * 1024).toBase64().toStdString()},
        {"installer_file", "KIV-Setup-1.0.4.msi"},
        {"installer_delivery", "whole"},
        {"installer_redirect", ""},
        {"reports", Json::array()},
    };
}

QByteArray installerOf(const Json& settings) {
    return QByteArray::fromBase64(
        QByteArray::fromStdString(settings.value("installer_base64", std::string())));
}

// Writes a JSON string with one fixed choice of escapes, because the signature covers the exact
// bytes. Slashes and UTF-8 bytes outside ASCII pass through unchanged.
void appendString(std::string& out, const std::string& text) {
    out += '"';
    for (const char raw : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below; the cast prevents that.
        const auto c = static_cast<unsigned char>(raw);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += raw;
            }
        }
    }
    out += '"';
}

// The integer part, as the client reads a number.
std::string integerOf(const Json& object, const char* key, long long fallback) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::to_string(fallback);
    if (it->is_number_integer())
        return std::to_string(it->get<long long>());
    // Cut towards zero: 5.9 gives 5 and -5.9 gives -5. A text such as "5" is not a number and gets
    // the fallback.
    if (it->is_number())
        return std::to_string(static_cast<long long>(std::trunc(it->get<double>())));
    return std::to_string(fallback);
}

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

// Replaces whole members and does not look inside them. A null value sets the member to null and
// does not remove it.
void merge(Json& target, const Json& members) {
    if (!members.is_object())
        return;
    for (const auto& [key, value] : members.items())
        target[key] = value;
}

StandInReply checkAnswer(StandInServer& server, const StandInRequest& request) {
    const std::optional<Json> body = request.json();
    if (!body || !body->is_object())
        return StandInReply::error(400, QStringLiteral("INVALID_REQUEST"),
                                   QStringLiteral("The body must be a JSON object."));
    for (const char* key :
         {"product", "platform", "architecture", "channel", "current_version", "device_id"}) {
        const auto it = body->find(key);
        if (it == body->end() || !it->is_string() || it->get<std::string>().empty())
            return StandInReply::error(
                400, QStringLiteral("INVALID_REQUEST"),
                QStringLiteral("\"%1\" must be a non-empty text.").arg(QLatin1String(key)));
    }

    Json& settings = desktopUpdateSettings(server);
    // Recorded before the mode is looked at, so a device's install report is kept even when no
    // update is on offer.
    if (body->contains("install_status")) {
        Json report{{"device_id", (*body)["device_id"]},
                    {"install_status", (*body)["install_status"]}};
        if (body->contains("error_message"))
            report["error_message"] = (*body)["error_message"];
        settings["reports"].push_back(std::move(report));
    }

    const QString mode = qstr(settings["mode"]);
    // A set decision wins over the mode, so the two can disagree: mode "none" with decision
    // "required" answers "required" with a null release.
    QString decision = qstr(settings["decision"]);
    if (decision.isEmpty())
        decision = mode == u"required"    ? QStringLiteral("required")
                   : mode == u"available" ? QStringLiteral("available")
                                          : QStringLiteral("none");
    if (mode != u"available" && mode != u"required")
        return StandInReply::json(Json{{"decision", str(decision)}, {"release", nullptr}});

    // Needed only from here on; a check without an offer is answered even when there is no key.
    const UpdateSigningKey* key = server.updateSigningKey();
    if (!key)
        return StandInReply::error(500, QStringLiteral("NO_SIGNING_KEY"),
                                   QStringLiteral("The stand-in has no update signing key."));

    const QByteArray installer = installerOf(settings);
    const Json& offer = settings["release"];
    // Members missing from the offer become null, apart from schema_version, which becomes 1. The
    // signature is a placeholder until the manifest is signed; the manifest does not include it.
    Json release{
        {"id", offer.value("id", Json())},
        {"version", offer.value("version", Json())},
        {"installer_url", str(desktopInstallerUrl(server, settings))},
        {"checksum_sha256",
         QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex().toStdString()},
        {"signature", nullptr},
        {"key_id", offer.value("key_id", Json())},
        {"size_bytes", installer.size()},
        {"schema_version", offer.value("schema_version", Json(1))},
        {"release_notes", offer.value("release_notes", Json())},
    };
    // Merged before signing, so the signature covers the overridden values.
    merge(release, settings["release_overrides"]);
    const QByteArray signature =
        key->sign(canonicalReleaseManifest(release, settings["signed_for"]));
    if (signature.isEmpty())
        return StandInReply::error(500, QStringLiteral("SIGNING_FAILED"),
                                   QStringLiteral("The stand-in could not sign the release."));
    release["signature"] = signature.toBase64().toStdString();
    // Merged after signing, so a changed manifest member, for example size_bytes, no longer
    // matches the signature. The release notes are not part of the manifest, and changing them
    // leaves the signature valid.
    merge(release, settings["tampered"]);
    return StandInReply::json(Json{{"decision", str(decision)}, {"release", std::move(release)}});
}

StandInReply installerAnswer(StandInServer& server, const StandInRequest& request,
                             bool mayRedirect) {
    Json& settings = desktopUpdateSettings(server);
    const QString redirect = qstr(settings["installer_redirect"]);
    // Comes before the file name check, so each name under /downloads is redirected while a target
    // is set. The /mirror route passes false, so a redirect to it does not loop.
    if (mayRedirect && !redirect.isEmpty())
        return StandInReply::bytes({}, "text/plain", 302).withHeader("Location", redirect.toUtf8());
    if (request.pathParam(QStringLiteral("file")) != qstr(settings["installer_file"]))
        return StandInReply::error(404, QStringLiteral("NOT_FOUND"),
                                   QStringLiteral("No such installer."));
    const QByteArray installer = installerOf(settings);
    const QString delivery = qstr(settings["installer_delivery"]);
    // The installer is captured by value, so the stream does not depend on the settings, which may
    // change after this function returns.
    if (delivery == u"chunked")
        return StandInReply::stream("application/octet-stream", [installer](StandInStream* stream) {
            // The last chunk is simply shorter: 20000 bytes go out as 16384 and 3616. An empty
            // installer sends no chunk and just ends the stream.
            for (qsizetype offset = 0; offset < installer.size(); offset += kChunkSize)
                stream->writeChunk(installer.mid(offset, kChunkSize));
            stream->end();
        });
    if (delivery == u"paced")
        return StandInReply::stream("application/octet-stream", [installer](StandInStream* stream) {
            // A few pieces apart in time, so that the client sees the download advance.
            const qsizetype piece =
                std::max<qsizetype>(1, (installer.size() + kPacedPieces - 1) / kPacedPieces);
            // As a child of the stream the timer is deleted with it, so no tick reaches a stream
            // that is gone. The piece size is rounded up so that six pieces suffice: 262144 bytes
            // give five of 43691 and a last one of 43689.
            auto* timer = new QTimer(stream);
            // The position must outlast a single tick, and the lambda cannot change its own
            // captured copies, so it is kept behind a shared pointer.
            auto offset = std::make_shared<qsizetype>(0);
            QObject::connect(timer, &QTimer::timeout, stream,
                             [stream, timer, installer, piece, offset] {
                                 // The end is noticed one tick after the last piece: six pieces
                                 // are written on six ticks and the seventh closes the stream.
                                 if (*offset >= installer.size()) {
                                     timer->stop();
                                     stream->end();
                                     return;
                                 }
                                 stream->writeChunk(installer.mid(*offset, piece));
                                 *offset += piece;
                             });
            timer->start(kPacedIntervalMs);
        });
    return StandInReply::bytes(installer, "application/octet-stream");
}

} // namespace

// Builds the exact bytes that get signed, with a fixed member order and no spaces, starting
// {"schema_version":1,"key_id":... for the defaults. A verifier has to rebuild the same bytes, so
// a change of order, escaping or members breaks existing signatures.
QByteArray canonicalReleaseManifest(const Json& release, const Json& signedFor) {
    std::string out = "{";
    const auto member = [&out](const char* name, bool first = false) {
        if (!first)
            out += ',';
        appendString(out, name);
        out += ':';
    };
    member("schema_version", true);
    out += integerOf(release, "schema_version", 1);
    member("key_id");
    appendString(out, textOf(release, "key_id"));
    member("id");
    appendString(out, textOf(release, "id"));
    // Taken from the settings' "signed_for" and not from the release, whose standard members do
    // not include them. Changing one there signs the release for another target without showing it
    // in the answer.
    for (const char* constant : {"product", "platform", "architecture", "channel"}) {
        member(constant);
        appendString(out, textOf(signedFor, constant));
    }
    member("version");
    appendString(out, textOf(release, "version"));
    member("installer_url");
    appendString(out, textOf(release, "installer_url"));
    member("checksum_sha256");
    // Lower case here alone: a checksum overridden in capitals is sent as given but signed in the
    // same form as its lower-case spelling.
    appendString(out, lowerAscii(textOf(release, "checksum_sha256")));
    member("size_bytes");
    out += integerOf(release, "size_bytes", 0);
    out += '}';
    return QByteArray::fromStdString(out);
}

// Hands out the live object, so changes through the reference take effect with the next request. A
// value that is not an object is replaced by the defaults.
Json& desktopUpdateSettings(StandInServer& server) {
    Json& workspace = server.state().workspace();
    if (!workspace.contains("desktop_updates") || !workspace["desktop_updates"].is_object())
        workspace["desktop_updates"] = defaultSettings();
    return workspace["desktop_updates"];
}

void offerDesktopUpdate(StandInServer& server, const QString& mode, const QByteArray& installer,
                        const QString& version) {
    Json& settings = desktopUpdateSettings(server);
    // Starts from the defaults, which drops the reports, overrides, redirect and delivery of an
    // earlier offer. Settings for a special case must therefore be made after this call.
    settings = defaultSettings();
    settings["mode"] = str(mode);
    settings["release"]["version"] = str(version);
    settings["release"]["id"] = "rel-desktop-" + str(version);
    // The download address is built from this name and installerAnswer() compares with it, so both
    // follow the version: "1.0.5" gives KIV-Setup-1.0.5.msi.
    settings["installer_file"] = "KIV-Setup-" + str(version) + ".msi";
    settings["installer_base64"] = installer.toBase64().toStdString();
}

QString desktopInstallerUrl(const StandInServer& server, const Json& settings) {
    return server.baseUrl().toString() + QStringLiteral("/downloads/") +
           qstr(settings.value("installer_file", Json()));
}

void registerUpdateRoutes(StandInServer& server) {
    // Creates the settings before a handler can run, so that no request has to add the top-level
    // key. The handlers keep a reference to the server, which must outlive its routes.
    desktopUpdateSettings(server);
    server.route(QStringLiteral("POST"), kCheckPath,
                 [&server](const StandInRequest& request) { return checkAnswer(server, request); });
    server.route(QStringLiteral("GET"), QStringLiteral("/downloads/:file"),
                 [&server](const StandInRequest& request) {
                     return installerAnswer(server, request, true);
                 });
    // The same installer without the redirect, as a redirect's target.
    server.route(QStringLiteral("GET"), QStringLiteral("/mirror/:file"),
                 [&server](const StandInRequest& request) {
                     return installerAnswer(server, request, false);
                 });
    // For the running executable: {"mode": "required"} or any other settings, plus
    // "installer_size" for an installer of that many generated bytes.
    server.route(
        QStringLiteral("POST"), QStringLiteral("/__standin/desktop-updates"),
        [&server](const StandInRequest& request) {
            const std::optional<Json> body = request.json();
            if (!body || !body->is_object())
                return StandInReply::error(400, QStringLiteral("INVALID_REQUEST"),
                                           QStringLiteral("The body must be a JSON object."));
            Json& settings = desktopUpdateSettings(server);
            for (const auto& [key, value] : body->items()) {
                if (key == "installer_size") {
                    // Negative numbers, fractions and texts are not unsigned and are refused. The
                    // limit of 67108864 bytes is itself allowed, and 0 gives an empty installer.
                    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > (64u << 20))
                        return StandInReply::error(
                            400, QStringLiteral("INVALID_REQUEST"),
                            QStringLiteral("\"installer_size\" must be 0 to 64 MiB."));
                    settings["installer_base64"] =
                        sampleInstaller(qsizetype(value.get<std::uint64_t>()))
                            .toBase64()
                            .toStdString();
                } else {
                    // Each member is replaced whole: {"release": {"version": "2.0"}} also drops
                    // the default id and notes, which a check then answers as null. Settings not
                    // named in the body keep their values.
                    settings[key] = value;
                }
            }
            return StandInReply::noContent();
        });
}

} // namespace kiv::standin
