// The procurement overview's work on the UI thread with N purchase orders of three lines and
// N products, after the warm-up the shell runs when idle: the first visit (the page built while
// the lists load, left to idle after its first frame, then the lists arriving, and the longest
// turn of the event loop after the frame that shows them), the page built
// with the lists at hand, a loading flag replaced, the orders loaded again with one of them
// changed, a card opened (its items laid out), the catalog replaced, a screen scrolled and the
// orders narrowed to every other one. Prints the median, the worst and the first (in the
// process) of the runs in milliseconds, wall clock and CPU time, the idle's longest turn of the
// event loop, and what the build and a reload cost per order, which should not grow with N.
#include "../../tests/features/catalog/HeldCatalogStates.h"
#include "../../tests/features/procurement/HeldProcurementStates.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/widgets/ExpandableCard.h"
#include "core/widgets/VirtualCardList.h"
#include "features/procurement/presentation/overview/ProcurementOverviewTexts.h"
#include "features/procurement/presentation/overview/ProcurementScreen.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <vector>

using namespace kiv;

namespace {

constexpr int runs = 9;

const QStringList benchStatuses{"Draft", "Sent", "Received", "Cancelled", "Sent", "Approved"};

ProcurementState benchOrders(int count, int productCount) {
    ProcurementState state;
    for (int s = 0; s < 200; ++s)
        state.suppliers.append(Supplier{.id = QStringLiteral("sup-%1").arg(s),
                                        .name = QStringLiteral("Supplier %1 Trading").arg(s),
                                        .address = QStringLiteral("%1 Harbour Road").arg(s)});
    state.purchaseOrders.reserve(count);
    for (int i = 0; i < count; ++i) {
        PurchaseOrder order{
            .id = QStringLiteral("po-id-%1").arg(i),
            .orderNumber = QStringLiteral("PO-2026-%1").arg(i, 5, 10, QLatin1Char('0')),
            .supplierId = QStringLiteral("sup-%1").arg(i % 200),
            .status = benchStatuses[i % benchStatuses.size()],
            .expectedDelivery = QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(0, 0)),
            .currencyCode = QStringLiteral("USD")};
        for (int l = 0; l < 3; ++l)
            order.items.append(PurchaseOrderItem{
                .id = QStringLiteral("line-%1-%2").arg(QString::number(i), QString::number(l)),
                .productId = QStringLiteral("p-%1").arg((i * 3 + l) % productCount),
                .quantity = 10.0 + l,
                .unitCost = 2.5 + l});
        state.purchaseOrders.append(std::move(order));
    }
    return state;
}

