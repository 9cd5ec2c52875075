#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace kiv {

// Lets a frameless window be resized from its edges and corners: the pointer near an edge
// shows the resize cursor and a press there hands the resize to the window system. Owned by
// the window.
class WindowEdgeResizer : public QObject {
    Q_OBJECT
public:
    static constexpr int border = 6;

    explicit WindowEdgeResizer(QWidget* window);

    // The edges within reach of pos (window coordinates); none in a maximised window.
    Qt::Edges edgesAt(const QPoint& pos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    bool m_showingResizeCursor = false;
};

} // namespace kiv
