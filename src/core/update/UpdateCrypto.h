#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

namespace kiv {

enum class SignatureCheck { Valid, Invalid, UnusableKey };

// Ed25519 verification of signature over message with a raw 32-byte public key.
SignatureCheck verifyEd25519(const QByteArray& publicKey, const QByteArray& message,
                             const QByteArray& signature);

// The SHA-256 digest, lower-case hexadecimal, of everything the device still has to read;
// none when reading fails.
std::optional<QString> sha256Hex(QIODevice& device);
std::optional<QString> sha256HexOfFile(const QString& path);

} // namespace kiv
