#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kiv {

// A modal dialog drawn inside the window: a card centred over a dim backdrop that covers the
// whole window. Escape and a click on the backdrop dismiss it; Tab cycles through the card's
// controls only; Enter activates the focused button, else the default action. It finishes
// once, then deletes itself.
class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    // Covers the window of anyWidgetInWindow.
    OverlayDialog(QWidget* anyWidgetInWindow, int cardWidth);

    // The area below the title for the dialog's content.
    QVBoxLayout* contentLayout() const { return m_content; }
    // The row above the content; the title label is its first item.
    QHBoxLayout* titleRow() const { return m_titleRow; }
    QLabel* titleLabel() const { return m_title; }
    void setTitle(const QString& title);

    // Adds a button to the action row (right-aligned, in order). The default one runs on
    // Enter when no button has the focus.
    void addAction(QAbstractButton* button, bool isDefault = false);

    void open();
    bool isFinished() const { return m_finished; }

public Q_SLOTS:
    // Closes the dialog: accepted for its primary action, false for dismissal.
    void finish(bool accepted);

Q_SIGNALS:
    void finished(bool accepted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;

private:
    QList<QWidget*> focusChain() const;
    void refreshLook();

    QWidget* m_card = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_titleRow = nullptr;
    QVBoxLayout* m_content = nullptr;
    QHBoxLayout* m_actions = nullptr;
    QPointer<QAbstractButton> m_default;
    QPointer<QWidget> m_previousFocus;
    bool m_finished = false;
    bool m_styling = false;
};

} // namespace kiv
