#pragma once

#include <QPointer>
#include <QWidget>

class QColor;

namespace kiv {

// A dialog drawn inside its window: a dim barrier over the whole parent with a card in the
// middle. The barrier takes every click, so nothing behind it can be used; a click on it beside
// the card, or Escape, asks the dialog to go (dismissRequested). Tab stays within the card.
// Without a parent it is an ordinary window showing only the card.
class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    explicit OverlayDialog(QWidget* parent = nullptr);

    // The card the content goes into.
    QWidget* card() const { return m_card; }
    void setCardColors(const QColor& background, const QColor& border);
    // The control that takes the keyboard focus when the dialog opens; none: the dialog itself.
    void setInitialFocus(QWidget* widget) { m_initialFocus = widget; }
    // Where Tab goes while no control of the card has the focus; none: the first control.
    void setFirstTabStop(QWidget* widget) { m_firstTabStop = widget; }

    // Covers the parent, comes on top and takes the keyboard focus.
    void open();

protected:
    // A click on the barrier beside the card, or Escape.
    virtual void dismissRequested() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* m_card;
    QPointer<QWidget> m_initialFocus;
    QPointer<QWidget> m_firstTabStop;
};

} // namespace kiv
