#include "standin/StandInState.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <map>
#include <mutex>
#include <utility>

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

// What the service stores for an account: a salt of its own and the derived key. Derived when
// the account first signs in, once per process: the derivation is slow on purpose, and every
// fixture of a test process starts a stand-in with the same accounts.
struct Credential {
    QByteArray salt;
    QByteArray hash;
};

const Credential* storedCredential(const std::string& userId, const QString& password) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, QString>, Credential> stored;
    const std::lock_guard lock(mutex);
    const auto key = std::make_pair(userId, password);
    if (const auto it = stored.find(key); it != stored.end())
        return &it->second;
    Credential credential;
    credential.salt = QByteArray(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(credential.salt.data()),
                   int(credential.salt.size())) != 1)
        return nullptr;
    credential.hash = passwordHash(password, credential.salt);
    if (credential.hash.isEmpty())
        return nullptr;
    return &stored.emplace(key, std::move(credential)).first->second;
}

} // namespace

StandInState::StandInState(Json workspace, const QString& accountPassword)
    : m_accountPassword(accountPassword) {
    // The document keeps its keys in one array, which a copy makes just large enough; one key
    // more (an offline grant's list, a draft's) would then copy it whole, every value within,
    // into a larger one. Its values move into one with room to spare instead.
    if (workspace.is_object()) {
        m_workspace = Json::object();
        auto& keys = m_workspace.get_ref<Json::object_t&>();
        keys.reserve(workspace.size() + 64);
        for (auto& [key, value] : workspace.get_ref<Json::object_t&>())
            keys.emplace(key, std::move(value));
    } else {
        m_workspace = std::move(workspace);
    }
    // Made now, so no keyed write adds a key under pointers a route holds into the workspace.
    if (!m_workspace.contains("keyed_replies"))
        m_workspace["keyed_replies"] = Json::object();
    if (accountPassword.isEmpty())
        return;
    for (const Json& user : m_workspace["users"])
        m_accounts.insert(user.at("id").get<std::string>());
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
    const std::string id = userId.toStdString();
    if (!m_accounts.contains(id))
        return false;
    const Credential* credential = storedCredential(id, m_accountPassword);
    if (!credential)
        return false;
    const QByteArray hash = passwordHash(password, credential->salt);
    return hash.size() == credential->hash.size() &&
           CRYPTO_memcmp(hash.constData(), credential->hash.constData(), size_t(hash.size())) == 0;
}

} // namespace kiv::standin
