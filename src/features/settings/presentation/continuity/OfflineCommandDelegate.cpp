/*
 * Draws an offline command row from the model's roles alone: the background tint, the state dot at
 * the left, the chip at the right, then the text in the space between. The chip is measured before
 * the text because its width decides where title and details must end. The delegate keeps no data
 * between calls; laid-out text lives in a cache shared beyond it.
 */
#include "features/settings/presentation/continuity/OfflineCommandDelegate.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/ListRowChrome.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"
#include "features/settings/presentation/continuity/OfflineCommandModel.h"

#include <QPainter>

#include <cmath>

namespace kiv {

namespace {

constexpr int sidePadding = 20;
constexpr int dotSize = 10;
constexpr int chipHeight = 26;
constexpr int chipPadding = 12;

} // namespace

void OfflineCommandDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const WidgetTheme theme = WidgetTheme::of(option.widget);
    // Shared, so that a page opened again finds its rows laid out; a replay repaints them often.
    TextRunCache& texts = sharedTextRuns();
    const QRect rect = option.rect;
    const QColor stateColor = index.data(OfflineCommandModel::StateColorRole).value<QColor>();
    const QString state = index.data(OfflineCommandModel::StateRole).toString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Selection wins over hover, so a row that is both gets one tint, not two on top of each
    // other.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(rect, WidgetTheme::withAlpha(theme.primary, 0.08));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(rect, WidgetTheme::withAlpha(theme.text, 0.03));

    const QRectF dot(rect.left() + sidePadding, rect.center().y() - dotSize / 2.0, dotSize,
                     dotSize);
    painter->setPen(Qt::NoPen);
    painter->setBrush(stateColor);
    painter->drawEllipse(dot);

    const QFont chipFont = WidgetTheme::font(TextRole::LabelMedium, 600);
    // The width is rounded up so that the padding never eats into the text: a state 47.3 wide
    // gives 48 + 24 = 72.
    const int chipWidth = int(std::ceil(texts.width(state, chipFont))) + 2 * chipPadding;
    const QRect chip(rect.right() - sidePadding - chipWidth, rect.center().y() - chipHeight / 2,
                     chipWidth, chipHeight);
    RoundedBox::paint(*painter, chip, chipHeight / 2.0, Qt::transparent, stateColor, 1.2);
    texts.draw(*painter, state, chipFont, theme.text, chip, Qt::AlignHCenter);

    // In a row from x 0 to 599 with a chip 72 wide, the chip starts at 507, the dot ends at 30,
    // and the text runs from 46 for 445 pixels, leaving 16 free on both sides.
    const int textLeft = int(dot.right()) + 16;
    const QRect text(textLeft, rect.top() + 10, chip.left() - 16 - textLeft, rect.height() - 20);
    const QFont titleFont = WidgetTheme::font(TextRole::BodyLarge, 600);
    const QFont detailFont = WidgetTheme::font(TextRole::BodySmall);
    const int titleHeight = QFontMetrics(titleFont).height();
    texts.draw(*painter, index.data().toString(), titleFont, theme.text,
               QRect(text.left(), text.top(), text.width(), titleHeight), Qt::AlignLeft);
    const int detailHeight = QFontMetrics(detailFont).height();
    int y = text.top() + titleHeight + 2;
    // The detail text carries its own line feed, and each part moves y down by one line height.
    // Further lines would run on below without a check against the row's fixed height.
    for (const QString& line : index.data(OfflineCommandModel::DetailRole).toString().split('\n')) {
        texts.draw(*painter, line, detailFont, theme.mutedText,
                   QRect(text.left(), y, text.width(), detailHeight), Qt::AlignLeft);
        y += detailHeight;
    }

    paintListRowChrome(*painter, option, index, theme);
    painter->restore();
}

QSize OfflineCommandDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The view widens every row to its viewport; only the height is the delegate's.
    return {1, rowHeight};
}

} // namespace kiv
