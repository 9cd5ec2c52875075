/*
 * Paints the icon, label and background itself and lays a real child button over its right end for
 * clearing. m_activeCount decides the label, its weight, the width, the colours and whether the
 * clear button shows, and it changes only through setActiveCount. sizeHint, placeClearButton and
 * paintEvent each work out the same row from the same constants, so a change of spacing must suit
 * all three. refreshLook redoes what is fixed in the child's sheet and icon when the palette
 * changes.
 */
#include "core/widgets/FilterDrawerButton.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace kiv {

namespace {

// The clear icon's tap target reaches a little past the icon itself.
constexpr int clearTarget = 22;

} // namespace

FilterDrawerButton::FilterDrawerButton(int activeCount, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("filterDrawerButton"));
    setToolTip(QStringLiteral("Filters"));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    clickOnEnter(this);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Being a child widget, it takes its own clicks, so clearing does not also click the button
    // beneath it.
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("filterClearButton"));
    m_clear->setAccessibleName(QStringLiteral("Clear filters"));
    m_clear->setIconSize(QSize(clearIconPixels, clearIconPixels));
    m_clear->setFixedSize(clearTarget, clearTarget);
    // Keeps the keyboard focus on the filter button itself.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::PointingHandCursor);
    connect(m_clear, &QToolButton::clicked, this, &FilterDrawerButton::clearClicked);

    // This and setActiveCount both use m_clear, so they come after it is made.
    refreshLook();
    setActiveCount(activeCount);
}

// A count of 3 reads "Filters (3)" and shows the clear button; zero or less reads "Filters" and
// hides it.
void FilterDrawerButton::setActiveCount(int count) {
    m_activeCount = count;
    setText(label());
    setAccessibleName(label());
    m_clear->setVisible(count > 0);
    // The size policy is fixed, so the layout must be told that the hint has changed with the
    // text, its weight and the clear icon.
    updateGeometry();
    // Done here as well as on resize, since a new count need not change the size.
    placeClearButton();
    update();
}

QString FilterDrawerButton::label() const {
    if (m_activeCount > 0)
        return QStringLiteral("Filters (") + QString::number(m_activeCount) + QLatin1Char(')');
    return QStringLiteral("Filters");
}

// Shared by sizeHint and paintEvent, so the bold label is measured in the weight it is drawn in.
QFont FilterDrawerButton::labelFont() const {
    return WidgetTheme::font(TextRole::BodyLarge, m_activeCount > 0 ? 700 : 400);
}

QSize FilterDrawerButton::sizeHint() const {
    const QFontMetricsF fm(labelFont());
    // The text's width is rounded up and given a spare pixel, so rounding does not cut the label
    // at its preferred size: 61.3 becomes 62 + 1 = 63.
    int width = horizontalPadding * 2 + iconPixels + gap +
                int(std::ceil(fm.horizontalAdvance(label()))) + 1;
    if (m_activeCount > 0)
        width += gap + clearIconPixels;
    return {width, buttonHeight};
}

// Places the icon against the right padding, then moves the larger target left by half the
// difference so the two share a centre.
void FilterDrawerButton::placeClearButton() {
    const int iconLeft = width() - horizontalPadding - clearIconPixels;
    m_clear->move(iconLeft - (clearTarget - clearIconPixels) / 2, (height() - clearTarget) / 2);
}

void FilterDrawerButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeClearButton();
}

void FilterDrawerButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshLook();
}

void FilterDrawerButton::refreshLook() {
    const WidgetTheme theme = WidgetTheme::of(this);
    const QString sheet =
        QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; "
                       "border-radius: %1px; } QToolButton:hover { background: %2; }")
            .arg(clearTarget / 2)
            .arg(WidgetTheme::withAlpha(theme.primary, 0.16).name(QColor::HexArgb));
    // Setting a sheet restyles the widget, so an unchanged one is skipped.
    if (m_clear->styleSheet() != sheet)
        m_clear->setStyleSheet(sheet);
    // The colour is drawn into the icon's pixels, so a new theme needs a new icon.
    m_clear->setIcon(AppIcon::twoTone(AppIcon::named(QStringLiteral("close")),
                                      QSize(clearIconPixels, clearIconPixels), theme.primary,
                                      theme.primary, devicePixelRatioF()));
    update();
}

void FilterDrawerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const WidgetTheme theme = WidgetTheme::of(this);
    const bool active = m_activeCount > 0;
    const QColor ink = !isEnabled() ? WidgetTheme::withAlpha(theme.text, 0.38)
                       : active     ? theme.primary
                                    : theme.text;

    QPainterPath shape;
    // Half a pixel inward, a 1px pen centred on the path covers whole pixels: an edge at 0.5 fills
    // 0 to 1.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    if (active)
        p.fillPath(shape, WidgetTheme::withAlpha(theme.primary, 0.10));
    if (isEnabled()) {
        // Pressed or focused wins over hovered, and the layer goes on top of the active tint.
        qreal layer = 0;
        if (isDown() || hasFocus())
            layer = 0.12;
        else if (underMouse())
            layer = 0.06;
        if (layer > 0)
            p.fillPath(shape, WidgetTheme::withAlpha(active ? theme.primary : theme.text, layer));
    }
    p.setPen(QPen(active ? WidgetTheme::withAlpha(theme.primary, 0.30) : theme.divider, 1));
    p.drawPath(shape);
    if (hasFocus() && isEnabled())
        FocusRing::paint(p, QRectF(rect()), cornerRadius, theme.primary);

    qreal x = horizontalPadding;
    AppIcon::paint(p, AppIcon::named(QStringLiteral("tune")),
                   QRectF(x, (height() - iconPixels) / 2.0, iconPixels, iconPixels), ink);
    x += iconPixels + gap;
    const QFont font = labelFont();
    const QFontMetricsF fm(font);
    // Squeezed by its layout, the label gives way before it would run under the clear icon.
    const qreal end = active ? m_clear->x() + (clearTarget - clearIconPixels) / 2.0 - gap
                             : width() - horizontalPadding;
    // For an active button, end undoes placeClearButton's shift to find the icon's own left edge,
    // so the clear button must already be in place. A very narrow button gives zero room, not a
    // negative width.
    const qreal room = qMax<qreal>(0, end - x);
    const QString shown = fm.horizontalAdvance(label()) <= room
                              ? label()
                              : fm.elidedText(label(), Qt::ElideRight, room);
    p.setFont(font);
    p.setPen(ink);
    // The extra pixel matches the spare one in sizeHint and keeps the last glyph's edge from being
    // clipped.
    p.drawText(QRectF(x, 0, room + 1, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace kiv
