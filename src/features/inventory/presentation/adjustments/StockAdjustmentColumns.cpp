/*
 * Builds the columns of the adjustments table and the texts in their cells. The product and
 * warehouse lists are first turned into hashes keyed by id, which the cell functions then share,
 * so drawing a cell costs a hash lookup and not a search through a list. A movement's direction,
 * taken from which warehouse ids it has, decides both the sign and the colour of its quantity.
 */
#include "features/inventory/presentation/adjustments/StockAdjustmentColumns.h"

#include "core/theme/StatusPalette.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentTexts.h"
#include "features/inventory/presentation/stock/StockCells.h"
#include "features/inventory/presentation/stock/StockTableColumn.h"

#include <QHash>

#include <cmath>
#include <memory>

namespace kiv::stockadjustment {

namespace {

struct ProductNames {
    QString name;
    QString sku;
};

// Holds only the texts the cells print, not whole products or warehouses.
struct Lookups {
    QHash<QString, ProductNames> products;
    QHash<QString, QString> warehouseCodes;
};

} // namespace

// A movement with both a source and a destination, or with neither, does not count as added and so
// shows "-" in red.
bool addsStock(const StockMovement& movement) {
    return movement.toWarehouseId && !movement.fromWarehouseId;
}

QString quantityCellText(const StockMovement& movement) {
    const QString sign = addsStock(movement) ? QStringLiteral("+") : QStringLiteral("-");
    // The direction gives the sign; a quantity the service sent negative would print it twice.
    return sign + QString::number(std::llabs(std::llround(movement.quantity)));
}

QString warehouseCellText(const StockMovement& movement, const QHash<QString, QString>& codes) {
    const std::optional<QString>& id =
        movement.toWarehouseId ? movement.toWarehouseId : movement.fromWarehouseId;
    if (!id)
        return text::noWarehouse;
    // Tests whether the id is present, not whether its code has text: a listed warehouse with an
    // empty code shows an empty cell, not "Unknown".
    const auto code = codes.constFind(*id);
    return code == codes.cend() ? text::unknownWarehouse : *code;
}

QList<StickyTableColumn<StockMovement>>
adjustmentColumns(const QList<Product>& products, const QList<WarehouseLocation>& warehouses,
                  const QColor& primary) {
    // Shared ownership, because the cell functions run after this function has returned. The
    // hashes live as long as a column that captured them.
    auto lookups = std::make_shared<Lookups>();
    lookups->products.reserve(products.size());
    // If an id occurs twice, the later entry replaces the earlier one; the same holds for the
    // warehouses below.
    for (const Product& product : products)
        lookups->products.insert(product.id, {product.name, product.sku});
    for (const WarehouseLocation& warehouse : warehouses)
        lookups->warehouseCodes.insert(warehouse.id, warehouse.code);

    const CellTextStyle bold = CellTextStyle::of(TextRole::BodyMedium).withWeight(600);
    const CellTextStyle sku =
        CellTextStyle::of(TextRole::BodySmall).withPixelSize(11).withColor(primary);
    QList<StickyTableColumn<StockMovement>> columns;
    columns << stocklevels::movementDateColumn();
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::productColumn, 260, 200, 0.3, [lookups, bold, sku](const StockMovement& m) {
            const auto found = lookups->products.constFind(m.productId);
            // A movement whose product is not in the list keeps its row, with a single line of
            // text and no SKU.
            if (found == lookups->products.cend())
                return TableCell::text(text::unknownProduct, bold);
            return TableCell::lines(found->name, bold, found->sku, sku);
        });
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::warehouseColumn, 140, 100, 0.15, [lookups, bold](const StockMovement& m) {
            return TableCell::text(warehouseCellText(m, lookups->warehouseCodes), bold);
        });
    columns << stocklevels::movementReferenceColumn(primary);
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::quantityColumn, 120, 90, 0.1, [bold](const StockMovement& m) {
            // Uses the same test as the sign in quantityCellText, so colour and sign cannot
            // disagree.
            const QColor colour = addsStock(m) ? StatusPalette::green() : StatusPalette::red();
            return TableCell::text(quantityCellText(m), bold.withColor(colour));
        });
    columns << stocklevels::stockTableColumn<StockMovement>(
        text::reasonColumn, 220, 150, 0.2,
        [](const StockMovement& m) { return TableCell(m.note); });
    return columns;
}

} // namespace kiv::stockadjustment
