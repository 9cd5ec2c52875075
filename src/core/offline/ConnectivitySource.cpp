/*
 * Reports connectivity from Qt's process-wide network information. The constructor loads a backend
 * if there is none yet and forwards its changes, while isConnected() loads nothing and reads the
 * current state.
 */
#include "core/offline/ConnectivitySource.h"

#include <QNetworkInformation>

namespace kiv {

namespace {

QNetworkInformation* networkInformation() {
    // A backend that can tell reachability is tried first, then the platform's default; null comes
    // back when neither loads.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        QNetworkInformation::loadDefaultBackend();
    return QNetworkInformation::instance();
}

// Unknown, Local and Site count as connected too, so true does not promise that the internet is
// reachable.
bool connectedFor(QNetworkInformation::Reachability reachability) {
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

} // namespace

NetworkInformationConnectivity::NetworkInformationConnectivity(QObject* parent)
    : ConnectivitySource(parent) {
    if (QNetworkInformation* information = networkInformation())
        connect(information, &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    Q_EMIT connectivityChanged(connectedFor(reachability));
                });
}

bool NetworkInformationConnectivity::isConnected() const {
    const QNetworkInformation* information = QNetworkInformation::instance();
    return !information || connectedFor(information->reachability());
}

} // namespace kiv
