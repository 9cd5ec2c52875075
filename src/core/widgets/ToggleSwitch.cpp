/*
 * Paints a checkable button as a rounded track with a white thumb, both drawn from the checked
 * state at each paint, with no state of its own.
 */
#include "core/widgets/ToggleSwitch.h"

#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>

namespace kiv {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    clickOnEnter(this);
}

QSize ToggleSwitch::sizeHint() const {
    return {44, 26};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const WidgetTheme theme = WidgetTheme::of(this);
    // The focus ring is painted on the full rect, so the track is inset within it: 44 x 26 leaves
    // 38 x 18.
    const QRectF track = QRectF(rect()).adjusted(3, 4, -3, -4);
    const qreal radius = track.height() / 2;
    QColor fill = isChecked() ? theme.primary : WidgetTheme::withAlpha(theme.mutedText, 0.45);
    if (!isEnabled())
        fill = WidgetTheme::withAlpha(fill, 0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);
    // Two pixels of track stay around the thumb: an 18 high track gives d = 14, and x goes from 5
    // when off to 25 when on.
    const qreal d = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(QColor(Qt::white));
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), radius + 3, theme.primary);
}

} // namespace kiv
