/*
 * Loads an Ed25519 private key from a PEM file and signs messages with it through OpenSSL.
 * fromPemFile is the only way in, since the constructor is private, so publicKey and sign can rely
 * on an Ed25519 key being held. Copies of the object share one key, which is freed with the last
 * of them. OpenSSL failures come back as an empty result.
 */
#include "standin/UpdateSigningKey.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace kiv::standin {

UpdateSigningKey::UpdateSigningKey(std::shared_ptr<evp_pkey_st> key)
    : m_key(std::move(key)) {}

std::optional<UpdateSigningKey> UpdateSigningKey::fromPemFile(const QString& path, QString* error) {
    const auto fail = [&](const QString& message) -> std::optional<UpdateSigningKey> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read the update signing key %1: %2")
                        .arg(path, file.errorString()));
    const QByteArray pem = file.readAll();
    // The BIO reads straight from pem's memory without copying it, so pem has to be declared first
    // and outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  &BIO_free);
    // No passphrase callback of OpenSSL's own: it would ask on the terminal.
    pem_password_cb* noPassphrase = [](char*, int, int, void*) { return 0; };
    EVP_PKEY* raw =
        bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr) : nullptr;
    if (!raw)
        return fail(QStringLiteral("%1 holds no PEM private key.").arg(path));
    // Ownership is taken before the type check, so a key of another type is freed on the failing
    // return too.
    std::shared_ptr<evp_pkey_st> key(raw, &EVP_PKEY_free);
    if (EVP_PKEY_get_id(raw) != EVP_PKEY_ED25519)
        return fail(QStringLiteral("%1 is not an Ed25519 key.").arg(path));
    return UpdateSigningKey(std::move(key));
}

QByteArray UpdateSigningKey::publicKey() const {
    size_t size = 0;
    // Without a buffer this only reports the length, which then sizes the array.
    if (EVP_PKEY_get_raw_public_key(m_key.get(), nullptr, &size) != 1)
        return {};
    QByteArray out(qsizetype(size), '\0');
    if (EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(out.data()),
                                    &size) != 1)
        return {};
    return out;
}

QByteArray UpdateSigningKey::sign(const QByteArray& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    // Ed25519 hashes internally, so no digest may be named, and the message goes through in a
    // single call.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) != 1)
        return {};
    const auto* data = reinterpret_cast<const unsigned char*>(message.constData());
    size_t size = 0;
    if (EVP_DigestSign(context.get(), nullptr, &size, data, size_t(message.size())) != 1)
        return {};
    QByteArray out(qsizetype(size), '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(out.data()), &size, data,
                       size_t(message.size())) != 1)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

} // namespace kiv::standin
