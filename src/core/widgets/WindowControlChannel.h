#pragma once

#include "core/state/Providers.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kiv {

// What the window channel does to one top-level window. The real one drives the native
// window through Qt; tests put a recording double in its place through nativeWindowProvider.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    // Hands the mouse drag in progress to the window system, which moves the window.
    virtual void startSystemMove() = 0;
    virtual void minimize() = 0;
    // Maximises a window that is not maximised and restores one that is.
    virtual void toggleMaximized() = 0;
    virtual void close() = 0;
};

// The top-level QWidget and its native window.
class QtNativeWindow : public NativeWindow {
public:
    explicit QtNativeWindow(QWidget* window)
        : m_window(window) {}

    void startSystemMove() override;
    void minimize() override;
    void toggleMaximized() override;
    void close() override;

private:
    QPointer<QWidget> m_window;
};

using NativeWindowFactory = std::function<std::unique_ptr<NativeWindow>(QWidget* window)>;

// How the channel reaches a top-level window; overridden by tests.
inline const state::Provider<NativeWindowFactory> nativeWindowProvider{
    "nativeWindow", [](state::Ref&) -> NativeWindowFactory {
        return [](QWidget* window) { return std::make_unique<QtNativeWindow>(window); };
    }};

// The "window_control" channel: the window operations that the client's own title bars ask
// for by method name. A call has no result and nothing answers an unknown method.
class WindowControlChannel {
public:
    static inline const QString channelName = QStringLiteral("window_control");
    static inline const QString startDragging = QStringLiteral("startDragging");
    static inline const QString minimize = QStringLiteral("minimize");
    static inline const QString maximize = QStringLiteral("maximize"); // toggles maximised
    static inline const QString close = QStringLiteral("close");

    // Acts on the window that widget is in at the time of each call.
    WindowControlChannel(state::ProviderContainer& container, QWidget* widget);

    void invoke(const QString& method) const;

private:
    state::ProviderContainer& m_container;
    QPointer<QWidget> m_widget;
};

// Makes a widget the drag area of a title bar: a press and move on it (or on a child that
// leaves the mouse to it, such as a label) sends "startDragging" once per press, and a double
// click sends "maximize". Owned by the widget.
class WindowDragArea : public QObject {
    Q_OBJECT
public:
    WindowDragArea(state::ProviderContainer& container, QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowControlChannel m_channel;
    QPoint m_pressPos;
    bool m_pressed = false;
};

} // namespace kiv
