// The products page's work on the UI thread for one user action, with 10,000 products and
// 30,000 stock levels in the states: a search keystroke, a sort change, a filter apply and a
// page change, each followed by what puts it on screen: the event loop's layouts, paints and
// deletions, and apart from that a repaint of the whole page. Prints milliseconds per
// action (median and worst of several runs) and the peak memory.
#include "../../tests/features/catalog/HeldCatalogStates.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/catalog/presentation/products/ProductsScreen.h"
#include "features/inventory/data/InventoryNotifier.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kiv;

namespace {

// Fills catalog and inventory states with generated products and stock levels, shows a
// ProductsScreen on them and times four user actions. The states go into the container before the
// page is built, so making the data is not timed. One measure routine runs the actions twice,
// first with the event loop's posted work and then with a full repaint, and puts the page back at
// the end so that both passes start alike. Product ids tie the two states together and must be
// spelled the same in both builders.
CatalogState catalogOf(int count) {
    CatalogState state;
    const QStringList words = {"Wireless", "Charger", "Notebook", "Cable", "Lamp", "Desk",
                               "Mouse",    "Paper",   "Stapler",  "Bag",   "Pen",  "Hub"};
    for (int i = 0; i < 8; ++i)
        state.categories.append({.id = QStringLiteral("cat-%1").arg(i),
                                 .name = QStringLiteral("Category %1").arg(i),
                                 .isActive = true});
    for (int i = 0; i < count; ++i) {
        Product p;
        p.id = QStringLiteral("p-%1").arg(i);
        // The second word changes every seven products, which mixes the pairs: product 100 is
        // "Lamp Notebook 100" (100 % 12 = 4, 100 / 7 % 12 = 2).
        p.name = words[i % words.size()] + QLatin1Char(' ') + words[(i / 7) % words.size()] +
                 QStringLiteral(" %1").arg(i);
        p.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
        p.barcode = QStringLiteral("2100%1").arg(i, 9, 10, QLatin1Char('0'));
        p.primaryCategoryId = QStringLiteral("cat-%1").arg(i % 8);
        p.categoryIds = {p.primaryCategoryId};
        p.price = 5 + i % 300;
        p.cost = 2 + i % 150;
        p.lowThreshold = 10;
        p.criticalThreshold = 3;
        // One hour apart, so no two products share a creation time. The cast keeps the product
        // from overflowing an int, which would happen from i = 596,524.
        p.createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(qint64(i) * 3600);
        state.products.append(p);
    }
    return state;
}

// Goes over the product ids three times: with 10,000 products, p-5 gets the levels of i = 5,
// 10,005 and 20,005, with 35 pieces each. Quantities run from 0 to 39 and so fall on both sides of
// the thresholds 3 and 10 set in catalogOf.
InventoryState stockOf(int products) {
    InventoryState state;
    for (int i = 0; i < products * 3; ++i) {
        StockLevel level;
        level.productId = QStringLiteral("p-%1").arg(i % products);
        level.warehouseId = QStringLiteral("wh-%1").arg(i % 4);
        level.quantity = (i * 7) % 40;
        state.stockLevels.append(level);
    }
    return state;
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 10000);

    state::ProviderContainer container;
    testing::holdCatalogStates(container);
    testing::holdCatalog(container, catalogOf(count));
    testing::holdInventory(container, stockOf(count));

    // Declared after the container, so the window and the page it owns are destroyed while the
    // container still exists.
    QWidget window;
    window.resize(1440, 900);
    auto* page = new ProductsScreen(container, &window);
    page->resize(window.size());
    window.show();
    // The first layout and paint are done here, so that they do not fall into the first timed
    // keystroke.
    QCoreApplication::processEvents();
    bench::deliverPostedWork();

    const auto measure = [&](const auto& onScreen) {
        // Flipped before each use and shared by three actions, so no run sets the same value as
        // the run before it. After nine keystrokes it is true, so the sort starts with
        // StockHighLow and also ends there.
        bool toggle = false;
        const bench::ActionSpread keystroke = onScreen([&] {
            toggle = !toggle;
            page->setQuery(toggle ? QStringLiteral("ca") : QStringLiteral("c"));
        });
        // Untimed; otherwise the sort would be timed on the list narrowed by the last query.
        page->setQuery(QString());
        const bench::ActionSpread sort = onScreen([&] {
            toggle = !toggle;
            page->setSortMode(toggle ? ProductSortMode::NameAZ : ProductSortMode::StockHighLow);
        });
        const bench::ActionSpread filter = onScreen([&] {
            toggle = !toggle;
            ProductCatalogFilters filters;
            filters.stockStatus =
                toggle ? ProductStockFilter::LowStock : ProductStockFilter::InStock;
            page->applyFilters(filters);
        });
        page->clearFilters();
        int pageIndex = 0;
        // Incremented before the modulo, so the nine runs go to pages 1 to 9 and the first one
        // really leaves page 0.
        const bench::ActionSpread pageChange = onScreen([&] { page->setPage(++pageIndex % 50); });
        // Undoes what the runs left behind and delivers the pending work, so that it does not
        // count in the next pass.
        page->setPage(0);
        page->setSortMode(ProductSortMode::RecentlyAdded);
        bench::deliverPostedWork();
        bench::printListPageFigures(keystroke, sort, filter, pageChange);
    };

    std::printf("products page, %d products, %d stock levels (median and worst of 9, ms of "
                "UI-thread work: wall clock, CPU time)\n",
                count, count * 3);
    std::printf(" each action as the event loop delivers it (its layouts, paints and deletions)\n");
    measure(bench::deliveredSpreadMs);
    std::printf(" each action with the whole page repainted\n");
    // repaintedSpreadMs also needs the page, so this wrapper gives it the one-argument form that
    // measure calls.
    measure([&](const std::function<void()>& action) {
        return bench::repaintedSpreadMs(page, action);
    });
    // The peak is not reset in this program, so it includes building the states.
    std::printf("  peak memory        %8.1f MiB\n", double(bench::peakResidentKiB()) / 1024.0);
    bench::printReferenceWorkload();
    return 0;
}
