#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// One release offered by the update service.
struct DesktopRelease {
    QString id;
    QString version;
    QString installerUrl;
    QString checksumSha256; // lower case
    QString signature;      // base64; empty when the service sent none
    QString keyId;          // empty when the service sent none
    qint64 sizeBytes = 0;
    qint64 schemaVersion = 1;
    std::optional<QString> releaseNotes;

    // Reads the "release" object of a check answer; throws strictjson::ReadError when a
    // required key is missing or a key holds a value of another type.
    static DesktopRelease fromJson(const Json& json);
};

// The update service's answer to a check.
struct DesktopUpdateResult {
    QString decision;
    std::optional<DesktopRelease> release;

    bool required() const { return decision == QLatin1String("required"); }

    // "decision" must be a text; "release" is read only when it is an object. Throws
    // strictjson::ReadError otherwise.
    static DesktopUpdateResult fromJson(const Json& json);
};

} // namespace kiv
