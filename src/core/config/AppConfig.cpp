/*
 * Turns the texts fixed into the build into QStrings, refuses unusable ones and derives the
 * portal's organization link. validateProductionConfiguration gathers the three settings through
 * compiledIn and hands them to validateConfiguration, which stops at the first bad one with a
 * StateError. The portal link and the demo account texts are read straight from the build
 * constants and pass through no check here.
 */
#include "core/config/AppConfig.h"

#include "core/config/BuildSettings.h"
#include "core/config/HttpsUrl.h"

#include <QByteArray>

namespace kiv {

namespace {

// The length is checked after decoding, so well-formed base64 of another size fails too: 44
// characters ending in one '=' give 11 * 3 - 1 = 32 bytes and pass.
bool isBase64Key32(const QString& text) {
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Latin-1 conversion turns non-Latin-1 characters into '?', which the strict decoder
    // refuses, so any foreign character fails here as well.
    return decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok &&
           decoded.decoded.size() == 32;
}

} // namespace

BuildSettings BuildSettings::compiledIn() {
    return {QString::fromUtf8(build::coreQelBaseUrl), QString::fromUtf8(build::webPortalBaseUrl),
            QString::fromUtf8(build::desktopUpdatePublicKey)};
}

void validateConfiguration(const BuildSettings& settings) {
    if (!isAbsoluteHttpsUrl(settings.coreQelBaseUrl))
        throw StateError(QStringLiteral(
            "Release builds require CORE_QEL_BASE_URL to be an absolute HTTPS URL."));
    if (!isAbsoluteHttpsUrl(settings.webPortalBaseUrl))
        throw StateError(QStringLiteral(
            "Release builds require WEB_PORTAL_BASE_URL to be an absolute HTTPS URL."));
    if (!isBase64Key32(settings.desktopUpdatePublicKey))
        throw StateError(QStringLiteral(
            "Release builds require a base64-encoded 32-byte DESKTOP_UPDATE_PUBLIC_KEY."));
}

void validateProductionConfiguration() {
    validateConfiguration(BuildSettings::compiledIn());
}

QUrl organizationUriFor(const QString& webPortalBaseUrl) {
    return QUrl(webPortalBaseUrl).resolved(QUrl(QStringLiteral("/app/organization")));
}

QUrl portalOrganizationUri() {
    return organizationUriFor(QString::fromUtf8(build::webPortalBaseUrl));
}

QString demoAccountEmail() {
    return QString::fromUtf8(build::demoAccountEmail);
}
QString demoAccountPassword() {
    return QString::fromUtf8(build::demoAccountPassword);
}

} // namespace kiv
