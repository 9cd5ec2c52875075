// The purchase orders page's work on the UI thread for one user action, with 10,000 orders of
// five lines each: a search keystroke, a filter apply, a page change and a bulk action's
// selection (the header checkbox over a page and the orders the action would take), each
// followed by the repaint that puts it on screen; and the receive dialog of an order of 200
// lines, from the press to its first frame, and each later turn that adds lines; all after the
// warm-up the shell runs when idle. Prints the median and the worst of several runs in
// milliseconds, wall clock and CPU time.
#include "../../tests/features/catalog/HeldCatalogStates.h"
#include "../../tests/features/procurement/HeldProcurementStates.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/StickyResizableTable.h"
#include "features/procurement/presentation/orders/PurchaseOrdersScreen.h"
#include "features/procurement/presentation/orders/ReceiveStockDialog.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace kiv;

namespace {

// Every figure taken through measure() uses this count, and the printed heading names it. The
// later turns of the receive dialog do not: their count is however many turns the dialog needs.
constexpr int runs = 15;

// Order i gets entry i % 7, so the list's order decides how many orders hold each status. With
// 10,000 orders the first four entries get 1,429 each and the last three 1,428.
const QStringList statuses{"Draft",    "Pending Approval", "Approved", "Sent", "Partially Received",
                           "Received", "Cancelled"};

// Builds the same data at every start, since each field follows from the index alone. The ids tie
// in with the rest of the file: products p-0 up to productCount come from productsOf, warehouses
// wh-0 to wh-3 from main. productCount must be above zero, as it is a divisor.
ProcurementState ordersOf(int count, int productCount) {
    ProcurementState state;
    for (int s = 0; s < 40; ++s)
        state.suppliers.append(Supplier{.id = QStringLiteral("sup-%1").arg(s),
                                        .name = QStringLiteral("Supplier %1 Trading").arg(s)});
    state.purchaseOrders.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The short cycles give each field a different spread. Delivery dates run from 1 January
        // to 31 December 2026 (i % 365 is 0 to 364) and start again. Since 40 is a multiple of 4,
        // a supplier keeps to one warehouse: sup-6 appears with wh-2 alone.
        PurchaseOrder order{
            .id = QStringLiteral("po-id-%1").arg(i),
            .orderNumber = QStringLiteral("PO-2026-%1").arg(i, 5, 10, QLatin1Char('0')),
            .supplierId = QStringLiteral("sup-%1").arg(i % 40),
            .status = statuses[i % statuses.size()],
            .expectedDelivery = QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(0, 0), Qt::UTC),
            .currencyCode = QStringLiteral("USD"),
            .warehouseId = QStringLiteral("wh-%1").arg(i % 4)};
        // Consecutive orders take consecutive products: with 2,000 products, order 399 has p-1995
        // to p-1999 and order 400 starts again at p-0. Quantities 10 to 14 at costs 2.5 to 6.5
        // make every order come to 280.
        for (int l = 0; l < 5; ++l)
            order.items.append(PurchaseOrderItem{
                .id = QStringLiteral("line-%1-%2").arg(QString::number(i), QString::number(l)),
                .productId = QStringLiteral("p-%1").arg((i * 5 + l) % productCount),
                .quantity = 10.0 + l,
                .unitCost = 2.5 + l,
                .receivedQuantity = 0});
        state.purchaseOrders.append(std::move(order));
    }
    return state;
}

// Product 15 is "Cable Notebook 15": word 15 % 12 = 3, then word 15 / 7 = 2. Both texts the search
// keystroke types, "ca" and "cab", occur in the word Cable.
CatalogState productsOf(int count) {
    CatalogState state;
    const QStringList words = {"Wireless", "Charger", "Notebook", "Cable", "Lamp", "Desk",
                               "Mouse",    "Paper",   "Stapler",  "Bag",   "Pen",  "Hub"};
    for (int i = 0; i < count; ++i)
        state.products.append(Product{.id = QStringLiteral("p-%1").arg(i),
                                      .name = words[i % words.size()] + QLatin1Char(' ') +
                                              words[(i / 7) % words.size()] +
                                              QStringLiteral(" %1").arg(i)});
    return state;
}

