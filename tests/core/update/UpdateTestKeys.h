#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

#include <memory>

// The first key pair of RFC 8032's Ed25519 test vectors: a key anybody can sign with, so it
// only ever stands in for the release key inside tests.
namespace updatetest {

inline QByteArray rfcSecretSeed() {
    return QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
}
inline QByteArray rfcPublicKey() {
    return QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
}
inline QString rfcPublicKeyBase64() {
    return QString::fromLatin1(rfcPublicKey().toBase64());
}

// Signs message with the private key whose 32-byte seed is given.
inline QByteArray signEd25519(const QByteArray& seed, const QByteArray& message) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                     reinterpret_cast<const unsigned char*>(seed.constData()),
                                     size_t(seed.size())),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    if (!key || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       size_t(message.size())) != 1)
        return {};
    return signature;
}

} // namespace updatetest
