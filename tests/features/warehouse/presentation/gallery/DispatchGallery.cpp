// The dispatch page over held states, to look at: long texts, every status, the offline
// banner and the checklist; --empty shows the failed load with no dispatches, --cancel the
// cancel dialog, --size WxH the window size. With --screenshot <file.png> it renders the
// light and the dark look side by side and exits.
#include "../../../../core/widgets/gallery/GalleryScreenshot.h"
#include "../../HeldWarehouseState.h"

#include "core/theme/AppTheme.h"
#include "core/theme/ThemeController.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/dispatch/DispatchScreen.h"

#include <QApplication>

using namespace kiv;

namespace {

// The item id is unique per n, while the product id repeats every three lines: 0, 3 and 6 are all
// variant-0.
DispatchItem galleryLine(int n, const QString& name, double quantity, bool picked,
                         const QString& bin) {
    DispatchItem item;
    item.id = QStringLiteral("item-%1").arg(n);
    item.productId = QStringLiteral("variant-%1").arg(n % 3);
    item.productName = name;
    item.productSku = QStringLiteral("SKU-%1-LONG-REFERENCE").arg(n);
    item.quantity = quantity;
    item.stockLocationId = bin;
    item.isPicked = picked;
    return item;
}

// Builds seven dispatches, d-0 to d-6, and a single bin, bin-1. Only d-0 has the long customer
// name, so long and short rows stand next to each other.
WarehouseState galleryState(bool offline) {
    WarehouseState state;
    BinLocation bin;
    bin.id = QStringLiteral("bin-1");
    bin.zone = QStringLiteral("A");
    bin.aisle = QStringLiteral("01");
    bin.rack = QStringLiteral("1");
    bin.code = QStringLiteral("A-01-01");
    state.bins.append(bin);
    const QString longName = QStringLiteral(
        "Heavy-Duty Industrial Shelving Unit with Adjustable Galvanised Steel Shelves");
    // The last status is plain text beside the DispatchTask constants, which shows how the page
    // treats a status outside them.
    const QStringList statuses = {DispatchTask::picking, DispatchTask::packed,
                                  DispatchTask::dispatched, DispatchTask::cancelled,
                                  QStringLiteral("on_hold")};
    for (int i = 0; i < 7; ++i) {
        DispatchTask task;
        task.id = QStringLiteral("d-%1").arg(i);
        task.dispatchNumber = QStringLiteral("DSP-%1").arg(1001 + i);
        task.salesOrderRef = QStringLiteral("SO-%1").arg(5001 + i);
        task.customer = i == 0 ? QStringLiteral("Riverside Community Health Clinic and Family "
                                                "Practice of the Greater Harbour District")
                               : QStringLiteral("Harbour Cafe");
        // Five statuses over seven tasks wrap around: d-5 is picking again and d-6 packed.
        task.status = statuses[i % statuses.size()];
        // Task d-4, the one on hold, stays without lines and shows an empty checklist.
        if (i != 4) {
            // Numbering from i * 3 keeps item ids apart between tasks: d-2 gets 6, 7 and 8. The
            // lines also cover a fractional quantity, a quantity of 0 and a bin id that state.bins
            // does not hold.
            task.items = {galleryLine(i * 3, longName, 6, i % 2 == 0, QStringLiteral("bin-1")),
                          galleryLine(i * 3 + 1, QStringLiteral("USB-C Cable 1 m"), 2.5, false,
                                      QStringLiteral("bin-missing")),
                          galleryLine(i * 3 + 2, QStringLiteral("Wireless Mouse"), 0, true,
                                      QStringLiteral("bin-1"))};
        }
        state.dispatchTasks.append(task);
    }
    state.usingOfflineSnapshot = offline;
    return state;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ensureInterFont();
    ThemeController theme(&app);
    theme.apply(ThemeMode::Light);

    const QStringList args = app.arguments();
    // Gives the argument after the flag, or a null string when the flag is absent or stands last.
    const auto value = [&](const char* flag) {
        const auto at = args.indexOf(QString::fromLatin1(flag));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    QSize size(1440, 900);
    // "1024x768" splits into two parts and is taken; without --size the empty text splits into one
    // part and 1440x900 stays.
    if (const QStringList parts = value("--size").split(QLatin1Char('x')); parts.size() == 2)
        size = QSize(parts[0].toInt(), parts[1].toInt());

    state::ProviderContainer container;
    testing::HeldWarehouse& warehouse = testing::holdWarehouse(container);
    WarehouseState state = galleryState(args.contains(QStringLiteral("--offline")));
    if (args.contains(QStringLiteral("--empty"))) {
        // Starts from a fresh state, so the dispatches, the bin and the offline mark set above are
        // all gone.
        state = WarehouseState{};
        state.loadError = QStringLiteral(
            "Unable to load warehouse data for the selected store. The service did not answer "
            "within ten seconds; check the connection and try again.");
    }
    // The state is held before the page is built, so the page finds it from its first frame.
    warehouse.hold(state);

    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(size);
    auto* page = new DispatchScreen(container, &window);
    page->resize(size);
    window.show();
    // Lets the page lay out and paint before an action opens something over it.
    QCoreApplication::processEvents();
    if (args.contains(QStringLiteral("--picking")))
        page->runAction(QStringLiteral("d-0"), DispatchAction::ProcessPicking);
    if (args.contains(QStringLiteral("--cancel")))
        page->runAction(QStringLiteral("d-1"), DispatchAction::Cancel);
    // Passes an empty file name when --screenshot is missing.
    return runGallery(app, theme, window, value("--screenshot"));
}
