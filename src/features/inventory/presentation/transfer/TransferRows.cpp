/*
 * Turns stock movements into what the transfer table shows. transferPage() picks the movements of
 * the transfer type and the requested page, and transferColumns() describes how each one is drawn.
 * Product names and warehouse codes are resolved through the lookups when a cell is built, with
 * fallback text for ids they do not know.
 */
#include "features/inventory/presentation/transfer/TransferRows.h"

#include "core/widgets/StockLevelState.h"
#include "features/inventory/presentation/stock/StockCells.h"
#include "features/inventory/presentation/stock/StockTableColumn.h"
#include "features/inventory/presentation/transfer/StockTransferTexts.h"

namespace kiv::stocktransfer {

namespace {

// A side without a warehouse id and an id the lookups do not know both give the dash, so the route
// text cannot tell them apart.
QString transferSide(const std::optional<QString>& warehouseId,
                     const stocklevels::StockLookups& lookups) {
    const QString* code = warehouseId ? lookups.warehouseCode(*warehouseId) : nullptr;
    return code ? *code : text::noWarehouse;
}

} // namespace

TransferPage transferPage(const QList<StockMovement>& movements, const TablePaging& paging) {
    return stocklevels::movementTypePage(movements, transferType, paging);
}

QString transferRouteText(const StockMovement& movement, const stocklevels::StockLookups& lookups) {
    return transferSide(movement.fromWarehouseId, lookups) + text::routeArrow +
           transferSide(movement.toWarehouseId, lookups);
}

// Each cell lambda that needs the lookups holds its own shared pointer, so existing columns keep
// working after the screen replaces its lookups.
QList<StickyTableColumn<StockMovement>>
transferColumns(std::shared_ptr<const stocklevels::StockLookups> lookups, const QColor& primary) {
    const CellTextStyle bold = CellTextStyle().withWeight(700);
    const CellTextStyle skuLine =
        CellTextStyle::of(TextRole::BodySmall).withPixelSize(11).withColor(primary);
    QList<StickyTableColumn<StockMovement>> columns;
    columns << stocklevels::movementDateColumn();
    // Starts 260 wide with a minimum of 200 and a flex of 0.3; the maximum stays at the helper's
    // default of 280.
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::productColumn, 260, 200, 0.3, [lookups, bold, skuLine](const StockMovement& m) {
            // Null for a product that is not loaded: the name falls back to the unknown text and
            // the SKU line stays blank.
            const Product* product = lookups->product(m.productId);
            return TableCell::lines(product ? product->name : text::unknownProduct, bold,
                                    product ? product->sku : QString(), skuLine);
        });
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::routeColumn, 180, 140, 0.2, [lookups, bold](const StockMovement& m) {
            return TableCell::text(transferRouteText(m, *lookups), bold);
        });
    columns << stocklevels::movementReferenceColumn(primary);
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::quantityColumn, 130, 100, 0.12, [bold](const StockMovement& m) {
            return TableCell::text(stockQuantityText(m.quantity) + text::units, bold);
        });
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::notesColumn, 220, 150, 0.2, [](const StockMovement& m) { return TableCell(m.note); });
    return columns;
}

} // namespace kiv::stocktransfer
