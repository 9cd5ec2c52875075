#pragma once

#include <QString>

namespace kiv {

qint64 epochMillis();
qint64 epochMicros();

// A client-made row id until the service's answer replaces it, e.g. "prod-1767225600000".
QString temporaryId(const QString& prefix, qint64 millis = epochMillis());
// "desktop-" + operation + "-" + epoch microseconds, e.g. "desktop-adjust-1767225600000000".
QString idempotencyKey(const QString& operation, qint64 micros = epochMicros());
// The key of a captured offline command.
QString offlineIdempotencyKey(const QString& commandId);

// A version 4 UUID from a cryptographically secure source, lower-case 8-4-4-4-12.
QString uuidV4();

// True when the whole text has the shape of a service id: 8-4-4-4-12 hexadecimal digits in
// either case, the third group beginning with 1 to 8 and the fourth with 8, 9, a or b.
// Temporary client ids ("prod-1767225600000", "u-1") never pass.
bool isUuidShaped(const QString& text);

} // namespace kiv
