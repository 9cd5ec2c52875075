/*
 * Paints an icon and a count text side by side and sizes the widget to fit them. The text is built
 * from the count on demand, so measuring, painting and the accessible name agree.
 */
#include "core/widgets/SelectionStatusIndicator.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>

#include <cmath>

namespace kiv {

namespace {

QFont labelFont() {
    return WidgetTheme::font(TextRole::BodyMedium, 700);
}

} // namespace

SelectionStatusIndicator::SelectionStatusIndicator(int count, QWidget* parent)
    : QWidget(parent)
    , m_count(count) {
    setObjectName(QStringLiteral("selectionStatusIndicator"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void SelectionStatusIndicator::setCount(int count) {
    if (m_count == count)
        return;
    m_count = count;
    setAccessibleName(text());
    // The text's width may change with the number, for example from 9 to 10, so the layout has to
    // ask for the size again.
    updateGeometry();
    update();
}

QString SelectionStatusIndicator::text() const {
    return QString::number(m_count) + QStringLiteral(" selected");
}

QSize SelectionStatusIndicator::sizeHint() const {
    const QFontMetricsF fm(labelFont());
    // Rounded up with one pixel to spare: a text 70.2 wide gives 16 + 6 + 71 + 1 = 94.
    return {iconPixels + iconGap + int(std::ceil(fm.horizontalAdvance(text()))) + 1,
            qMax(iconPixels, int(std::ceil(fm.height())))};
}

void SelectionStatusIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = WidgetTheme::of(this).primary;
    AppIcon::paint(p, AppIcon::named(QStringLiteral("check-circle")),
                   QRectF(0, (height() - iconPixels) / 2.0, iconPixels, iconPixels), primary);
    p.setFont(labelFont());
    p.setPen(primary);
    p.drawText(QRectF(iconPixels + iconGap, 0, width() - iconPixels - iconGap, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace kiv
