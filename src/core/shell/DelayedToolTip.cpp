/*
 * Replaces a widget's own tooltip timing: an event filter swallows the built-in tooltip event and
 * starts a single-shot timer on entry, while leaving, pressing or hiding cancels it.
 */
#include "core/shell/DelayedToolTip.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace kiv {

DelayedToolTip::DelayedToolTip(QWidget* widget, std::chrono::milliseconds delay)
    : QObject(widget)
    , m_widget(widget) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, &DelayedToolTip::show);
    widget->installEventFilter(this);
}

bool DelayedToolTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        return true; // shown by the timer instead
    case QEvent::Enter:
        m_timer.start();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        m_timer.stop();
        QToolTip::hideText();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DelayedToolTip::show() {
    // The text is read only now, so a change made during the delay counts and an empty text shows
    // nothing.
    if (m_widget->underMouse() && !m_widget->toolTip().isEmpty())
        QToolTip::showText(QCursor::pos(), m_widget->toolTip(), m_widget);
}

} // namespace kiv
