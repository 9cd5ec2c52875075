#pragma once

#include <QColor>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <optional>

class QLabel;

namespace kiv {

enum class SnackKind { Success, Warning, Error };

// The kind for the two flags of the feedback call: an error wins over a warning.
SnackKind snackKindFor(bool isError, bool isWarning);

// Shows a floating success, warning or error toast at the bottom of the window of
// anyWidgetInWindow, hiding the toast shown there at once. The message is plain text.
void showAppSnackBar(QWidget* anyWidgetInWindow, const QString& message,
                     SnackKind kind = SnackKind::Success);

// Shows a plain toast spanning the bottom edge of the window, or, given a width, floating
// centred above it at that width. Plain toasts wait for the one on screen to close, as the
// toolkit's standard snack bar does.
void showPlainSnackBar(QWidget* anyWidgetInWindow, const QString& message,
                       std::optional<int> floatingWidth = std::nullopt);

// Marks a page's bottom action bar: while any of it is on screen, toasts float above it
// instead of covering its buttons.
void keepToastsAbove(QWidget* actionBar);

// One toast on screen.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    // kind is empty for the plain toast; a floating width only applies to the plain one.
    SnackBar(QWidget* window, const QString& message, std::optional<SnackKind> kind,
             std::optional<int> floatingWidth = std::nullopt);

    static constexpr int floatingBottomMargin = 10;
    // Between a toast and the action bar it floats above.
    static constexpr int actionBarGap = 12;

    std::optional<SnackKind> kind() const { return m_kind; }
    std::optional<int> floatingWidth() const { return m_floatingWidth; }
    QString message() const;
    QColor backgroundColor() const;

    // Moves and sizes the toast for its window's current width.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateTextColor();
    qreal cornerRadius() const;

    std::optional<SnackKind> m_kind;
    std::optional<int> m_floatingWidth;
    QLabel* m_label = nullptr;
};

// The toasts of one window: at most one on screen, plain ones queued behind it.
class SnackBarHost : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultDisplayMs = 4000;

    // The host of the window that toasts from anyWidgetInWindow appear in (the main window
    // behind a dialog), created on first use.
    static SnackBarHost* of(QWidget* anyWidgetInWindow);

    QWidget* window() const { return m_window; }
    SnackBar* current() const { return m_current; }
    int pendingCount() const { return static_cast<int>(m_pending.size()); }

    int displayTime() const { return m_displayMs; }
    void setDisplayTime(int ms) { m_displayMs = ms; }

    void showApp(const QString& message, SnackKind kind);
    void showPlain(const QString& message, std::optional<int> floatingWidth = std::nullopt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pending {
        QString message;
        std::optional<SnackKind> kind;
        std::optional<int> floatingWidth;
    };

    explicit SnackBarHost(QWidget* window);
    void showNow(const Pending& toast);
    void hideCurrent();
    void closeCurrentAndShowNext();

    QWidget* m_window;
    QPointer<SnackBar> m_current;
    std::deque<Pending> m_pending;
    QTimer m_timer;
    int m_displayMs = defaultDisplayMs;
};

} // namespace kiv
