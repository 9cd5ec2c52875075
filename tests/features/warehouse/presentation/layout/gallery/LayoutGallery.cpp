// The layout map over held states, to look at: a floor of racks with long codes and product
// names; --count N bins, --empty none, --select a bin selected, --picking the picking mode,
// --zoom-out N zoom steps out, --size WxH the window size. With --screenshot <file.png> it renders
// the light and the dark look side by side and exits.
#include "../../../../../core/widgets/gallery/GalleryScreenshot.h"
#include "../../../../catalog/HeldCatalogStates.h"
#include "../../../HeldWarehouseState.h"

#include "core/theme/AppTheme.h"
#include "core/theme/ThemeController.h"
#include "features/warehouse/presentation/layout/LayoutMapView.h"
#include "features/warehouse/presentation/layout/WarehouseLayoutScreen.h"

#include <QApplication>

using namespace kiv;

namespace {

// Bins are dealt down columns of 14 racks, and 12 columns make 168 places. Bin 30 falls in column
// 2, row 2, so it gets zone E, aisle 12, rack 3, the code E12-3-L and the map place 520, 310. From
// bin 168 on the columns start again: bin 168 repeats the code of bin 0 under its own id and keeps
// the map position 0, 0.
WarehouseState galleryFloor(int count) {
    WarehouseState state;
    state.warehouses = {{.id = "wh-1",
                         .name = QStringLiteral("Central Distribution Center and Regional "
                                                "Cross-Dock for the Greater Harbour District"),
                         .code = "CDC"},
                        {.id = "wh-2", .name = "Returns Hub", .code = "CRH"}};
    for (int i = 0; i < count; ++i) {
        const int column = i / 14 % 12;
        const int row = i % 14;
        const bool placed = i < 168;
        // The remainders mix the special cases over the floor: bin 5 has no capacity, bin 14 holds
        // 529 of 500, bin 4 has no pick sequence, and every fifth bin from 0 lacks a QR code. Two
        // columns share an aisle 200 apart, aisles lie 500 apart, and rows from 5 on skip one step
        // of 125, which leaves a gap between 560 and 810.
        state.bins.append(BinLocation{
            .id = QStringLiteral("bin-%1").arg(i),
            .warehouseId = "wh-1",
            .zone = QString(QChar(u'D' + column / 2)),
            .aisle = QString::number(11 + column / 2),
            .rack = QString::number(row + 1),
            .code = i == 3 ? QStringLiteral("OVERFLOW-MEZZANINE-RACK-0042-LEFT")
                           : QStringLiteral("%1%2-%3-%4")
                                 .arg(QChar(u'D' + column / 2))
                                 .arg(11 + column / 2)
                                 .arg(row + 1)
                                 .arg(column % 2 ? QStringLiteral("R") : QStringLiteral("L")),
            .itemCount = double((i * 37 + 11) % 540),
            .maxCapacity = i % 29 == 5 ? 0.0 : 500,
            .kind = i % 4 == 1 ? QStringLiteral("pick_face") : QStringLiteral("storage"),
            .status = i % 23 == 7 ? QStringLiteral("blocked") : QStringLiteral("active"),
            .pickSequence = i % 17 == 4 ? 0 : i + 1,
            .qrCode = i % 5 == 0 ? QString() : QStringLiteral("QR-BIN-%1").arg(i),
            .mapX = placed ? 20.0 + column / 2 * 500 + column % 2 * 200 : 0,
            .mapY = placed ? 60.0 + (row < 5 ? row : row + 1) * 125 : 0});
    }
    return state;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ensureInterFont();
    ThemeController theme(&app);
    theme.apply(ThemeMode::Light);

    const QStringList args = app.arguments();
    // Gives the argument after the first occurrence of the flag, or an empty string when the flag
    // is missing or stands last. The next argument is taken as it is, even if it is itself a flag.
    const auto value = [&](const char* flag) {
        const auto at = args.indexOf(QString::fromLatin1(flag));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    QSize size(1440, 900);
    // The size changes only when the text splits into exactly two parts at the letter x, as
    // 1200x800 does; otherwise the window stays 1440 by 900.
    if (const QStringList parts = value("--size").split(QLatin1Char('x')); parts.size() == 2)
        size = QSize(parts[0].toInt(), parts[1].toInt());
    // The default of 200 leaves bins 168 to 199 without a place on the map. A count that is no
    // number reads as 0.
    const int count = value("--count").isEmpty() ? 200 : value("--count").toInt();

    state::ProviderContainer container;
    testing::holdCatalogStates(container);
    CatalogState catalog;
    InventoryState stock;
    for (int p = 0; p < 40; ++p)
        catalog.products.append(Product{
            .id = QStringLiteral("p-%1").arg(p),
            .name = p == 0 ? QStringLiteral("Heavy-Duty Industrial Shelving Unit with Adjustable "
                                            "Galvanised Steel Shelves")
                           : QStringLiteral("Product %1").arg(p),
            .sku = QStringLiteral("SKU-%1-LONG-REFERENCE").arg(p)});
    // Only even bins get stock, with one to seven products each: bin-12 has 12 % 7 + 1 = 6 levels,
    // p-12 to p-17. Product numbers wrap at 40, so bin-38 holds p-38, p-39, p-0 and p-1.
    for (int i = 0; i < count; i += 2)
        for (int k = 0; k <= i % 7; ++k)
            stock.stockLevels.append(
                StockLevel{.stockLocationId = QStringLiteral("bin-%1").arg(i),
                           .productId = QStringLiteral("p-%1").arg((i + k) % 40),
                           .warehouseId = "wh-1"});
    // The warehouse first: the held stock reads the warehouse state.
    testing::holdWarehouse(container).hold(
        args.contains(QStringLiteral("--empty")) ? WarehouseState{} : galleryFloor(count));
    testing::holdCatalog(container, catalog);
    testing::holdInventory(container, stock);

    // Declared after the container, so the window and the screen in it are destroyed before the
    // container the screen was given.
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(size);
    auto* page = new WarehouseLayoutScreen(container, &window);
    page->resize(size);
    window.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < value("--zoom-out").toInt(); ++i)
        page->zoomOut();
    if (args.contains(QStringLiteral("--picking")))
        page->setMode(layoutmap::LayoutMode::Picking);
    // Sends the map's own tap signal instead of a mouse press, so no pixel position is needed. A
    // floor without bin-0, as with --count 0, has nothing to tap.
    if (args.contains(QStringLiteral("--select")) && page->slotOf("bin-0") >= 0)
        Q_EMIT page->map()->tileTapped(page->slotOf("bin-0"));
    return runGallery(app, theme, window, value("--screenshot"));
}
