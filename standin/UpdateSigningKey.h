#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct evp_pkey_st;

namespace kiv::standin {

// The Ed25519 private key with which the stand-in signs release manifests.
class UpdateSigningKey {
public:
    // Reads a PEM private key; sets error and gives none when the file is missing,
    // unreadable or not an Ed25519 key.
    static std::optional<UpdateSigningKey> fromPemFile(const QString& path, QString* error);

    // The raw 32-byte public half, as the client is built with it.
    QByteArray publicKey() const;
    // The raw 64-byte Ed25519 signature of message; empty when signing fails.
    QByteArray sign(const QByteArray& message) const;

private:
    explicit UpdateSigningKey(std::shared_ptr<evp_pkey_st> key);
    std::shared_ptr<evp_pkey_st> m_key;
};

} // namespace kiv::standin
