/*
 * Paints a summary figure directly, without child widgets, from one content value. A change of
 * content goes through setContent, which drops equal content, and otherwise refreshes the
 * accessible texts and asks for a repaint. paintEvent centres the bar, the badge and the text
 * block on the tile's middle, each by its own height, and the text takes the width left between
 * bar and badge.
 */
#include "core/widgets/MetricTile.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/WidgetTheme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kiv {

namespace {

constexpr qreal metricTilePadding = 16;
constexpr qreal metricBarWidth = 4;
constexpr qreal metricBarHeight = 36;
constexpr qreal metricBadgeDiameter = 44;
constexpr qreal metricIconSize = 22;
constexpr qreal metricLineGap = 4;

QFont metricLabelFont() {
    return WidgetTheme::font(TextRole::LabelLarge, QFont::DemiBold, 13);
}
QFont metricValueFont() {
    return WidgetTheme::font(TextRole::HeadlineSmall, QFont::Bold, 24);
}
QFont metricCaptionFont() {
    return WidgetTheme::font(TextRole::BodySmall, QFont::Normal, 12);
}

} // namespace

MetricTile::MetricTile(MetricTileContent content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content)) {
    setObjectName(QStringLiteral("metricTile"));
    // The fixed vertical policy holds the tile at the height of its size hint in a layout,
    // whatever room is left.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(defaultHeight);
    updateAccessibleText();
}

// Equal content returns early, so a page may call this at every render without causing repaints.
void MetricTile::setContent(MetricTileContent content) {
    if (content == m_content)
        return;
    m_content = std::move(content);
    updateAccessibleText();
    update();
}

// Changes a copy and hands it to setContent, so the equality check and the accessible texts apply
// here too.
void MetricTile::setValue(const QString& value) {
    MetricTileContent next = m_content;
    next.value = value;
    setContent(std::move(next));
}

// The figures are painted, not held in labels, so assistive tools learn them only from these two
// properties. The value and caption are joined by a line break, and an empty caption adds none.
void MetricTile::updateAccessibleText() {
    setAccessibleName(m_content.label);
    setAccessibleDescription(m_content.caption.isEmpty()
                                 ? m_content.value
                                 : m_content.value + QLatin1Char('\n') + m_content.caption);
}

QSize MetricTile::sizeHint() const {
    return {240, defaultHeight};
}

QSize MetricTile::minimumSizeHint() const {
    // 2 * 16 for the padding, 4 for the bar, 44 for the badge and 60 more make a minimum width of
    // 140.
    return {int(2 * metricTilePadding + metricBarWidth + metricBadgeDiameter + 60), defaultHeight};
}

void MetricTile::paintEvent(QPaintEvent*) {
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    RoundedBox::paint(p, box, 12, theme.surface, theme.divider);

    // Content without a valid accent falls back to the theme's primary colour.
    const QColor accent = m_content.accent.isValid() ? m_content.accent : theme.primary;
    const QFontMetricsF labelMetrics(metricLabelFont());
    const QFontMetricsF valueMetrics(metricValueFont());
    const QFontMetricsF captionMetrics(metricCaptionFont());
    const bool hasCaption = !m_content.caption.isEmpty();
    const qreal blockHeight = labelMetrics.height() + metricLineGap + valueMetrics.height() +
                              (hasCaption ? metricLineGap + captionMetrics.height() : 0);
    // The top of the text block, which the line lambda below moves down with each text it draws.
    qreal y = box.center().y() - blockHeight / 2;

    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(metricTilePadding, box.center().y() - metricBarHeight / 2,
                             metricBarWidth, metricBarHeight),
                      2, 2);

    const QRectF badge(box.right() - metricTilePadding - metricBadgeDiameter,
                       box.center().y() - metricBadgeDiameter / 2, metricBadgeDiameter,
                       metricBadgeDiameter);
    p.setBrush(WidgetTheme::withAlpha(accent, 0.10));
    p.drawEllipse(badge);
    if (!m_content.icon.isEmpty()) {
        const QRectF icon(badge.center().x() - metricIconSize / 2,
                          badge.center().y() - metricIconSize / 2, metricIconSize, metricIconSize);
        AppIcon::paint(p, AppIcon::named(m_content.icon), icon, accent);
    }

    const qreal textLeft = metricTilePadding + metricBarWidth + 12;
    // In a tile 240 wide the badge starts at 240 - 16 - 44 = 180 and the text at 16 + 4 + 12 = 32,
    // which leaves 180 - 12 - 32 = 136. The lower bound of 0 covers a tile too narrow for any
    // text.
    const qreal textWidth = std::max<qreal>(0, badge.left() - 12 - textLeft);
    // Draws one text and advances y, so the calls must run from top to bottom. A font of 16 pixels
    // or less skips the shrinking and is only elided.
    const auto line = [&](const QString& text, QFont font, const QColor& color) {
        // A long figure shrinks to fit before it is cut.
        while (font.pixelSize() > 16 && QFontMetricsF(font).horizontalAdvance(text) > textWidth)
            font.setPixelSize(font.pixelSize() - 1);
        const QFontMetricsF metrics(font);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(textLeft, y, textWidth, metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(text, Qt::ElideRight, textWidth));
        y += metrics.height() + metricLineGap;
    };
    line(m_content.label, metricLabelFont(), theme.mutedText);
    line(m_content.value, metricValueFont(), theme.text);
    if (hasCaption)
        line(m_content.caption, metricCaptionFont(), WidgetTheme::withAlpha(theme.mutedText, 0.8));
}

} // namespace kiv
