/*
 * Turns stock movements into the cells of the movement log. Each column carries a function that
 * makes its cell from one movement, and those that need a SKU or warehouse code look it up at that
 * moment in the shared lookups. Sign and colour of the quantity both come from countsAsIncoming,
 * so they agree.
 */
#include "features/inventory/presentation/inventory/MovementLogColumns.h"

#include "core/theme/StatusPalette.h"
#include "core/widgets/StockLevelState.h"
#include "features/inventory/presentation/inventory/InventoryTexts.h"
#include "features/inventory/presentation/stock/StockCells.h"
#include "features/inventory/presentation/stock/StockTableColumn.h"

#include <cmath>

namespace kiv::inventorypage {

namespace {

// Tells two gaps apart: no id means the side is no warehouse, while an id without a code in the
// lookups is a warehouse that is not known here.
QString sideText(const std::optional<QString>& warehouseId,
                 const stocklevels::StockLookups& lookups) {
    if (!warehouseId)
        return text::logistics;
    const QString* code = lookups.warehouseCode(*warehouseId);
    return code ? *code : text::unknownWarehouse;
}

} // namespace

QString routeText(const StockMovement& movement, const stocklevels::StockLookups& lookups) {
    return sideText(movement.fromWarehouseId, lookups) + text::routeArrow +
           sideText(movement.toWarehouseId, lookups);
}

// False only for a source without a destination. A movement between two warehouses counts as
// incoming, and so does one with neither side.
bool countsAsIncoming(const StockMovement& movement) {
    return !movement.fromWarehouseId || movement.toWarehouseId;
}

// A quantity of -5 with only a source gives "-5 units", and with only a destination "+5 units".
// Zero keeps its sign too, as "+0 units" or "-0 units".
QString signedQuantityText(const StockMovement& movement) {
    // The direction gives the sign; a quantity the service sent negative would print it twice.
    return (countsAsIncoming(movement) ? QStringLiteral("+") : QStringLiteral("-")) +
           stockQuantityText(std::abs(movement.quantity)) + text::units;
}

// lookups must not be null, since the cell functions use it unchecked. They capture the shared
// pointer by value, which keeps the lookups alive as long as the columns.
QList<StickyTableColumn<StockMovement>>
movementLogColumns(std::shared_ptr<const stocklevels::StockLookups> lookups,
                   const QColor& primary) {
    const CellTextStyle bold = CellTextStyle().withWeight(700);
    QList<StickyTableColumn<StockMovement>> columns;
    columns << stocklevels::movementDateColumn();
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::productColumn, 260, 200, 0.3, [lookups, bold](const StockMovement& m) {
            const Product* product = lookups->product(m.productId);
            return TableCell::text(product ? product->sku : text::unknownSku, bold);
        });
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::routeColumn, 180, 140, 0.2,
        [lookups](const StockMovement& m) { return TableCell(routeText(m, *lookups)); });
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::typeColumn, 150, 110, 0.15, [](const StockMovement& m) {
            return TableCell::text(m.type, CellTextStyle().withWeight(600));
        });
    columns << stocklevels::movementReferenceColumn(primary);
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::quantityColumn, 130, 100, 0.12, [bold](const StockMovement& m) {
            const QColor colour =
                countsAsIncoming(m) ? StatusPalette::green() : StatusPalette::red();
            return TableCell::text(signedQuantityText(m), bold.withColor(colour));
        });
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::notesColumn, 220, 150, 0.2, [](const StockMovement& m) { return TableCell(m.note); });
    return columns;
}

} // namespace kiv::inventorypage
