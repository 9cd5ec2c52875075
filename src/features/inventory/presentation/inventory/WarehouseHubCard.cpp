/*
 * Paints one warehouse as a fixed-height card, with no child widgets: an icon in a tinted circle
 * on the left, the code as a badge on the right, name and address between them. The badge is
 * measured before the text, because the text gets the width that is left.
 */
#include "features/inventory/presentation/inventory/WarehouseHubCard.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/TintedBadge.h"
#include "core/widgets/WidgetTheme.h"

#include <QFontMetrics>
#include <QPainter>

namespace kiv {

namespace {

constexpr int hubCardHeight = 76;
constexpr int hubIconCircle = 44;

} // namespace

WarehouseHubCard::WarehouseHubCard(const QString& name, const QString& address, const QString& code,
                                   QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_address(address)
    , m_code(code) {
    // Painted text is invisible to assistive technology, so the same three values are also given
    // as accessible name and description.
    setAccessibleName(name);
    setAccessibleDescription(address + QStringLiteral(", ") + code);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize WarehouseHubCard::sizeHint() const {
    return {480, hubCardHeight};
}

QSize WarehouseHubCard::minimumSizeHint() const {
    return {240, hubCardHeight};
}

void WarehouseHubCard::paintEvent(QPaintEvent*) {
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the edges to pixel centres, so a 480 by 76 card is outlined from 0.5 to 479.5 and 75.5
    // and a thin border is not cut off by the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    RoundedBox::paint(painter, card, 12, theme.surface, theme.divider);

    // At the card height of 76 the top is (76 - 44) / 2 = 16, the same as the left margin.
    const QRect circle(16, (height() - hubIconCircle) / 2, hubIconCircle, hubIconCircle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WidgetTheme::withAlpha(theme.primary, 0.12));
    painter.drawEllipse(circle);
    // QRect::center() rounds down: for a circle from 16 to 60 it gives 37. Starting 10 before
    // that, the 22 wide icon runs from 27 to 49, whose middle is the true centre, 38.
    AppIcon::paint(painter, AppIcon::named(QStringLiteral("store")),
                   QRectF(circle.center().x() - 10, circle.center().y() - 10, 22, 22),
                   theme.primary);

    TintedBadge badge;
    badge.text = m_code;
    badge.color = theme.primary;
    badge.font = WidgetTheme::font(TextRole::LabelMedium, 700);
    const QSizeF badgeSize = badge.size();
    const QRectF badgeRect(width() - 16 - badgeSize.width(), 0, badgeSize.width(), height());
    badge.paint(painter, badgeRect);

    const int textLeft = circle.right() + 14;
    // With a width of 480 and a badge 60 wide, the badge starts at 404. The text starts at 59 + 14
    // = 73, as QRect::right() is the last pixel inside, which leaves 404 - 12 - 73 = 319.
    const int textWidth = int(badgeRect.left()) - 12 - textLeft;
    const QFont nameFont = WidgetTheme::font(TextRole::TitleSmall, 700);
    const QFont addressFont = WidgetTheme::font(TextRole::BodyMedium);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics addressMetrics(addressFont);
    const int block = nameMetrics.height() + 4 + addressMetrics.height();
    // Centres both lines as one block: heights of 20 and 18 make a block of 42, which starts at 17
    // in a card of 76.
    const int top = (height() - block) / 2;
    painter.setFont(nameFont);
    painter.setPen(theme.text);
    // Elided to the same width as its rectangle, so a long name ends in dots before it reaches the
    // badge; the address below is treated alike.
    painter.drawText(QRect(textLeft, top, textWidth, nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(m_name, Qt::ElideRight, textWidth));
    painter.setFont(addressFont);
    painter.setPen(theme.mutedText);
    painter.drawText(
        QRect(textLeft, top + nameMetrics.height() + 4, textWidth, addressMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        addressMetrics.elidedText(m_address, Qt::ElideRight, textWidth));
}

} // namespace kiv
