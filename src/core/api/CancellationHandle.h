#pragma once

#include <QObject>
#include <QString>

namespace kiv {

// Cancels the requests it was given to. A request whose handle is cancelled ends with a
// transport failure of the kind Cancelled whose message is the reason; a request started with
// an already cancelled handle is not sent.
class CancellationHandle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void cancel(const QString& reason);
    bool isCancelled() const { return m_cancelled; }
    const QString& reason() const { return m_reason; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
    QString m_reason;
};

} // namespace kiv