CatalogState benchProducts(int count) {
    CatalogState state;
    state.products.reserve(count);
    for (int i = 0; i < count; ++i)
        state.products.append(Product{.id = QStringLiteral("p-%1").arg(i),
                                      .name = QStringLiteral("Catalog product %1").arg(i)});
    return state;
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 10000);

    state::ProviderContainer container;
    testing::holdCatalogStates(container);
    testing::holdProcurementStates(container);
    testing::holdCatalog(container, benchProducts(count));
    testing::holdProcurement(container, benchOrders(count, count));

    QWidget window;
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    const bench::ActionSpread warmUp = bench::shellIdleWarmUp();

    // The first visit: the page is built while the lists load and idles after its first frame,
    // then they arrive. Each run builds the page anew.
    const ProcurementState loaded = container.read(procurementProvider);
    bench::FirstVisits visits;
    ProcurementScreen* visited = nullptr;
    // What the lists' arrival leaves to the turns after its frame (the cards around the view).
    bench::TurnsAfter afterArrival;
    // Each run's lists are lists of their own, as a load answers with: nothing made for the
    // lists of a run before is found again.
    ProcurementState arriving;
    const bench::ActionSpread arrive = bench::stepSpreadMs(
        [&](int) {
            testing::holdProcurement(container, std::move(arriving));
            bench::deliverFrame(window);
        },
        runs,
        [&](int) {
            arriving = loaded;
            arriving.purchaseOrders.detach();
            arriving.suppliers.detach();
            if (visited)
                afterArrival.idle();
            delete visited;
            testing::holdProcurement(container, ProcurementState{.isLoadingSuppliers = true,
                                                                 .isLoadingPurchaseOrders = true});
            visited =
                visits.visit(window, [&] { return new ProcurementScreen(container, &window); });
        });
    afterArrival.idle();
    delete visited;
    QCoreApplication::processEvents();

    // Each run builds the page anew; the one before goes before the timing starts.
    ProcurementScreen* page = nullptr;
    const bench::ActionSpread build = bench::stepSpreadMs(
        [&](int) {
            page = new ProcurementScreen(container, &window);
            page->resize(window.size());
            page->show();
            bench::deliverFrame(window);
        },
        runs,
        [&](int) {
            delete page;
            page = nullptr;
            QCoreApplication::processEvents();
        });
    // The page left to idle after its first frame, as it is before anyone can act on it: its
    // warm-up steps run then, not in the actions below.
    bench::idleAfterFirstFrame();

    bool loading = false;
    const bench::ActionSpread flag = bench::actionSpreadMs(
        [&] {
            loading = !loading;
            testing::holdProcurement(
                container,
                container.read(procurementProvider).copyWith({.isLoadingPurchaseOrders = loading}));
            bench::deliverPostedWork();
        },
        runs);

    // The orders loaded again, one of them changed: a new list, equal but for that order.
    int reloads = 0;
    ProcurementState pending;
    const bench::ActionSpread reload = bench::stepSpreadMs(
        [&](int) {
            testing::holdProcurement(container, std::move(pending));
            bench::deliverFrame(window);
        },
        runs,
        [&](int run) {
            ProcurementState next = container.read(procurementProvider);
            QList<PurchaseOrder> orders;
            orders.reserve(next.purchaseOrders.size());
            for (const PurchaseOrder& order : std::as_const(next.purchaseOrders))
                orders.append(order);
            orders[(run * 997) % orders.size()].status =
                ++reloads % 2 ? QStringLiteral("Received") : QStringLiteral("Sent");
            next.purchaseOrders = orders;
            pending = std::move(next);
        });

    QList<ExpandableCard*> cards =
        page->findChildren<ExpandableCard*>(procurement_overview::orderCard);
    int opened = 0;
    const bench::ActionSpread open = bench::actionSpreadMs(
        [&] {
            ExpandableCard* card = cards.value(opened++ % 8);
            card->setExpanded(!card->isExpanded());
            bench::deliverFrame(window);
        },
        runs);

    int renamed = 0;
    CatalogState nextCatalog;
    const bench::ActionSpread catalog = bench::stepSpreadMs(
        [&](int) {
            testing::holdCatalog(container, std::move(nextCatalog));
            bench::deliverFrame(window);
        },
        runs,
        [&](int) {
            nextCatalog = container.read(catalogProvider);
            nextCatalog.products[0].name = QStringLiteral("Renamed product %1").arg(++renamed);
        });

    const bench::ActionSpread scroll = bench::screenScrollSpreadMs(
        page->findChild<VirtualCardList*>(procurement_overview::orderList)->verticalScrollBar(),
        window, runs);

    // The orders narrowed to every other one and back, as a filter would narrow them.
    const QList<PurchaseOrder> allOrders = container.read(procurementProvider).purchaseOrders;
    ProcurementState narrowedState;
    const bench::ActionSpread narrowed = bench::stepSpreadMs(
        [&](int) {
            testing::holdProcurement(container, std::move(narrowedState));
            bench::deliverFrame(window);
        },
        runs,
        [&](int run) {
            narrowedState = container.read(procurementProvider);
            QList<PurchaseOrder> orders;
            if (run % 2 == 0) {
                orders.reserve(allOrders.size() / 2 + 1);
                for (qsizetype i = 0; i < allOrders.size(); i += 2)
                    orders.append(allOrders[i]);
            } else {
                orders = allOrders;
                orders.detach();
            }
            narrowedState.purchaseOrders = orders;
        });

    std::printf("procurement overview, %d orders of 3 lines, %d products (%d runs; ms of UI-thread "
                "work including the repaint)\n",
                count, count, runs);
    bench::printSpreadHeader();
    const auto print = bench::printSpreadRow;
    print("shell's idle warm-up, a step", warmUp);
    print("page built while loading", visits.builds());
    bench::printIdleLine(visits);
    print("lists arrive, first visit", arrive);
    print("  its next turn, longest", afterArrival.spread());
    print("page built and painted", build);
    std::printf("  %-30s %8.2f us an order (median)\n", "  of it",
                build.median.wallMs * 1000.0 / count);
    print("loading flag replaced", flag);
    print("orders again, one changed", reload);
    std::printf("  %-30s %8.2f us an order (median)\n", "  of it",
                reload.median.wallMs * 1000.0 / count);
    print("card opened or closed", open);
    print("catalog replaced", catalog);
    print("scrolled a screen", scroll);
    print("every other order, or all", narrowed);
    std::printf("  %-30s %8.2f us an order (median)\n", "  of it",
                narrowed.median.wallMs * 1000.0 / count);
    bench::printPageFooter();
    return 0;
}
