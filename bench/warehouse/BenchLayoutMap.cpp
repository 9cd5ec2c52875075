// The warehouse layout map's work on the UI thread with 5,000 bins on one floor (a few hundred
// placed in racks, the rest in automatic slots, a third holding products), after the warm-up
// the shell runs once idle after its first frame: the first paint from building the page until
// the event loop has laid it out and put it on screen (then left idle, as it is before anyone
// acts), a zoom step, a pan step, a search keystroke and a drag step in edit mode, each followed
// by the repaint that puts it on screen, and closing the page. Prints the median, the worst and
// the first run in milliseconds, wall clock and CPU, and the memory the page holds beyond the
// bare window's.
#include "../../tests/features/catalog/HeldCatalogStates.h"
#include "../../tests/features/warehouse/HeldWarehouseState.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/widgets/BarcodeScannerField.h"
#include "features/warehouse/presentation/layout/LayoutMapTexts.h"
#include "features/warehouse/presentation/layout/LayoutMapView.h"
#include "features/warehouse/presentation/layout/WarehouseLayoutScreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <cstdio>

using namespace kiv;

namespace {

constexpr int runs = 15;

WarehouseState floorOf(int count) {
    WarehouseState state;
    state.warehouses = {{.id = "wh-1", .name = "Central Distribution Center", .code = "CDC"},
                        {.id = "wh-2", .name = "Returns Hub", .code = "CRH"}};
    state.bins.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Twelve columns of racks, fifteen bays deep; the rest waits in automatic slots.
        const bool placed = i < 180;
        state.bins.append(
            BinLocation{.id = QStringLiteral("bin-%1").arg(i),
                        .warehouseId = "wh-1",
                        .zone = QStringLiteral("Zone %1").arg(QChar(u'A' + i % 6)),
                        .aisle = QStringLiteral("%1").arg(i / 40 % 100, 2, 10, QLatin1Char('0')),
                        .rack = QString::number(i % 12),
                        .code = QStringLiteral("B-%1").arg(i, 5, 10, QLatin1Char('0')),
                        .itemCount = double(i * 13 % 560),
                        .maxCapacity = 500,
                        .kind = i % 3 ? QStringLiteral("storage") : QStringLiteral("pick_face"),
                        .pickSequence = i + 1,
                        .qrCode = QStringLiteral("QR-B-%1").arg(i),
                        .mapX = placed ? 20.0 + (i / 15) % 12 * 240 : 0.0,
                        .mapY = placed ? 40.0 + i % 15 * 125 : 0.0});
    }
    return state;
}

void holdStock(state::ProviderContainer& container, int count) {
    CatalogState catalog;
    InventoryState stock;
    const int products = 2000;
    catalog.products.reserve(products);
    for (int p = 0; p < products; ++p)
        catalog.products.append(
            Product{.id = QStringLiteral("p-%1").arg(p),
                    .name = QStringLiteral("Product number %1").arg(p),
                    .sku = QStringLiteral("SKU-%1").arg(p, 5, 10, QLatin1Char('0'))});
    for (int i = 0; i < count; i += 3)
        for (int k = 0; k < 3; ++k)
            stock.stockLevels.append(
                StockLevel{.stockLocationId = QStringLiteral("bin-%1").arg(i),
                           .productId = QStringLiteral("p-%1").arg((i + k * 7) % products),
                           .warehouseId = "wh-1",
                           .binLocation = QStringLiteral("B-%1").arg(i),
                           .quantity = 4});
    testing::holdCatalogStates(container);
    testing::holdCatalog(container, std::move(catalog));
    testing::holdInventory(container, std::move(stock));
}

void send(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

void key(QWidget* to, int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &release);
}

