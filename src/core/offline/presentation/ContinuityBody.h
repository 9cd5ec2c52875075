#pragma once

#include "core/offline/ContinuityState.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
class ProviderSubscription;
} // namespace state

// Wraps a page and, while offline continuity has something to say (a status other than
// online, or pending commands), shows a coloured strip above it with the status, the last
// synchronisation and "Retry". Shows the page alone while signed out. The first time it sees
// a session it reads the continuity provider, which starts offline continuity.
class ContinuityBody : public QWidget {
    Q_OBJECT
public:
    static inline const QString retryText = QStringLiteral("Retry");

    ContinuityBody(state::ProviderContainer& container, QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }
    // Shows another page below the strip; the previous page is deleted (later).
    void setPage(QWidget* page);

    // The strip's title for a state, exactly as shown.
    static QString titleFor(const ContinuityState& state);
    // "Last synchronized 2026-01-31 09:05:00.000" in local time.
    static QString subtitleFor(const QDateTime& lastSyncAt);
    static QColor colorFor(ContinuityStatus status);

private:
    void refresh();
    void retry();

    QPointer<state::ProviderContainer> m_container;
    QPointer<state::ProviderSubscription> m_continuityWatch;
    QVBoxLayout* m_layout = nullptr;
    QFrame* m_strip = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_retry = nullptr;
    QPointer<QWidget> m_page;
};

} // namespace kiv
