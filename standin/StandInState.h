#pragma once

#include "standin/StandInJson.h"

#include <QByteArray>
#include <QString>

#include <set>
#include <string>

namespace kiv::standin {

// The stand-in's in-memory data: the workspace document (tenant, companies, stores, users,
// and whatever later endpoints keep there) and the accounts' password checks.
class StandInState {
public:
    // Every seeded user gets accountPassword; an empty one lets nobody sign in. Users added to
    // the workspace later have no password.
    StandInState(Json workspace, const QString& accountPassword);

    Json& workspace() { return m_workspace; }
    const Json& workspace() const { return m_workspace; }

    // The user object with exactly that e-mail, or null.
    const Json* findUserByEmail(const QString& email) const;
    bool passwordMatches(const QString& userId, const QString& password) const;

private:
    Json m_workspace;
    QString m_accountPassword;
    std::set<std::string> m_accounts; // ids of the users seeded with m_accountPassword
};

} // namespace kiv::standin
