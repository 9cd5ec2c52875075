#include "features/settings/presentation/continuity/OfflineCommandDelegate.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/ListRowChrome.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/WidgetTheme.h"
#include "features/settings/presentation/continuity/OfflineCommandModel.h"

#include <QPainter>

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
    const QRect rect = option.rect;
    const QColor stateColor = index.data(OfflineCommandModel::StateColorRole).value<QColor>();
    const QString state = index.data(OfflineCommandModel::StateRole).toString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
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
    const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(state) + 2 * chipPadding;
    const QRect chip(rect.right() - sidePadding - chipWidth, rect.center().y() - chipHeight / 2,
                     chipWidth, chipHeight);
    RoundedBox::paint(*painter, chip, chipHeight / 2.0, Qt::transparent, stateColor, 1.2);
    painter->setFont(chipFont);
    painter->setPen(theme.text);
    painter->drawText(chip, Qt::AlignCenter, state);

    const int textLeft = int(dot.right()) + 16;
    const QRect text(textLeft, rect.top() + 10, chip.left() - 16 - textLeft, rect.height() - 20);
    const QFont titleFont = WidgetTheme::font(TextRole::BodyLarge, 600);
    const QFont detailFont = WidgetTheme::font(TextRole::BodySmall);
    const int titleHeight = QFontMetrics(titleFont).height();
    painter->setFont(titleFont);
    painter->setPen(theme.text);
    painter->drawText(
        QRect(text.left(), text.top(), text.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(titleFont).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    painter->setFont(detailFont);
    painter->setPen(theme.mutedText);
    const QFontMetrics detailMetrics(detailFont);
    int y = text.top() + titleHeight + 2;
    for (const QString& line : index.data(OfflineCommandModel::DetailRole).toString().split('\n')) {
        painter->drawText(QRect(text.left(), y, text.width(), detailMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          detailMetrics.elidedText(line, Qt::ElideRight, text.width()));
        y += detailMetrics.height();
    }

    paintListRowChrome(*painter, option, index, theme);
    painter->restore();
}

QSize OfflineCommandDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

} // namespace kiv
