/*
 * Turns a bin into the cells of its table row. Each column carries a function that takes a bin and
 * returns plain text, two lines, a painted cell or a widget, and the helpers above
 * locationColumns() make the painted and widget ones. Those capture copies of what they need, so
 * drawing or opening a menu later does not depend on the bin reference still being valid.
 * Warehouse names are the exception: they are read through a shared hash whenever a cell is made.
 */
#include "features/warehouse/presentation/locations/LocationColumns.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/presentation/locations/LocationListQuery.h"
#include "features/warehouse/presentation/locations/LocationsTexts.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace kiv {

namespace {

// Rounds to a whole number without an exponent: 12.6 gives "13" and a million "1000000". Infinity
// and NaN become "0" rather than showing as words in the table.
QString binWholeText(double value) {
    return std::isfinite(value) ? QString::number(value, 'f', 0) : QStringLiteral("0");
}

TableCell binCodeTag(const BinLocation& bin) {
    return TableCell::painted(
        [code = bin.code](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
            // Without this an empty code would still paint a tag 18 pixels wide, the 2 for
            // rounding and the 16 of padding.
            if (code.isEmpty())
                return;
            const QColor primary = cell.palette.color(QPalette::Highlight);
            // One font object serves both measuring and drawing; if they differed, the tag would
            // no longer fit its code.
            const QFont font = WidgetTheme::font(TextRole::BodyMedium, 700, 12);
            // Measured as drawn, with room for rounding: a code that fits is never cut. The
            // table's laid-out run is the one drawn below, so the code is shaped once.
            const qreal advance =
                cell.textRuns ? cell.textRuns->width(code, font)
                              : QFontMetricsF(font, painter.device()).horizontalAdvance(code);
            const int textWidth = int(std::ceil(advance)) + 2;
            // An advance of 52.3 gives a text width of 55 and a tag of 71, and the 8 pixels taken
            // off each side below leave those 55 again. In a cell of 60 the tag stops at 60 and
            // the text keeps 44.
            const QRect tag(rect.left(), rect.center().y() - 12,
                            std::min(rect.width(), textWidth + 16), 24);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(WidgetTheme::withAlpha(primary, 0.08));
            painter.drawRoundedRect(tag, 6, 6);
            cell.drawText(painter, code, font, primary, tag.adjusted(8, 0, -8, 0));
        },
        bin.code);
}

TableCell binQrCell(const BinLocation& bin) {
    const QString shown = bin.qrCode.isEmpty() ? locations::unassigned : bin.qrCode;
    return TableCell::painted(
        [shown](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
            const QColor muted = cell.palette.color(QPalette::PlaceholderText);
            const QRect icon(rect.left(), rect.center().y() - 8, 16, 16);
            // The ratio comes from the device being painted on, so the icon matches that surface's
            // resolution.
            painter.drawPixmap(icon, AppIcon::tinted(AppIcon::named(QStringLiteral("qr-code")),
                                                     icon.size(), muted,
                                                     painter.device()->devicePixelRatioF()));
            // The text starts 22 pixels in: 16 for the icon and a gap of 6.
            cell.drawText(painter, shown, WidgetTheme::font(TextRole::BodyMedium, -1, 12),
                          cell.palette.color(QPalette::Text), rect.adjusted(22, 0, 0, 0));
        },
        shown);
}

TableCell binFillCell(const BinLocation& bin) {
    // Worked out once when the cell is made, not on every paint, so the bar, its colour and the
    // percentage come from the same figures.
    const BinFill fill = binFill(bin);
    const QString percent = locations::percentFull.arg(fill.percent);
    return TableCell::painted(
        [fill, percent](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
            // Bar and text are placed around the row's centre line: the track runs from 10 to 4
            // pixels above it, and the percentage starts on the line and takes the 16 below.
            const QRectF track(rect.left(), rect.center().y() - 10, rect.width(), 6);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(WidgetTheme::withAlpha(fill.colour, 0.12));
            painter.drawRoundedRect(track, 3, 3);
            // A bin with no fill shows the bare track; the minimum width below would otherwise
            // give it a visible bar.
            if (fill.ratio > 0) {
                QRectF bar = track;
                // Six pixels is twice the corner radius, the least that draws both round ends. At
                // 1 % of a 200-pixel track the bar would be 2 wide and is drawn as 6.
                bar.setWidth(std::max(6.0, track.width() * fill.ratio));
                painter.setBrush(fill.colour);
                painter.drawRoundedRect(bar, 3, 3);
            }
            const QRect text(rect.left(), int(track.bottom()) + 4, rect.width(), 16);
            cell.drawText(painter, percent, WidgetTheme::font(TextRole::BodySmall, 700, 11),
                          fill.colour, text);
        },
        percent);
}

QWidget* binRowMenu(const BinLocation& bin, const BinActionHandler& onAction, QWidget* parent) {
    const QList<RowMenuEntry<BinAction>> entries = {
        {BinAction::Edit, QStringLiteral("edit"), locations::editEntry, QStringLiteral("edit")},
        {BinAction::ViewLabel, QStringLiteral("label"), locations::labelEntry,
         QStringLiteral("qr-code")},
        // The destructive entry stands apart from the others.
        {BinAction::Delete, QStringLiteral("delete"), locations::deleteEntry,
         QStringLiteral("delete"), true, true, true}};
    // The handler keeps its own copy of the bin, so a choice made later acts on the bin as it was
    // when the menu button was built.
    return rowMenuButton<BinAction>(
        locations::rowMenuButton, locations::actionsTooltip, entries,
        [bin, onAction](BinAction action) {
            // Calling an empty std::function throws, so without a handler the entries do nothing.
            if (onAction)
                onAction(bin, action);
        },
        parent);
}

} // namespace

