/*
 * Supplies the ordering and the status cell for catalog lists. Both are free functions that keep
 * no state.
 */
#include "features/catalog/presentation/CatalogPageParts.h"
#include "core/widgets/TintedBadge.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>

namespace kiv {

namespace {

const QColor activeGreen(0x10, 0xB9, 0x81);
const QColor inactiveGrey(0x9E, 0x9E, 0x9E);

} // namespace

bool activeFirstByName(bool leftActive, const QString& leftName, bool rightActive,
                       const QString& rightName) {
    // Activity outranks the name, so an active "Zed" comes before an inactive "Apple".
    if (leftActive != rightActive)
        return leftActive;
    // Equal entries give false both ways round, as a sort comparison must; "Zed" comes before
    // "apple", since capitals have lower codes.
    return QString::compare(leftName, rightName, Qt::CaseSensitive) < 0;
}

TableCell activeStatusCell(bool active) {
    const QString text = active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
    // Captured by value, because the painter runs after this function has returned.
    return TableCell::painted(
        [text, active](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
            TintedBadge badge{text, active ? activeGreen : inactiveGrey,
                              WidgetTheme::font(TextRole::BodyMedium, 800, 10)};
            badge.fillAlpha = 0.12;
            badge.radius = 4;
            // The pill is as wide as its content: at 60 wide in a cell spanning 0 to 99, it starts
            // at 49 - 30 = 19.
            const QSizeF size = badge.size();
            // Centred in the cell, as the column aligns it.
            const QRectF at(rect.center().x() - size.width() / 2, rect.top(), size.width(),
                            rect.height());
            cell.paintBadge(painter, badge, at);
        },
        text);
}

} // namespace kiv
