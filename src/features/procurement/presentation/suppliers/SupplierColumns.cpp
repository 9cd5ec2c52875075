/*
 * Builds the columns of the suppliers table, each with a function that turns a row into a cell
 * when the table asks for it. Most cells are plain or two-line texts; the supplier cell paints
 * itself and the actions cell carries a menu. A menu choice goes back through the handler given to
 * supplierColumns, together with the row's supplier, so nothing here changes a supplier. The row's
 * busy flag reaches the menu alone.
 */
#include "features/procurement/presentation/suppliers/SupplierColumns.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/TableCell.h"
#include "core/widgets/WidgetTheme.h"
#include "features/procurement/presentation/suppliers/SuppliersTexts.h"

#include <QPainter>

namespace kiv {

namespace suppliersTexts = suppliers_page;

namespace {

const QColor supplierBlockedRed(0xEF, 0x44, 0x44);
const QColor supplierActiveGreen(0x10, 0xB9, 0x81);

// The painter function holds its own copy of the supplier, because it runs when the cell is drawn,
// after this call has returned.
TableCell supplierCell(const Supplier& supplier) {
    return TableCell::painted(
        [supplier](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
            const QColor primary = cell.palette.color(QPalette::Highlight);
            // Centres the 36 pixel circle on the row: in a rect 68 high from y 0 the centre is 33,
            // so the circle starts at 15.
            const QRect avatar(rect.left(), rect.center().y() - 18, 36, 36);
            QColor fill = primary;
            fill.setAlphaF(0.12);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawEllipse(avatar);
            // Insetting the circle by 9 on each side leaves an 18 pixel icon in its middle.
            AppIcon::paint(painter, AppIcon::named(QStringLiteral("store")),
                           QRectF(avatar.adjusted(9, 9, -9, -9)), primary);
            // The text starts 48 pixels in: 36 for the circle and a gap of 12. The painted icon
            // and the text share no space, so a larger circle needs a larger offset.
            const QRect text = rect.adjusted(48, 0, 0, 0);
            const int half = text.height() / 2;
            // Name and address meet at the middle of the row: with a height of 68 the name sits at
            // the bottom of the upper 34 pixels, and the address starts at 36 with 32 pixels left.
            cell.drawText(painter, supplier.name, WidgetTheme::font(TextRole::BodyLarge, 700),
                          cell.palette.color(QPalette::Text),
                          QRect(text.left(), text.top(), text.width(), half),
                          Qt::AlignLeft | Qt::AlignBottom);
            cell.drawText(painter, supplier.address, WidgetTheme::font(TextRole::BodySmall),
                          cell.palette.color(QPalette::PlaceholderText),
                          QRect(text.left(), text.top() + half + 2, text.width(), half - 2),
                          Qt::AlignLeft | Qt::AlignTop);
        },
        supplier.name + QLatin1Char(' ') + supplier.address);
}

// The entries are fixed when the cell is made, so a changed status or busy flag shows only once
// the cell is made again from a new row.
TableCell menuCell(const SupplierRow& row, const SupplierActionHandler& onAction) {
    const Supplier supplier = row.supplier;
    const bool enabled = !row.busy;
    const bool blocked = supplier.status == QStringLiteral("blocked");
    // Only Block and Archive take the enabled flag: both write a status, while Edit merely opens
    // another page and stays usable on a busy row. Block keeps one action and one key in both
    // states; just its text and icon turn to reactivating when the supplier is blocked.
    const QList<RowMenuEntry<SupplierAction>> entries = {
        {SupplierAction::Edit, suppliersTexts::editKey, suppliersTexts::editEntry,
         QStringLiteral("edit")},
        {SupplierAction::Block, suppliersTexts::blockKey,
         blocked ? suppliersTexts::reactivateEntry : suppliersTexts::blockEntry,
         blocked ? QStringLiteral("check-circle") : QStringLiteral("cancel-outlined"), enabled},
        {SupplierAction::Archive, suppliersTexts::archiveKey, suppliersTexts::archiveEntry,
         QStringLiteral("archive"), enabled}};
    return rowMenuCell<SupplierAction>(
        suppliersTexts::rowMenu, suppliersTexts::menuTooltip, entries,
        [supplier, onAction](SupplierAction action) { onAction(supplier, action); },
        suppliersTexts::menuTooltip);
}

} // namespace

QList<StickyTableColumn<SupplierRow>> supplierColumns(SupplierActionHandler onAction) {
    using Column = StickyTableColumn<SupplierRow>;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    QList<Column> columns;
    columns.append({QStringLiteral("Supplier"), 260, 200, 380, 0.35, left, left,
                    [](const SupplierRow& row) { return supplierCell(row.supplier); }});
    columns.append({QStringLiteral("Primary contact"), 230, 180, 340, 0.3, left, left,
                    [](const SupplierRow& row) {
                        return TableCell::lines(row.supplier.contactName,
                                                CellTextStyle().withWeight(600), row.supplier.email,
                                                CellTextStyle().withPixelSize(12));
                    }});
    columns.append({QStringLiteral("Phone"), 160, 120, 220, 0.15, left, left,
                    [](const SupplierRow& row) { return TableCell::text(row.supplier.phone); }});
    columns.append({QStringLiteral("Terms / Status"), 180, 140, 260, 0.2, left, left,
                    [](const SupplierRow& row) {
                        // The colour tests for "blocked" alone, in lower case as stored; the
                        // upper-casing is for display. Any other status, "archived" included,
                        // takes the green.
                        const QString& status = row.supplier.status;
                        return TableCell::lines(
                            row.supplier.defaultPaymentTerm, CellTextStyle().withWeight(600),
                            status.toUpper(),
                            CellTextStyle().withPixelSize(11).withWeight(700).withColor(
                                status == QStringLiteral("blocked") ? supplierBlockedRed
                                                                    : supplierActiveGreen));
                    }});
    // The handler is copied into the cell function, since the columns outlive this call and its
    // parameter.
    columns.append({QStringLiteral("Actions"), 78, 64, 110, 0, Qt::AlignCenter, Qt::AlignCenter,
                    [onAction](const SupplierRow& row) { return menuCell(row, onAction); }, true});
    return columns;
}

} // namespace kiv
