/*
 * Decides which hosts an installer may come from, what local name it gets and whether its reported
 * signature is accepted. Nothing is kept between calls: the host list and the expected thumbprint
 * are read from build settings and reach the two require functions as arguments. Those return
 * silently when they accept and throw StateError when they refuse.
 */
#include "core/update/InstallerPolicy.h"

#include "core/config/AppConfig.h"
#include "core/config/BuildSettings.h"

#include <QRegularExpression>

namespace kiv {

namespace {

// Puts thumbprints in one form, so that "ab cd 12" and "ABCD12" compare equal.
QString withoutWhitespaceUpper(QString text) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    return text.remove(whitespace).toUpper();
}

} // namespace

QStringList approvedInstallerHosts() {
    QStringList hosts;
    const QString configured =
        QString::fromUtf8(build::desktopUpdateDownloadHost).trimmed().toLower();
    if (!configured.isEmpty())
        hosts << configured;
    hosts << QStringLiteral("localhost") << QStringLiteral("127.0.0.1");
    return hosts;
}

QString expectedPublisherThumbprint() {
    return withoutWhitespaceUpper(QString::fromUtf8(build::desktopUpdatePublisherThumbprint));
}

void requireApprovedInstallerUrl(const QUrl& url, const QStringList& approvedHosts) {
    if (url.scheme().toLower() != QLatin1String("https"))
        throw StateError(QStringLiteral("Production updates must use HTTPS."));
    // contains() is case-sensitive, so the entries of approvedHosts must already be lower case, as
    // approvedInstallerHosts() makes them. The whole host has to match: a subdomain of an approved
    // host is refused.
    const QString host = url.host().toLower();
    if (host.isEmpty() || !approvedHosts.contains(host))
        throw StateError(QStringLiteral("Installer host ") + host +
                         QStringLiteral(" is not in approved download allowlist."));
}

QString installerFileName(const DesktopRelease& release) {
    // For version 1.2 and the path /a/setup%2Fx.exe, the segment decodes to "setup/x.exe" and the
    // result is "orvane-kiv-1.2-setup_x.exe". Replacement has to come after decoding, which can
    // bring separators back.
    const QUrl url(release.installerUrl);
    // Split where the URL itself has separators; an encoded one belongs to the segment.
    QString segment = QUrl::fromPercentEncoding(
        url.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1).toUtf8());
    if (segment.isEmpty())
        segment = QStringLiteral("installer");
    QString name = QStringLiteral("orvane-kiv-") + release.version + QLatin1Char('-') + segment;
    // Separators, drive colons, wildcards and control characters would let the service's
    // text choose another directory or a device name.
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return name;
}

void requireTrustedPublisher(const QString& queryOutput, const QString& expectedThumbprint) {
    const QStringList pieces = queryOutput.trimmed().split(QLatin1Char('|'));
    // value() yields an empty string for a missing piece, so output without a '|' is still judged
    // by its status.
    const QString status = pieces.value(0).trimmed();
    const QString thumbprint = withoutWhitespaceUpper(pieces.value(1));
    if (status == QLatin1String("Valid")) {
        const QString expected = withoutWhitespaceUpper(expectedThumbprint);
        if (!expected.isEmpty() && thumbprint != expected)
            throw StateError(QStringLiteral(
                "Installer signature thumbprint does not match expected publisher."));
        return;
    }
    if (status == QLatin1String("NotSigned"))
        return;
    throw StateError(
        QStringLiteral("Installer publisher verification failed (Authenticode status: ") + status +
        QStringLiteral(")."));
}

} // namespace kiv