using Figure = bench::ActionSpread;

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 5000);

    QWidget window;
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    // The shell's window is idle after its first frame before anyone can open the map; the
    // client's pages add the map's own steps to its warm-up before the shell is made.
    WarehouseLayoutScreen::addShellWarmUp();
    const Figure warmUp = bench::shellIdleWarmUp();
    const long shellKiB = bench::residentKiB();

    state::ProviderContainer container;
    testing::holdWarehouse(container).hold(floorOf(count));
    holdStock(container, count);
    container.read(warehouseProvider);
    const long dataKiB = bench::residentKiB();

    // The first paint: the page built over the states, shown, laid out and painted by the event
    // loop, then left idle after its first frame. Closing the page is what leaving the map
    // costs, timed on its own.
    const auto make = [&] { return new WarehouseLayoutScreen(container, &window); };
    bench::FirstVisits visits;
    WarehouseLayoutScreen* page = nullptr;
    for (int visit = 0; visit < 5; ++visit) {
        delete page;
        page = visits.visit(window, make);
    }
    const Figure firstPaint = visits.builds();
    const auto close = [&](int) {
        delete page;
        page = nullptr;
    };
    const Figure closing = bench::stepSpreadMs(close, 5, [&](int) {
        if (!page)
            page = visits.visit(window, make);
    });
    page = visits.visit(window, make);
    const long pageKiB = bench::residentKiB();
    // Of the first paint, the page's building alone, in the window as the first paint builds it.
    WarehouseLayoutScreen* built = nullptr;
    const Figure building =
        bench::stepSpreadMs([&](int) { built = new WarehouseLayoutScreen(container, &window); }, 5,
                            [&](int) {
                                delete built;
                                built = nullptr;
                            });
    delete built;

    layoutmap::LayoutMapView* map = page->map();
    QWidget* viewport = map->viewport();
    const auto onScreen = [&](const std::function<void(int)>& change) {
        return bench::stepSpreadMs(
            [&](int run) {
                change(run);
                viewport->repaint();
            },
            runs);
    };
    const Figure zoom = onScreen([&](int run) { run % 2 ? page->zoomOut() : page->zoomIn(); });
    page->resetZoom();
    const Figure pan = onScreen([&](int run) {
        QScrollBar* bar = map->verticalScrollBar();
        bar->setValue(bar->value() + (run % 2 ? -40 : 40));
    });
    page->resetZoom();
    QLineEdit* search = page->findChild<BarcodeScannerField*>(layoutmap::searchField)->lineEdit();
    search->setFocus();
    // The first keystroke of a search: the bins' search texts were worked out when the page
    // was idle after its first frame.
    const Figure firstKeystroke = bench::stepSpreadMs(
        [&](int) {
            key(search, Qt::Key_B, QStringLiteral("b"));
            page->repaint();
        },
        1);
    key(search, Qt::Key_Minus, QStringLiteral("-"));
    const Figure keystroke = bench::stepSpreadMs(
        [&](int run) {
            if (run % 2)
                key(search, Qt::Key_Backspace, QString());
            else
                key(search, Qt::Key_1, QStringLiteral("1"));
            page->repaint();
        },
        runs);
    search->clear();
    page->repaint();

    page->setEditing(true);
    const QString dragged = QStringLiteral("bin-16");
    const QPointF grab = map->mapFromScene(*page->tilePosition(dragged) + QPointF(40, 40));
    send(viewport, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    const Figure drag = onScreen([&](int run) {
        send(viewport, QEvent::MouseMove, grab + QPointF(12.0 * (run + 1), 7.0 * (run + 1)),
             Qt::LeftButton);
    });
    map->cancelDrag();

    std::printf("warehouse layout map, %d bins on one floor (%d runs, first paint 5 visits, "
                "first search keystroke 1; ms of UI-thread work including the repaint: median, "
                "worst and first wall clock, the same of CPU)\n",
                count, runs);
    bench::printSpreadHeader();
    bench::printSpreadRow("shell's idle warm-up, a step", warmUp);
    bench::printSpreadRow("first paint", firstPaint);
    bench::printIdleLine(visits);
    bench::printSpreadRow("  of it, the page built", building);
    bench::printSpreadRow("page closed", closing);
    bench::printSpreadRow("zoom step", zoom);
    bench::printSpreadRow("pan step", pan);
    bench::printSpreadRow("first search keystroke", firstKeystroke);
    bench::printSpreadRow("search keystroke", keystroke);
    bench::printSpreadRow("drag step", drag);
    std::printf("  %-30s %8.1f MiB (states %.1f MiB, page %.1f MiB)\n", "memory beyond the window",
                double(pageKiB - shellKiB) / 1024.0, double(dataKiB - shellKiB) / 1024.0,
                double(pageKiB - dataKiB) / 1024.0);
    bench::printPageFooter();
    delete page;
    return 0;
}
