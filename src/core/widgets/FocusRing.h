#pragma once

#include <QColor>
#include <QRectF>

class QAbstractButton;
class QPainter;

namespace kiv {

// The keyboard-focus mark of the client's own painted controls: a ring of a strong colour,
// clearly more than a hover tint, drawn just inside the given rectangle.
struct FocusRing {
    static constexpr qreal penWidth = 2;

    static void paint(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);
};

// Lets Enter and Return press the button while it has the keyboard focus, as Space does; a
// button that pops up its menu at once shows the menu.
// The filter is owned by the button.
void clickOnEnter(QAbstractButton* button);

} // namespace kiv
