/*
 * Draws a stock level as a tinted pill with a dot and a label, followed by the quantity and its
 * unit. The static paint does the drawing for both the widget's paintEvent and for table cells,
 * which come in through paintCell. Both paint and paintedSize take their sizes from measure, so
 * the size hint and the drawing agree. The finished pill is kept in the application-wide
 * QPixmapCache, while the quantity is written anew at each repaint, through the table's text cache
 * when one is given.
 */
#include "core/widgets/StockIndicator.h"

#include "core/widgets/TableCell.h"

#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

namespace kiv {

namespace {

constexpr qreal pillPaddingX = 10;
constexpr qreal pillPaddingY = 4;
constexpr qreal dotDiameter = 6;
constexpr qreal dotGap = 6;
// An upper limit: pillPixmap cuts it to half the pill's height, so a pill lower than 40 gets fully
// round ends.
constexpr qreal pillRadius = 20;
constexpr qreal quantityGap = 8;

QFont badgeFont() {
    return WidgetTheme::font(TextRole::BodyLarge, 700, 11);
}

QFont quantityFont() {
    return WidgetTheme::font(TextRole::BodyMedium, 600);
}

QString quantityLine(double quantity, const QString& unit) {
    return stockQuantityText(quantity) + QLatin1Char(' ') + unit;
}

// Sizes in logical units. The height is that of the taller of the pill and the quantity text, as
// the two are centred on one line.
struct Parts {
    QSizeF pill;
    qreal labelWidth;
    qreal quantityWidth;
    qreal height;
};

// With a text cache the two widths come from it and otherwise from the font metrics; the heights
// come from the metrics either way. A label 60 wide gives a pill 10 * 2 + 6 + 6 + 60 = 92 wide.
Parts measure(const QString& label, const QString& quantity, TextRunCache* textRuns = nullptr) {
    const QFont badge = badgeFont();
    const QFont amount = quantityFont();
    const QFontMetricsF bfm(badge);
    const QFontMetricsF qfm(amount);
    Parts parts{};
    parts.labelWidth = textRuns ? textRuns->width(label, badge) : bfm.horizontalAdvance(label);
    parts.pill = QSizeF(pillPaddingX * 2 + dotDiameter + dotGap + parts.labelWidth,
                        pillPaddingY * 2 + qMax(dotDiameter, bfm.height()));
    parts.quantityWidth =
        textRuns ? textRuns->width(quantity, amount) : qfm.horizontalAdvance(quantity);
    parts.height = qMax(parts.pill.height(), qfm.height());
    return parts;
}

} // namespace

StockIndicator::StockIndicator(double quantity, double lowThreshold, double criticalThreshold,
                               const QString& unit, QWidget* parent)
    : QWidget(parent)
    , m_quantity(quantity)
    , m_low(lowThreshold)
    , m_critical(criticalThreshold)
    , m_unit(unit) {
    setObjectName(QStringLiteral("stockIndicator"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // label() works out the state from the members, which the initializer list has already set.
    // The name reads like "Low Stock, 13 units".
    setAccessibleName(label() + QStringLiteral(", ") + quantityText());
}

void StockIndicator::setValues(double quantity, double lowThreshold, double criticalThreshold,
                               const QString& unit) {
    m_quantity = quantity;
    m_low = lowThreshold;
    m_critical = criticalThreshold;
    m_unit = unit;
    // The accessible name is stored text, so it has to be built again for the new values. The size
    // hint depends on them too, hence updateGeometry before the repaint.
    setAccessibleName(label() + QStringLiteral(", ") + quantityText());
    updateGeometry();
    update();
}

// Worked out at each call, so it can't fall behind the values setValues stores.
StockLevelState StockIndicator::state() const {
    return stockLevelStateFor(m_quantity, m_low, m_critical);
}

QString StockIndicator::quantityText() const {
    return quantityLine(m_quantity, m_unit);
}

// Measures without a text cache. A pill 92 wide and a quantity 50 wide give 92 + 8 + 50 = 150.
QSizeF StockIndicator::paintedSize(double quantity, double lowThreshold, double criticalThreshold,
                                   const QString& unit) {
    const auto state = stockLevelStateFor(quantity, lowThreshold, criticalThreshold);
    const Parts parts = measure(stockLevelLabel(state), quantityLine(quantity, unit));
    return {parts.pill.width() + quantityGap + parts.quantityWidth, parts.height};
}

// The pill depends only on the state; tables draw hundreds of them, so each is drawn once
// per pixel ratio and reused.
static QPixmap pillPixmap(StockLevelState state, const QSizeF& size, qreal ratio) {
    // The key holds what the drawing varies with: the state sets label and colour, the size
    // follows the font, and the ratio sets the resolution. Anything new that changes the pill's
    // look must go into the key, or old pixmaps would be reused.
    const QString key = QStringLiteral("kiv-stock-pill-%1-%2x%3-%4")
                            .arg(int(state))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const QString label = stockLevelLabel(state);
    const QColor color = stockLevelColor(state);
    // toSize rounds to the nearest pixel and could drop a fraction, so one pixel is added each
    // way: 92.3 at ratio 1.5 is 138.45, which rounds to 138 and becomes 139.
    pixmap = QPixmap((size * ratio).toSize() + QSize(1, 1));
    // Set before the painter starts, so all the drawing below is in logical units whatever the
    // ratio.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(QPointF(0, 0), size);
    const qreal radius = qMin(pillRadius, pill.height() / 2);
    QPainterPath shape;
    // The half-unit inset keeps the one-unit outline, which straddles its path, inside the pixmap.
    shape.addRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.fillPath(shape, WidgetTheme::withAlpha(color, 0.12));
    p.setPen(QPen(WidgetTheme::withAlpha(color, 0.30), 1));
    p.drawPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(
        QRectF(pillPaddingX, (pill.height() - dotDiameter) / 2, dotDiameter, dotDiameter));
    const QFont font = badgeFont();
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(color);
    const qreal baseline = (pill.height() - fm.height()) / 2 + fm.ascent();
    p.drawText(QPointF(pillPaddingX + dotDiameter + dotGap, baseline), label);
    // Painting ends before the pixmap is shared with the cache and the caller, as a pixmap should
    // not be copied while a painter is active on it.
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

bool StockIndicator::paint(QPainter& painter, const QRectF& rect, Qt::Alignment alignment,
                           double quantity, double lowThreshold, double criticalThreshold,
                           const QString& unit, bool dark, TextRunCache* textRuns) {
    const auto state = stockLevelStateFor(quantity, lowThreshold, criticalThreshold);
    const QString amount = quantityLine(quantity, unit);
    const Parts parts = measure(stockLevelLabel(state), amount, textRuns);
    const qreal total = parts.pill.width() + quantityGap + parts.quantityWidth;

    // Left is the fallback when neither flag is set. In a rect 200 wide, a total of 150 starts 25
    // from the left when centred and 50 from it when right-aligned.
    qreal x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - total) / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() - total;
    const qreal midY = rect.center().y();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;

    // Whole coordinates keep the ready-made pixmap from being smeared between pixels. The quantity
    // is placed from this rounded corner, so the gap after the pill stays the same.
    const QPointF pillTopLeft(qRound(x), qRound(midY - parts.pill.height() / 2));
    painter.drawPixmap(pillTopLeft, pillPixmap(state, parts.pill, ratio));

    const QFont font = quantityFont();
    const QFontMetricsF fm(font);
    const qreal amountX = pillTopLeft.x() + parts.pill.width() + quantityGap;
    const qreal room = rect.right() + 1 - amountX;
    // No space is left for the quantity, so nothing of it is drawn, which counts as cut.
    if (room <= 0)
        return true;
    const QColor ink = dark ? QColor(0xF8FAFC) : QColor(0x0F172A);
    // The cache's draw does the cutting itself and reports it, so this path needs no eliding here.
    if (textRuns) {
        return textRuns->draw(painter, amount, font, ink,
                              QRect(int(amountX), int(rect.top()), int(room), int(rect.height())),
                              Qt::AlignLeft | Qt::AlignVCenter);
    }
    const QString shown =
        parts.quantityWidth <= room ? amount : fm.elidedText(amount, Qt::ElideRight, room);
    painter.save();
    painter.setFont(font);
    painter.setPen(ink);
    // drawText takes the baseline, not the top. With a middle of 24, a font height of 16 and an
    // ascent of 12, it lies at 24 - 8 + 12 = 28.
    painter.drawText(QPointF(amountX, midY - fm.height() / 2 + fm.ascent()), shown);
    painter.restore();
    return shown != amount;
}

void StockIndicator::paintCell(QPainter& painter, const QRect& rect, const TableCellContext& cell,
                               double quantity, double lowThreshold, double criticalThreshold,
                               const QString& unit) {
    // The noted text names the level as well as the quantity, such as "Low Stock 13 units", so the
    // tool tip makes sense by itself.
    if (paint(painter, rect, Qt::AlignLeft | Qt::AlignVCenter, quantity, lowThreshold,
              criticalThreshold, unit, cell.dark, cell.textRuns))
        cell.noteCut(
            stockLevelLabel(stockLevelStateFor(quantity, lowThreshold, criticalThreshold)) +
            QLatin1Char(' ') + quantityLine(quantity, unit));
}

QSize StockIndicator::sizeHint() const {
    const QSizeF size = paintedSize(m_quantity, m_low, m_critical, m_unit);
    // Fractions are rounded up and one unit is added to the width, so the quantity is not cut at
    // the hinted size: 150.2 gives 152.
    return {int(std::ceil(size.width())) + 1, int(std::ceil(size.height()))};
}

// Reads the theme at each repaint, so the quantity's ink follows a theme change. No text cache is
// passed, so paint elides with the font metrics.
void StockIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, m_quantity, m_low, m_critical,
          m_unit, WidgetTheme::of(this).dark);
}

} // namespace kiv
