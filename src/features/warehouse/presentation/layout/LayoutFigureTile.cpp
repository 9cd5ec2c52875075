#include "features/warehouse/presentation/layout/LayoutFigureTile.h"

#include "core/widgets/PlainTextLine.h"
#include "core/widgets/WidgetTheme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace kiv::layoutmap {

namespace {

QFont valueFont() {
    return WidgetTheme::font(TextRole::TitleMedium, QFont::Bold, 16);
}
QFont labelFont() {
    return WidgetTheme::font(TextRole::LabelSmall, QFont::Medium, 11);
}

} // namespace

LayoutFigureTile::LayoutFigureTile(const QString& label, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_colour(colour)
    , m_value(QStringLiteral("0")) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_label);
}

void LayoutFigureTile::setValue(const QString& value) {
    if (value == m_value)
        return;
    m_value = value;
    m_sizeHint.reset();
    setAccessibleDescription(value);
    updateGeometry();
    update();
}

QSize LayoutFigureTile::sizeHint() const {
    // Layouts ask several times a pass, and each answer measured both texts again.
    if (!m_sizeHint) {
        const int width = std::max(QFontMetrics(valueFont()).horizontalAdvance(m_value),
                                   QFontMetrics(labelFont()).horizontalAdvance(m_label));
        m_sizeHint = QSize(std::max(96, width + 28), 52);
    }
    return *m_sizeHint;
}

void LayoutFigureTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_sizeHint.reset();
    QWidget::changeEvent(event);
}

void LayoutFigureTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WidgetTheme::withAlpha(m_colour, 0.08));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    const QRect inner = rect().adjusted(14, 7, -14, -7);
    drawLine(painter, m_value, valueFont(), m_colour,
             inner.adjusted(0, 0, 0, -inner.height() / 2 + 2));
    drawLine(painter, m_label, labelFont(), WidgetTheme::of(this).mutedText,
             inner.adjusted(0, inner.height() / 2 + 2, 0, 0));
}

void LayoutFigureTile::drawLine(QPainter& painter, const QString& text, const QFont& font,
                                const QColor& colour, const QRect& box) {
    painter.setFont(font);
    painter.setPen(colour);
    if (!isPlainLeftToRightLine(text)) {
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        return;
    }
    // Placed and clipped as QPainter::drawText places a line at the left, centred in its box,
    // from the line laid out once for the process: the figures and their captions are drawn on
    // every opening of the map, and drawing them was laying them out again.
    const std::shared_ptr<const QTextLayout> laidOut = sharedPlainLine(text, painter.font());
    const QTextLine line = laidOut->lineAt(0);
    const qreal height = line.ascent() + line.descent();
    const qreal top = (box.height() - height) / 2;
    const bool clipped =
        !QRectF(box).contains(QRectF(box.x(), box.y() + top, line.naturalTextWidth(), height));
    if (clipped) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    line.draw(&painter, QPointF(box.x(), box.y() + top));
    if (clipped)
        painter.restore();
}

} // namespace kiv::layoutmap
