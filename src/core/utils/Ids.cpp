/*
 * Supplies clock readings, the ids and keys built from them, and random UUIDs with a check for
 * their shape. The time-based ones are plain text around a number, so two made from the same
 * prefix and the same clock value are equal.
 */
#include "core/utils/Ids.h"

#include "core/utils/CryptoLibrary.h"

#include <QDateTime>
#include <QRegularExpression>

#include <chrono>
#include <stdexcept>

namespace kiv {

qint64 epochMillis() {
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 epochMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString temporaryId(const QString& prefix, qint64 millis) {
    return prefix + QString::number(millis);
}

QString idempotencyKey(const QString& operation, qint64 micros) {
    return QStringLiteral("desktop-") + operation + QLatin1Char('-') + QString::number(micros);
}

QString offlineIdempotencyKey(const QString& commandId) {
    return QStringLiteral("offline:") + commandId;
}

QString uuidV4() {
    unsigned char bytes[16];
    // RAND_bytes returns 1 only on success; otherwise the buffer must not become an id.
    if (crypto::library().RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("The secure random source is unavailable.");
    // The high four bits become the version: 0xab turns into 0x4b.
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b, as isUuidShaped
    // expects.
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex();
    return QString::fromLatin1(hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' +
                               hex.mid(16, 4) + '-' + hex.mid(20, 12));
}

bool isUuidShaped(const QString& text) {
    // Anchored as a whole: "$" alone would also accept a trailing line break.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[1-8][0-9a-fA-F]{3}-[89abAB][0-9a-fA-F]{3}-["
                       "0-9a-fA-F]{12}")));
    return shape.match(text).hasMatch();
}

} // namespace kiv
