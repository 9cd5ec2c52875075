#pragma once

#include <QObject>

namespace kiv {

// Whether the computer has any network connection, and when that changes.
class ConnectivitySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isConnected() const = 0;

Q_SIGNALS:
    // Every report of the platform, also one that repeats the previous state.
    void connectivityChanged(bool connected);
};

// The platform's network information (Qt's reachability backend). Without a backend the
// computer counts as connected and no change is ever reported.
class NetworkInformationConnectivity : public ConnectivitySource {
    Q_OBJECT
public:
    explicit NetworkInformationConnectivity(QObject* parent = nullptr);

    bool isConnected() const override;
};

} // namespace kiv