using Figure = bench::ActionSpread;

// The action is called again and again with nothing reset in between, so each one below has to
// leave the page ready for its own next run.
Figure measure(const std::function<void()>& action) {
    return bench::actionSpreadMs(action, runs);
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 10000);
    // 10,000 orders of five lines over 2,000 products put each product on 25 lines. ordersOf and
    // productsOf must get the same number, or some lines would name products that are not in the
    // catalog.
    const int productCount = 2000;

    // Declared before the window so that it is destroyed after it: the page is a child of the
    // window and works over this container.
    state::ProviderContainer container;
    testing::holdCatalogStates(container);
    testing::holdProcurementStates(container);
    testing::holdCatalog(container, productsOf(productCount));
    testing::holdProcurement(container, ordersOf(count, productCount));
    InventoryState inventory;
    WarehouseState warehouse;
    // Four warehouses, to match the i % 4 in ordersOf. Each has 30 bins on three aisles of ten
    // racks: bin 27 is aisle 2, rack 7.
    for (int w = 0; w < 4; ++w) {
        const QString id = QStringLiteral("wh-%1").arg(w);
        inventory.warehouses.append(
            WarehouseLocation{.id = id, .name = QStringLiteral("Warehouse %1").arg(w)});
        for (int b = 0; b < 30; ++b)
            warehouse.bins.append(BinLocation{.id = QStringLiteral("bin-%1-%2").arg(w).arg(b),
                                              .warehouseId = id,
                                              .zone = "A",
                                              .aisle = QString::number(b / 10),
                                              .rack = QString::number(b % 10),
                                              .code = QStringLiteral("A-%1").arg(b)});
    }
    warehouse.warehouses = inventory.warehouses;
    testing::holdInventory(container, inventory);
    testing::holdWarehouse(container, warehouse);

    QWidget window;
    window.resize(1440, 900);
    // The window owns the page. No layout sizes it, so it is given the window's size by hand, and
    // as it exists before show() it appears together with the window.
    auto* page = new PurchaseOrdersScreen(container, false, &window);
    page->resize(window.size());
    window.show();
    QCoreApplication::processEvents();
    const Figure warmUp = bench::shellIdleWarmUp();

    // repaint() paints before it returns. update() would only post the painting to a later turn of
    // the event loop, outside the time measured.
    const auto onScreen = [&](const std::function<void()>& change) {
        return measure([&] {
            change();
            page->repaint();
        });
    };
    // Flipped at the start of each run, so that neighbouring runs ask for different things and
    // each has a change to work on. The actions below share it.
    bool toggle = false;
    const Figure keystroke = onScreen([&] {
        toggle = !toggle;
        page->setSearchText(toggle ? QStringLiteral("cab") : QStringLiteral("ca"));
    });
    // The filter is to be measured over all orders, not over those the last search text left.
    page->setSearchText(QString());
    const Figure filter = onScreen([&] {
        toggle = !toggle;
        PurchaseOrderFilters filters;
        filters.statuses = toggle ? QSet<QString>{"Sent", "Received"} : QSet<QString>{"Draft"};
        // Days 0 to 272 of the 365 delivery days fall on or before this date, about three quarters
        // of the orders, so the date narrows the result beside the status.
        filters.expectedTo = QDate(2026, 9, 30);
        page->applyFilters(filters);
    });
    page->applyFilters({});
    int pageIndex = 0;
    // Increased before use, so the first run goes to page 1 and not to page 0. The selection below
    // carries on with the same index.
    const Figure pageChange = onScreen([&] { page->list()->setPage(++pageIndex % 100); });
    // Each run also moves to another page, so this figure contains a page change; what it has
    // beyond the figure above is the cost of the selection.
    const Figure selection = onScreen([&] {
        toggle = !toggle;
        page->list()->setPage(++pageIndex % 100);
        page->list()->setPageSelected(toggle);
    });

    // What a bulk action takes: every order selected, a filter hiding some of them.
    const QList<PurchaseOrder>& allOrders = container.read(procurementProvider).purchaseOrders;
    QSet<QString> everyId;
    for (const PurchaseOrder& order : allOrders)
        everyId.insert(order.id);
    // Made once outside the measured action, so the figure below covers matching and picking the
    // selected orders but not the building of these texts.
    const QStringList searchTexts =
        purchaseOrderSearchTexts(allOrders, container.read(procurementProvider).suppliers,
                                 container.read(catalogProvider).products);
    qsizetype taken = 0;
    // Goes to measure() directly because nothing is drawn here. Of 10,000 orders 2,858 are Draft
    // or Sent, 1,429 of each, which is the number to expect in taken.
    const Figure bulkTargets = measure([&] {
        const QList<int> matching = matchingPurchaseOrders(
            allOrders, searchTexts, PurchaseOrderQuery{.filters = {.statuses = {"Draft", "Sent"}}});
        taken = selectedMatchingIds(allOrders, matching, everyId).size();
    });

    // Borrows the supplier, dates and warehouse of a generated order. Order 0 is a Draft with five
    // lines, hence the new status and the cleared items.
    ProcurementState state = ordersOf(1, productCount);
    PurchaseOrder& large = state.purchaseOrders.first();
    large.status = QStringLiteral("Sent");
    large.items.clear();
    for (int l = 0; l < 200; ++l)
        large.items.append(PurchaseOrderItem{.id = QStringLiteral("big-%1").arg(l),
                                             .productId = QStringLiteral("p-%1").arg(l),
                                             .quantity = 12,
                                             .receivedQuantity = l % 3 ? 2.5 : 0});
    ReceiveStockDialog::Inputs inputs{
        .order = large, .warehouses = inventory.warehouses, .bins = warehouse.bins};
    for (const Product& product : container.read(catalogProvider).products)
        inputs.productNames.insert(product.id, product.name);
    std::vector<double> laterTurns;
    std::vector<double> laterTurnsCpu;
    // Nothing in the action runs the event loop, so it stops at the first frame. Closing the
    // dialog with finish(false) is part of the time.
    const Figure dialogOpen = measure([&] {
        auto* dialog = new ReceiveStockDialog(&window, inputs, {});
        dialog->open();
        window.repaint();
        dialog->finish(false);
    });
    // processEvents() does not reliably deliver deferred deletions, so they are sent by name here.
    // Dialogs of the runs above that wait for deletion are gone before the next one is timed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        // The later turns, each timed on its own.
        auto* dialog = new ReceiveStockDialog(&window, inputs, {});
        dialog->open();
        window.repaint();
        // The limit has to equal the number of lines given to the order above, as it alone ends
        // the loop.
        while (dialog->builtLineCount() < 200) {
            QElapsedTimer timer;
            timer.start();
            // Read after the wall clock starts and again before it is read, so the CPU interval
            // lies inside the wall clock one.
            const double cpuStart = bench::threadCpuMillis();
            // One pass of the event loop, as the window gets between two inputs: its posted
            // events once (a turn of lines is one), then the repaint.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            window.repaint();
            laterTurnsCpu.push_back(bench::threadCpuMillis() - cpuStart);
            laterTurns.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        dialog->finish(false);
    }
    // Taken before the vector is moved from in the next statement; afterwards its size would say
    // nothing.
    const std::size_t laterTurnCount = laterTurns.size();
    const Figure laterTurn = bench::spreadOf(std::move(laterTurns), std::move(laterTurnsCpu));

    std::printf("purchase orders page, %d orders of 5 lines, %d products (%d runs; ms of UI-thread "
                "work including the repaint: median and worst wall clock, median and worst CPU)\n",
                count, productCount, runs);
    bench::printSpreadHeader();
    const auto print = bench::printSpreadRow;
    print("shell's idle warm-up, a step", warmUp);
    print("search keystroke", keystroke);
    print("filter apply", filter);
    print("page change", pageChange);
    print("bulk selection (page)", selection);
    print("bulk targets, all selected", bulkTargets);
    std::printf("  %-30s %8lld orders\n", "  taken of them", (long long)taken);
    print("receive dialog, 200 lines", dialogOpen);
    print("  later turn of lines", laterTurn);
    std::printf("  %-30s %8zu turns (first: the first of the process)\n", "    turns",
                laterTurnCount);
    bench::printPageFooter();
    return 0;
}
