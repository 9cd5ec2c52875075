// The procurement forms' work on the UI thread for one user action, with 2,000 catalog
// products: on a purchase order and on a requisition of 200 lines, adding a line, a keystroke
// in a quantity (with the total it updates) and in a unit cost, each followed by the layout
// and the repaint that put it on screen; and the requisitions page with 5,000 requisitions,
// from its construction to its first full frame, and a new list put on screen. Prints the median
// and the worst of several runs in milliseconds, wall clock and CPU time.
#include "../../tests/features/procurement/presentation/HeldProcurementForms.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/theme/AppTheme.h"
#include "features/procurement/presentation/neworder/NewPurchaseOrderScreen.h"
#include "features/procurement/presentation/neworder/NewPurchaseOrderTexts.h"
#include "features/procurement/presentation/newrequest/NewPurchaseRequestScreen.h"
#include "features/procurement/presentation/newrequest/NewPurchaseRequestTexts.h"
#include "features/procurement/presentation/requests/PurchaseRequestsScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace kiv;

namespace {

constexpr int runs = 15;
constexpr int lineCount = 200;

CatalogState benchCatalog(int count) {
    CatalogState state;
    for (int i = 0; i < count; ++i)
        state.products.append(
            Product{.id = QStringLiteral("p-%1").arg(i),
                    .name = QStringLiteral("Catalog product %1").arg(i),
                    .sku = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'))});
    return state;
}

PurchaseRequestState benchRequests(int count) {
    const QStringList statuses{"Draft",    "Pending Approval", "Approved",
                               "Rejected", "Sourced",          "Cancelled"};
    PurchaseRequestState state;
    state.requests.reserve(count);
    for (int i = 0; i < count; ++i) {
        PurchaseRequest request{
            .id = QStringLiteral("pr-id-%1").arg(i),
            .requestNumber = QStringLiteral("PR-2026-%1").arg(i, 5, 10, QLatin1Char('0')),
            .department = QStringLiteral("Department %1").arg(i % 12),
            .costCenter = QStringLiteral("CC-%1").arg(i % 40),
            .productId = QStringLiteral("p-%1").arg(i % 2500), // some not in the catalog
            .quantity = 1.5 + i % 9,
            .estimatedCost = 12.5 * (1 + i % 7),
            .status = statuses[i % statuses.size()],
            .urgency = QStringLiteral("Normal"),
            .requiredBy = QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(0, 0))};
        for (int l = 0; l < i % 4; ++l)
            request.additionalLines.append({.productId = QStringLiteral("p-%1").arg((i + l) % 2000),
                                            .quantity = 2,
                                            .estimatedUnitCost = 3});
        state.requests.append(std::move(request));
    }
    return state;
}

using Figure = bench::ActionSpread;

// What the event loop does before the change is on screen: the layout requests, then the
// repaint of what they made dirty.
void onScreen() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

const auto print = bench::printSpreadRow;

// Adding lines up to 200, then the three actions, on a form whose fields are named by texts.
template <class Page>
void measureForm(const char* title, Page* page, QWidget& window, const QString& quantityField,
                 const QString& unitCostField) {
    window.show();
    QCoreApplication::processEvents();
    while (page->lineCount() < lineCount - 1)
        page->addLine();
    QCoreApplication::processEvents();
    window.repaint();
    // The user presses "Add Line" under the last line, so the form shows its end.
    if (auto* scroll = window.findChild<QScrollArea*>())
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    onScreen();
    // Each run adds the 200th line; it is taken away again outside the timing.
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = bench::threadCpuMillis();
        page->addLine();
        onScreen();
        cpu.push_back(bench::threadCpuMillis() - cpuStart);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        page->lineAt(page->lineCount() - 1)->removeButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    const Figure add = bench::spreadOf(wall, cpu);
    page->addLine();
    QCoreApplication::processEvents();
    auto* quantity = window.findChild<QLineEdit*>(quantityField.arg(100));
    if (auto* scroll = window.findChild<QScrollArea*>())
        scroll->ensureWidgetVisible(quantity);
    onScreen();
    auto* unitCost = window.findChild<QLineEdit*>(unitCostField.arg(100));
    quantity->setFocus();
    int typed = 0;
    const Figure quantityKey = bench::actionSpreadMs(
        [&] {
            QTest::keyClick(quantity, typed++ % 2 ? Qt::Key_Backspace : Qt::Key_5);
            onScreen();
        },
        runs);
    unitCost->setFocus();
    const Figure costKey = bench::actionSpreadMs(
        [&] {
            QTest::keyClick(unitCost, typed++ % 2 ? Qt::Key_Backspace : Qt::Key_7);
            onScreen();
        },
        runs);
    std::printf("%s, %d lines\n", title, page->lineCount());
    print("add a line", add);
    print("quantity keystroke + total", quantityKey);
    print("unit cost keystroke + total", costKey);
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int requestCount = bench::countArgument(argc, argv, 5000);

    state::ProviderContainer container;
    testing::holdProcurementFormStates(container);
    testing::holdCatalog(container, benchCatalog(2000));
    ProcurementState procurement{.isLoadingSuppliers = false, .isLoadingPurchaseOrders = false};
    for (int s = 0; s < 40; ++s)
        procurement.suppliers.append(Supplier{.id = QStringLiteral("sup-%1").arg(s),
                                              .name = QStringLiteral("Supplier %1").arg(s)});
    testing::holdProcurement(container, procurement);
    testing::holdPaymentTerms(container,
                              {PaymentTerm{.id = "t30", .code = "N30", .displayName = "Net 30"}});
    InventoryState inventory;
    for (int w = 0; w < 4; ++w)
        inventory.warehouses.append(WarehouseLocation{
            .id = QStringLiteral("wh-%1").arg(w), .name = QStringLiteral("Warehouse %1").arg(w)});
    testing::holdInventory(container, inventory);

    std::printf("procurement forms and requisitions (%d runs; ms of UI-thread work including the "
                "repaint: median, worst and first, wall clock and CPU time)\n",
                runs);
    bench::printSpreadHeader();
    // The shell's window warms the page kit once idle after its first frame, before any page.
    QWidget shell;
    shell.resize(1440, 900);
    shell.show();
    QCoreApplication::processEvents();
    // With the requisitions page's step, which the client adds before the shell is made.
    PurchaseRequestsScreen::addShellWarmUp();
    print("shell's idle warm-up, a step", bench::shellIdleWarmUp());
    // "--requests-only" leaves the forms out (for a profile of the list).
    const bool formsToo =
        !QCoreApplication::arguments().contains(QStringLiteral("--requests-only"));
    if (formsToo) {
        QWidget window;
        window.resize(1440, 900);
        auto* page = new NewPurchaseOrderScreen(container, &window);
        page->resize(window.size());
        measureForm("new purchase order", page, window, new_purchase_order::quantityField,
                    new_purchase_order::unitCostField);
    }
    if (formsToo) {
        QWidget window;
        window.resize(1440, 900);
        auto* page = new NewPurchaseRequestScreen(container, &window);
        page->resize(window.size());
        measureForm("new purchase requisition", page, window, new_purchase_request::quantityField,
                    new_purchase_request::unitCostField);
    }

    testing::holdPurchaseRequests(container, benchRequests(requestCount));
    QWidget window;
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    const Figure open = bench::actionSpreadMs(
        [&] {
            auto* page = new PurchaseRequestsScreen(container, &window);
            page->resize(window.size());
            page->show();
            bench::paintShownPage(window);
            delete page;
        },
        runs);
    auto names = std::make_shared<QHash<QString, QString>>();
    for (const Product& product : container.read(catalogProvider).products)
        names->insert(product.id, product.name);
    const Figure rows = bench::actionSpreadMs(
        [&] {
            const QList<PurchaseRequestRow> built =
                purchaseRequestRows(container.read(purchaseRequestProvider).requests, names, {});
            (void)built;
        },
        runs);
    const Figure construct =
        bench::actionSpreadMs([&] { delete new PurchaseRequestsScreen(container, &window); }, runs);
    auto* page = new PurchaseRequestsScreen(container, &window);
    page->resize(window.size());
    page->show();
    bench::paintShownPage(window);
    int reload = 0;
    const Figure reloaded = bench::actionSpreadMs(
        [&] {
            PurchaseRequestState state = container.read(purchaseRequestProvider);
            state.requests[0].status = ++reload % 2 ? "Approved" : "Draft";
            testing::holdPurchaseRequests(container, std::move(state));
            onScreen();
        },
        runs);
    std::printf("requisitions page, %d requisitions\n", requestCount);
    print("page built to its first frame", open);
    print("  of it: the rows", rows);
    print("  of it: the page without painting", construct);
    print("new list shown", reloaded);
    bench::printPageFooter();
    return 0;
}
