/*
 * Draws a focus ring and makes Enter press a button. The key handling is an event filter that sees
 * the button's key presses before the button does and returns true for those it has dealt with.
 */
#include "core/widgets/FocusRing.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace kiv {

namespace {

class EnterClicks : public QObject {
public:
    explicit EnterClicks(QAbstractButton* button)
        : QObject(button)
        , m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the keypad carries KeypadModifier, so that one is allowed; with Ctrl, Shift or
        // Alt the key passes through.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Swallowed without a click, so holding Enter down presses the button once.
        if (key->isAutoRepeat() || !m_button->isEnabled())
            return true;
        // A menu button pops its menu up, as Space does; click() alone would not.
        auto* tool = qobject_cast<QToolButton*>(m_button);
        if (tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup)
            tool->showMenu();
        else
            m_button->click();
        return true;
    }

private:
    QAbstractButton* m_button;
};

} // namespace

void FocusRing::paint(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, penWidth));
    // The pen is centred on its path: moving the path in by 1 keeps the 2-pixel ring inside rect,
    // and a radius of 10 becomes 9.
    const qreal inset = penWidth / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset),
                            qMax<qreal>(0, radius - inset), qMax<qreal>(0, radius - inset));
    painter.restore();
}

void clickOnEnter(QAbstractButton* button) {
    if (button)
        button->installEventFilter(new EnterClicks(button));
}

} // namespace kiv
