/*
 * Draws an icon on a rounded tint and runs a stored callback when clicked. setOnPressed() derives
 * the enabled state and the cursor from the callback, so the three change together. paintEvent()
 * reads the pressed, focus and hover states afresh at each paint.
 */
#include "core/widgets/ToolbarActionButton.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace kiv {

ToolbarActionButton::ToolbarActionButton(const QIcon& icon, const QString& tooltip,
                                         std::function<void()> onPressed, const QColor& color,
                                         QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color) {
    setIcon(icon);
    setIconSize(QSize(iconPixels, iconPixels));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(boxSize, boxSize);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    clickOnEnter(this);
    // Connected once: m_onPressed is read at the click, so a callback set later needs no new
    // connection.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isEnabled())
            invokeWidgetCallback(m_onPressed);
    });
    // Goes through the setter, so an empty callback leaves the button disabled from the start.
    setOnPressed(std::move(onPressed));
}

void ToolbarActionButton::setOnPressed(std::function<void()> onPressed) {
    m_onPressed = std::move(onPressed);
    setEnabled(bool(m_onPressed));
    setCursor(m_onPressed ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ToolbarActionButton::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ToolbarActionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    if (isEnabled()) {
        qreal tint = 0.08;
        // Pressed or focused comes before hover and the two do not add up: 0.20 against 0.14.
        if (isDown() || hasFocus())
            tint += 0.12;
        else if (underMouse())
            tint += 0.06;
        p.fillPath(shape, WidgetTheme::withAlpha(m_color, tint));
        if (hasFocus())
            FocusRing::paint(p, QRectF(rect()), cornerRadius, m_color);
        // Taking 13 off each side of the 44 pixel box leaves the 18 of iconPixels.
        AppIcon::paint(p, icon(), QRectF(rect()).adjusted(13, 13, -13, -13), m_color);
    } else {
        AppIcon::paint(p, icon(), QRectF(rect()).adjusted(13, 13, -13, -13),
                       WidgetTheme::withAlpha(WidgetTheme::of(this).text, 0.38));
    }
}

} // namespace kiv
