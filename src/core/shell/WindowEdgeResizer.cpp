/*
 * Watches the native window's mouse events and turns those near its border into resize cursors and
 * system resizes. One event filter serves two objects: events of the widget tell when to look for
 * a native window again, events of the native window carry the pointer. edgesAt() decides for both
 * moves and presses, so the cursor shown and the resize started agree.
 */
#include "core/shell/WindowEdgeResizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace kiv {

namespace {

Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool left = edges & Qt::LeftEdge, right = edges & Qt::RightEdge;
    const bool top = edges & Qt::TopEdge, bottom = edges & Qt::BottomEdge;
    // Corners are tested before single edges, since a corner has both flags set. Callers pass at
    // least one edge; an empty set would fall through to the vertical cursor.
    if ((left && top) || (right && bottom))
        return Qt::SizeFDiagCursor;
    if ((right && top) || (left && bottom))
        return Qt::SizeBDiagCursor;
    if (left || right)
        return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

} // namespace

WindowEdgeResizer::WindowEdgeResizer(QWidget* window)
    : QObject(window)
    , m_window(window) {
    window->installEventFilter(this);
    attach();
}

void WindowEdgeResizer::attach() {
    // Null until the widget has a native window, so the constructor's call may find none and a
    // later event tries again.
    QWindow* handle = m_window->windowHandle();
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    // The native window sees every pointer move, whichever child is under the pointer.
    if (handle)
        handle->installEventFilter(this);
}

Qt::Edges WindowEdgeResizer::edgesAt(const QPoint& pos) const {
    Qt::Edges edges;
    if (m_window->isMaximized() || m_window->isFullScreen())
        return edges;
    if (pos.x() < border)
        edges |= Qt::LeftEdge;
    // With a border of 6 and a width of 800, x from 0 to 5 is the left edge and 794 to 799 the
    // right; (3, 2) is left and top together.
    if (pos.x() >= m_window->width() - border)
        edges |= Qt::RightEdge;
    if (pos.y() < border)
        edges |= Qt::TopEdge;
    if (pos.y() >= m_window->height() - border)
        edges |= Qt::BottomEdge;
    return edges;
}

bool WindowEdgeResizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        // Showing the widget or changing its window id can bring a different native window.
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            attach();
        return false;
    }
    if (watched != m_handle)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A held button means a drag is under way, and the cursor is left to it.
        if (mouse->buttons() != Qt::NoButton)
            return false;
        const Qt::Edges edges = edgesAt(mouse->position().toPoint());
        if (edges) {
            m_handle->setCursor(cursorFor(edges));
            // Remembered so that the cursor is reset once on leaving the border, and ordinary
            // moves leave the widgets' own cursors alone.
            m_showingResizeCursor = true;
        } else if (m_showingResizeCursor) {
            // Give the pointer back the cursor of the widget it is over.
            QWidget* under = QApplication::widgetAt(mouse->globalPosition().toPoint());
            m_handle->setCursor(under ? under->cursor() : QCursor(Qt::ArrowCursor));
            m_showingResizeCursor = false;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = edgesAt(mouse->position().toPoint());
        if (mouse->button() != Qt::LeftButton || !edges)
            return false;
        m_handle->startSystemResize(edges);
        // The press is consumed, so the widget under the border does not take it for a click.
        return true;
    }
    return false;
}

} // namespace kiv
