/*
 * Builds the column list of the stock table for the inventory page and the stock overview. Each
 * column carries a function that turns one stock level into a cell. Those functions find the
 * product or warehouse code through the shared lookups and fall back to a fixed text when it is
 * not loaded. The last column holds the row menu, which passes the row and the chosen action to
 * the caller's callback.
 */
#include "features/inventory/presentation/stock/StockLevelColumns.h"

#include "core/widgets/RowMenuButton.h"
#include "core/widgets/StockLevelState.h"
#include "features/inventory/presentation/stock/StockCells.h"
#include "features/inventory/presentation/stock/StockTableColumn.h"

namespace kiv::stocklevels {

// The reserved quantity is not subtracted: 12 in stock with 3 reserved reads "12 / 3", not "9 /
// 3".
QString availableText(const StockLevel& level) {
    return stockQuantityText(level.quantity) + QStringLiteral(" / ") +
           stockQuantityText(level.reserved);
}

QList<StickyTableColumn<StockLevel>>
stockLevelColumns(StockTableKind kind, std::shared_ptr<const StockLookups> lookups,
                  const QColor& primary,
                  std::function<void(const StockLevel&, StockRowAction)> onAction) {
    // The overview gets seven columns and the inventory table six; the extra one is the separate
    // SKU column.
    const bool overview = kind == StockTableKind::Overview;
    const CellTextStyle bold = CellTextStyle::of(TextRole::BodyMedium).withWeight(700);
    const CellTextStyle skuLine =
        CellTextStyle::of(TextRole::BodySmall).withPixelSize(11).withColor(primary);
    QList<StickyTableColumn<StockLevel>> columns;
    columns << stocklevels::stockTableColumn<StockLevel>(
        overview ? text::product : text::productSku, overview ? 250 : 260, 200,
        overview ? 0.3 : 0.35,
        [lookups, bold, skuLine](const StockLevel& l) {
            // The pointer leads into the lookups, which stay alive because the function holds a
            // share of them. Columns keep the lookups they were built with, so newly loaded
            // products need newly built columns.
            const Product* product = lookups->product(l.productId);
            if (!product)
                return TableCell::text(text::unknownProduct, bold);
            return TableCell::lines(product->name, bold, product->sku, skuLine);
        },
        380);
    if (overview)
        columns << stocklevels::stockTableColumn<StockLevel>(
            text::sku, 140, 100, 0.15,
            [lookups, bold, primary](const StockLevel& l) {
                const Product* product = lookups->product(l.productId);
                return TableCell::text(product ? product->sku : text::unknownSku,
                                       bold.withColor(primary));
            },
            280);
    columns << stocklevels::stockTableColumn<StockLevel>(
        text::warehouse, overview ? 130 : 140, 100, 0.15,
        [lookups, bold](const StockLevel& l) {
            const QString* code = lookups->warehouseCode(l.warehouseId);
            return TableCell::text(code ? *code : text::unknownWarehouse, bold);
        },
        overview ? 280 : 200);
    columns << stocklevels::stockTableColumn<StockLevel>(
        text::bin, overview ? 170 : 180, 130, 0.2,
        [](const StockLevel& l) { return TableCell(l.binLocation); }, overview ? 280 : 240);
    columns << stocklevels::stockTableColumn<StockLevel>(
        text::availableReserved, 160, 120, 0.15,
        [](const StockLevel& l) {
            return TableCell::text(availableText(l), CellTextStyle().withWeight(600));
        },
        280);
    columns << stocklevels::stockTableColumn<StockLevel>(
        overview ? text::status : text::erpStatus, 176, 138, 0.15,
        [lookups](const StockLevel& l) {
            // The thresholds belong to the product, so without it there is nothing to judge the
            // quantity by and a dash is shown.
            const Product* product = lookups->product(l.productId);
            if (!product)
                return TableCell(text::noStatus);
            return stocklevels::stockIndicatorCell(l.quantity, product->lowThreshold,
                                                   product->criticalThreshold);
        },
        280);
    StickyTableColumn<StockLevel> menu = stocklevels::stockTableColumn<StockLevel>(
        text::actions, 78, 64, 0,
        [onAction](const StockLevel& l) {
            const QList<RowMenuEntry<StockRowAction>> entries = {
                {StockRowAction::Adjust, name::adjustKey, text::adjust, QStringLiteral("tune")},
                {StockRowAction::Transfer, name::transferKey, text::transfer,
                 QStringLiteral("swap-horiz")}};
            // The row is captured by value because the action is chosen later, when the reference
            // given to this cell function may no longer be valid.
            return rowMenuCell<StockRowAction>(
                name::rowMenu, text::rowMenu, entries,
                [l, onAction](StockRowAction action) { onAction(l, action); }, text::rowMenu);
        },
        110);
    menu.cellAlignment = Qt::AlignCenter;
    menu.headerAlignment = Qt::AlignCenter;
    menu.pinnedAtEnd = true;
    columns << menu;
    return columns;
}

} // namespace kiv::stocklevels