// The columns can be built once and kept: the shared pointer keeps the hash alive, and changes
// made to its contents reach the cells made afterwards. Replacing the hash behind another pointer
// would not. The pointer must not be null, as the first column dereferences it unchecked.
QList<StickyTableColumn<BinLocation>> locationColumns(WarehousesById warehouses,
                                                      BinActionHandler onAction) {
    using Column = StickyTableColumn<BinLocation>;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const CellTextStyle small = CellTextStyle().withPixelSize(11);
    QList<Column> columns;
    columns.append({QStringLiteral("Warehouse"), 180, 140, 240, 0.2, left, left,
                    [warehouses, small](const BinLocation& bin) {
                        // constFind() neither inserts a missing id nor detaches the hash. The
                        // iterator is read just when the id was found; a bin of an unlisted
                        // warehouse gets the unknown code and name instead.
                        const auto found = warehouses->constFind(bin.warehouseId);
                        const bool known = found != warehouses->cend();
                        return TableCell::lines(known ? found->code : locations::unknownCode,
                                                CellTextStyle().withWeight(700),
                                                known ? found->name : locations::unknownName,
                                                small);
                    }});
    columns.append(
        {QStringLiteral("Zone"), 120, 90, 160, 0.15, left, left, [](const BinLocation& bin) {
             return TableCell::text(bin.zone, CellTextStyle().withWeight(500));
         }});
    columns.append({QStringLiteral("Aisle"), 100, 80, 140, 0.1, left, left,
                    [](const BinLocation& bin) { return TableCell(bin.aisle); }});
    columns.append(
        {QStringLiteral("Rack / Shelf"), 110, 80, 160, 0.1, left, left,
         [](const BinLocation& bin) { return TableCell(locations::rackText.arg(bin.rack)); }});
    columns.append({QStringLiteral("Bin Code"), 100, 80, 140, 0.1, left, left, binCodeTag});
    // Both amounts are rounded separately, so 12.4 of 50 reads as 12 and 50.
    columns.append({QStringLiteral("Capacity (Units)"), 140, 110, 180, 0.15, left, left,
                    [](const BinLocation& bin) {
                        return TableCell::text(
                            locations::capacityText.arg(binWholeText(bin.itemCount),
                                                        binWholeText(bin.maxCapacity)),
                            CellTextStyle().withWeight(600));
                    }});
    // The two-argument form of arg() takes strings, hence the conversion of the sequence number,
    // and fills both places in one pass, so a percent sign in the first value is not taken for a
    // place marker.
    columns.append({QStringLiteral("Purpose / Status"), 150, 130, 190, 0.15, left, left,
                    [small](const BinLocation& bin) {
                        return TableCell::lines(
                            binTypeLabel(bin.kind), CellTextStyle().withWeight(600),
                            locations::purposeLine.arg(binStatusLabel(bin.status),
                                                       QString::number(bin.pickSequence)),
                            small);
                    }});
    columns.append({QStringLiteral("QR Label"), 130, 110, 170, 0.12, left, left, binQrCell});
    columns.append({QStringLiteral("Fill Progress"), 160, 130, 220, 0.2, left, left, binFillCell});
    // The cell holds a function that builds the menu button under the parent it is given, so
    // making the cell creates no widget by itself.
    columns.append(
        {QStringLiteral("Actions"), 78, 64, 110, 0, Qt::AlignCenter, Qt::AlignCenter,
         [onAction](const BinLocation& bin) {
             return TableCell::widget(
                 [bin, onAction](QWidget* parent) { return binRowMenu(bin, onAction, parent); },
                 locations::actionsTooltip);
         },
         true});
    return columns;
}

} // namespace kiv
