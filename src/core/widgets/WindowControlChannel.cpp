/*
 * Turns mouse gestures on a widget into actions on its top-level window. WindowDragArea filters
 * the area's mouse events and passes a method name to its WindowControlChannel, which gets a
 * NativeWindow from the provider's factory for that one call and picks the action by name.
 * QtNativeWindow carries the actions out through QWidget and QWindow.
 */
#include "core/widgets/WindowControlChannel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace kiv {

// The handle is null until the widget has a native window, so an earlier call does nothing.
void QtNativeWindow::startSystemMove() {
    if (!m_window)
        return;
    // Refused (false) where the platform cannot move windows, e.g. offscreen: nothing to do.
    if (QWindow* handle = m_window->windowHandle())
        handle->startSystemMove();
}

void QtNativeWindow::minimize() {
    if (m_window)
        m_window->showMinimized();
}

void QtNativeWindow::toggleMaximized() {
    if (!m_window)
        return;
    if (m_window->isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void QtNativeWindow::close() {
    if (m_window)
        m_window->close();
}

WindowControlChannel::WindowControlChannel(state::ProviderContainer& container, QWidget* widget)
    : m_container(container)
    , m_widget(widget) {}

// Reads the factory anew on each call; without a widget, factory or window, or with an unknown
// name, nothing happens.
void WindowControlChannel::invoke(const QString& method) const {
    if (!m_widget)
        return;
    const NativeWindowFactory& factory = m_container.read(nativeWindowProvider);
    const std::unique_ptr<NativeWindow> window = factory ? factory(m_widget->window()) : nullptr;
    if (!window)
        return;
    if (method == startDragging)
        window->startSystemMove();
    else if (method == minimize)
        window->minimize();
    else if (method == maximize)
        window->toggleMaximized();
    else if (method == close)
        window->close();
}

WindowDragArea::WindowDragArea(state::ProviderContainer& container, QWidget* area)
    : QObject(area)
    , m_channel(container, area) {
    area->installEventFilter(this);
}

bool WindowDragArea::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        m_pressed = true;
        m_pressPos = mouse->position().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
            break;
        // Manhattan distance: with a drag distance of 10, a move by (4, 5) gives 9 and waits,
        // while (5, 5) gives 10 and starts the move.
        if ((mouse->position().toPoint() - m_pressPos).manhattanLength() <
            QApplication::startDragDistance())
            return true;
        // The window system owns the rest of this drag; the next press starts a new one.
        m_pressed = false;
        m_channel.invoke(WindowControlChannel::startDragging);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        // Qt sends the double-click in place of the second press, so moving on with the button
        // still held starts no drag.
        m_pressed = false;
        m_channel.invoke(WindowControlChannel::maximize);
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kiv
