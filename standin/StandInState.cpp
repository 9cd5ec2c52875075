#include "standin/StandInState.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace kiv::standin {

namespace {

constexpr int kHashIterations = 10'000;
constexpr int kHashBytes = 32;

QByteArray passwordHash(const QString& password, const QByteArray& salt) {
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), kHashIterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

} // namespace

StandInState::StandInState(Json workspace, const QString& accountPassword)
    : m_workspace(std::move(workspace)) {
    // Made now, so no keyed write adds a key under pointers a route holds into the workspace.
    if (!m_workspace.contains("keyed_replies"))
        m_workspace["keyed_replies"] = Json::object();
    if (accountPassword.isEmpty())
        return;
    for (const Json& user : m_workspace["users"]) {
        Credential credential;
        credential.salt = QByteArray(16, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(credential.salt.data()),
                       int(credential.salt.size())) != 1)
            continue;
        credential.hash = passwordHash(accountPassword, credential.salt);
        if (!credential.hash.isEmpty())
            m_credentials[user.at("id").get<std::string>()] = credential;
    }
}

const Json* StandInState::findUserByEmail(const QString& email) const {
    const auto users = m_workspace.find("users");
    if (users == m_workspace.end())
        return nullptr;
    const std::string wanted = email.toStdString();
    for (const Json& user : *users) {
        const auto it = user.find("email");
        if (it != user.end() && it->is_string() && it->get<std::string>() == wanted)
            return &user;
    }
    return nullptr;
}

bool StandInState::passwordMatches(const QString& userId, const QString& password) const {
    const auto it = m_credentials.find(userId.toStdString());
    if (it == m_credentials.end())
        return false;
    const QByteArray hash = passwordHash(password, it->second.salt);
    return hash.size() == it->second.hash.size() &&
           CRYPTO_memcmp(hash.constData(), it->second.hash.constData(), size_t(hash.size())) == 0;
}

} // namespace kiv::standin
