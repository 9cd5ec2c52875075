#pragma once

#include <QString>
#include <QUrl>

#include <stdexcept>

namespace kiv {

// An exception carrying only the sentence shown to the user (or printed at start-up).
class StateError : public std::runtime_error {
public:
    explicit StateError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The three settings validated at start-up, as texts.
struct BuildSettings {
    QString coreQelBaseUrl;
    QString webPortalBaseUrl;
    QString desktopUpdatePublicKey;

    static BuildSettings compiledIn();
};

// Constants sent to the update service.
namespace appconstants {
inline const QString clientVersion = QStringLiteral("1.0.3");
inline const QString updateChannel = QStringLiteral("preview");
inline const QString productKey = QStringLiteral("kiv_desktop");
inline const QString platform = QStringLiteral("windows");
inline const QString architecture = QStringLiteral("x64");
inline const QString updateKeyId = QStringLiteral("kiv-2026-01");
} // namespace appconstants

// Throws StateError with the message of the first unusable setting.
void validateConfiguration(const BuildSettings& settings);
// The same check over the settings fixed into this build; runs in every build mode.
void validateProductionConfiguration();

// "/app/organization" resolved against the given portal base (its own path, query and
// fragment are replaced).
QUrl organizationUriFor(const QString& webPortalBaseUrl);
QUrl portalOrganizationUri();

// Demo account texts for the sign-in hint; both empty unless a build sets them.
QString demoAccountEmail();
QString demoAccountPassword();

} // namespace kiv
