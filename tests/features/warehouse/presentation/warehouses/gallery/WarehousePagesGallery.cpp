// The warehouse list and the warehouse editor over held states, to look at: long and missing
// texts, every status, a warehouse without bins. --editor shows the editor of the first
// warehouse, --empty the list without warehouses, --size WxH the window size. With
// --screenshot <file.png> it renders the light and the dark look side by side and exits.
#include "../../../../../core/widgets/gallery/GalleryScreenshot.h"

#include "core/theme/AppTheme.h"
#include "core/theme/ThemeController.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/warehouses/WarehouseListScreen.h"
#include "features/warehouse/presentation/warehouses/WarehouseMasterScreen.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace kiv;

namespace {

// A notifier whose state is set from outside through hold(), so that the pages show exactly the
// given warehouses.
class GalleryWarehouses : public WarehouseNotifier {
public:
    using WarehouseNotifier::WarehouseNotifier;
    // Left empty so that the base class's own work on being attached does not run and cannot
    // replace the held state.
    void onAttached() override {}
    void hold(WarehouseState state) { setState(std::move(state)); }
};

// The same for the stock, which the pages read from a second provider.
class GalleryStock : public InventoryNotifier {
public:
    using InventoryNotifier::InventoryNotifier;
    void onAttached() override {}
    void hold(InventoryState state) { setState(std::move(state)); }
};

// Builds warehouses w-0 to w-8, whose index selects the special cases: w-1 has the long texts, w-2
// no code and w-3 no bins.
WarehouseState galleryWarehouses(bool empty) {
    WarehouseState state;
    if (empty)
        return state;
    // The letter case varies, and the index wraps round after five, so w-5 is active again and w-6
    // in Maintenance.
    const QStringList statuses{"active", "Maintenance", "inactive", "active", "Active"};
    for (int i = 0; i < 9; ++i) {
        WarehouseLocation w;
        w.id = QStringLiteral("w-%1").arg(i);
        w.name = i == 1 ? QStringLiteral("Greater Harbour Regional Distribution and Returns "
                                         "Consolidation Centre, North Quay Building B")
                        : QStringLiteral("Central Distribution Center %1").arg(i);
        w.code = i == 2 ? QString() : QStringLiteral("CDC-%1").arg(i);
        w.address = i == 1 ? QString(400, QLatin1Char('a')).prepend("Unit 4, ")
                           : QStringLiteral("%1 Harbour Road, Boston").arg(12 + i);
        w.status = statuses[i % statuses.size()];
        w.receivingDockCount = i % 4;
        w.dispatchDockCount = i % 3;
        w.capacityUnits = 12000.4;
        // Odd warehouses get a longitude alone, an incomplete position. That includes w-1, the one
        // --editor opens.
        if (i % 2 == 0)
            w.latitude = 42.3601;
        w.longitude = -71.0589;
        state.warehouses.append(w);
        // Each warehouse but w-3 gets 3 + i bins, from three for w-0 to eleven for w-8. An id is
        // the warehouse's id followed by the bin's number, so the first bin of w-1 is w-10.
        for (int b = 0; i != 3 && b < 3 + i; ++b)
            state.bins.append(BinLocation{.id = w.id + QString::number(b), .warehouseId = w.id});
    }
    return state;
}

// Makes one stock level for each bin and reuses the bin's id for variant, product and location,
// which keeps the levels distinct. A warehouse without bins therefore has no stock either.
InventoryState galleryStock(const WarehouseState& warehouses) {
    InventoryState state;
    for (const BinLocation& bin : warehouses.bins)
        state.stockLevels.append(StockLevel{.productVariantId = bin.id,
                                            .stockLocationId = bin.id,
                                            .productId = bin.id,
                                            .warehouseId = bin.warehouseId,
                                            .binLocation = {}});
    return state;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ensureInterFont();
    ThemeController theme(&app);
    theme.apply(ThemeMode::Light);
    const QStringList args = app.arguments();
    // Gives the argument after the flag, or an empty text when the flag is absent or comes last.
    const auto value = [&](const char* flag) {
        const auto at = args.indexOf(QString::fromLatin1(flag));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    // 800x600 splits into two parts. Without --size the empty text gives a single part, and the
    // default of 1440 by 900 applies.
    const QStringList size = value("--size").split(QLatin1Char('x'));

    // Declared before the window, so that it is destroyed after the pages that refer to it.
    state::ProviderContainer container;
    // Both overrides must be set before a notifier is first asked for: the static casts below are
    // valid only if the container built the gallery classes.
    container.overrideWith(warehouseProvider, [](state::Ref& ref) {
        return std::unique_ptr<WarehouseNotifier>(new GalleryWarehouses(ref));
    });
    container.overrideWith(inventoryProvider, [](state::Ref& ref) {
        return std::unique_ptr<InventoryNotifier>(new GalleryStock(ref));
    });
    const WarehouseState held = galleryWarehouses(args.contains(QStringLiteral("--empty")));
    static_cast<GalleryWarehouses&>(warehouseProvider.notifier(container)).hold(held);
    static_cast<GalleryStock&>(inventoryProvider.notifier(container)).hold(galleryStock(held));

    QWidget window;
    window.resize(size.size() == 2 ? size[0].toInt() : 1440,
                  size.size() == 2 ? size[1].toInt() : 900);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    if (args.contains(QStringLiteral("--editor")))
        column->addWidget(new WarehouseMasterScreen(container, QStringLiteral("w-1"), &window));
    else
        column->addWidget(new WarehouseListScreen(container, &window));
    window.show();
    return runGallery(app, theme, window, value("--screenshot"));
}
