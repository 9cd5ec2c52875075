// The bulk delete of the locations page, every bin of a store selected (10,000 unless told),
// against the stand-in on a thread of its own, so that the UI thread does only the client's
// work: each page's rows ticked by the header checkbox, "Delete Selected" pressed, every
// stretch of UI-thread work while the answers land, and the one in which the summary shows.
// Run it with 1,000 and 10,000 bins: the cost per bin should stay the same. One bin in a
// hundred is refused, so the summary also puts the kept bins back and lists the refusals.
// The shell's and the page's idle warm-ups run first, as they do in the client.
// Prints processor time of the UI thread in milliseconds (median, worst, first).
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"
#include "StandInFixture.h"

#include "core/api/ApiSession.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/ToolbarActionButton.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/locations/LocationsScreen.h"
#include "features/warehouse/presentation/locations/LocationsTexts.h"
#include "standin/StandInServer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace kiv;
using namespace kiv::testing;

namespace {

const QString centralCompany = QStringLiteral("b1000000-0000-4000-8000-000000000001");
const std::string centralStore = "c1000000-0000-4000-8000-000000000001";
constexpr int refusedEvery = 100;

// Fills Central Store up to count bins, copies of its first bin with ids and codes of their
// own, and answers the ids of the bins the store then holds.
QStringList fillStore(Json& workspace, int count) {
    Json& area = workspace["warehouse"];
    std::set<std::string> warehouses;
    for (const Json& warehouse : area["warehouses"])
        if (warehouse.value("store_id", "") == centralStore)
            warehouses.insert(warehouse.value("id", ""));
    Json& bins = area["locations"];
    QStringList ids;
    const Json* model = nullptr;
    for (const Json& bin : bins) {
        if (!warehouses.count(bin.value("warehouse_id", "")))
            continue;
        ids.append(toQString(bin.value("id", "")));
        if (!model)
            model = &bin;
    }
    const Json copy = model ? *model : Json();
    for (int n = 0; ids.size() < count && model; ++n) {
        Json bin = copy;
        char id[40];
        std::snprintf(id, sizeof id, "f9100000-0000-4000-8000-%012d", n);
        bin["id"] = id;
        bin["code"] = "BULK-" + std::to_string(100000 + n);
        bin["qr_code"] = "QR-BULK-" + std::to_string(100000 + n);
        bin["item_count"] = double(n % 400);
        bin["map_x"] = 0;
        bin["map_y"] = 0;
        bins.push_back(std::move(bin));
        ids.append(QString::fromLatin1(id));
    }
    return ids;
}

// The stand-in, on a thread of its own from its start to its end, with the store filled to
// count bins of which every hundredth is refused.
class ServiceThread {
public:
    explicit ServiceThread(int count) {
        m_server = new standin::StandInServer(standInOptions());
        binIds = fillStore(m_server->state().workspace(), count);
        for (qsizetype i = refusedEvery - 1; i < binIds.size(); i += refusedEvery)
            m_server->addFault("DELETE",
                               QStringLiteral("/api/v1/kiv/warehouses/:id/locations/") + binIds[i],
                               standin::StandInFault::status(
                                   409, Json{{"error",
                                              {{"code", "LOCATION_IN_USE"},
                                               {"message", "This location is still in use."}}}}));
        m_server->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_server, [this] { started = m_server->start(0); }, Qt::BlockingQueuedConnection);
        baseUrl = started ? m_server->baseUrl() : QUrl();
    }
    ~ServiceThread() {
        QMetaObject::invokeMethod(
            m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool started = false;
    QUrl baseUrl;
    QStringList binIds;

private:
    QThread m_thread;
    standin::StandInServer* m_server = nullptr;
};

// The processor time the UI thread spends from one wait for input to the next: how long the
// client is kept from the next input. Each stretch is handed to onStretch, which may stop.
class BusyStretches {
public:
    explicit BusyStretches(std::function<void(double ms)> onStretch)
        : m_onStretch(std::move(onStretch)) {
        m_connection = QObject::connect(QAbstractEventDispatcher::instance(),
                                        &QAbstractEventDispatcher::aboutToBlock, [this] {
                                            const double now = bench::threadCpuMillis();
                                            if (m_last >= 0)
                                                m_onStretch(now - m_last);
                                            m_last = bench::threadCpuMillis();
                                        });
    }
    ~BusyStretches() { QObject::disconnect(m_connection); }

private:
    std::function<void(double)> m_onStretch;
    QMetaObject::Connection m_connection;
    double m_last = -1;
};

bench::ActionSpread spreadOf(const std::vector<double>& cpu) {
    return bench::spreadOf(cpu, cpu);
}

void printCpuRow(const char* label, const std::vector<double>& cpu) {
    const bench::ActionSpread s = spreadOf(cpu);
    std::printf("  %-36s %8.2f %8.2f %8.2f   (%zu)\n", label, s.median.cpuMs, s.worst.cpuMs,
                s.first.cpuMs, cpu.size());
}

} // namespace

int main(int argc, char** argv) {
    // The plain event dispatcher tells when the thread waits for input.
    qputenv("QT_NO_GLIB", "1");
    bench::OffscreenApplication app(argc, argv);
    const int count = argc > 1 ? std::max(10, atoi(argv[1])) : 10000;

    ServiceThread service(count);
    if (!service.started) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }

    QTemporaryDir scratch;
    state::ProviderContainer container;
    container.overrideWith(apiClientOptionsProvider, [url = service.baseUrl](state::Ref&) {
        return ApiClientOptions::forService(url);
    });
    container.overrideWith(continuityKeyStoreProvider, [](state::Ref&) {
        return std::shared_ptr<CacheKeyStore>(std::make_shared<MemoryKeyStore>());
    });
    container.overrideWith(continuityCacheFileProvider, [&scratch](state::Ref&) {
        return std::make_shared<ContinuityCacheFile>(
            scratch.filePath(QStringLiteral("kiv-continuity.enc")));
    });
    Json login = Json::object();
    login["email"] = "demo@kiv.test";
    login["password"] = toStd(standInPassword);
    login["device_id"] = "bench-host";
    const ApiResponse signedIn = runToEnd(
        container.read(apiClientProvider)->post(QStringLiteral("/api/v1/auth/login"), login));
    if (!signedIn.body.is_object()) {
        std::fprintf(stderr, "the stand-in refused the sign-in\n");
        return 1;
    }
    apiSessionProvider.set(
        container,
        ApiSession{.accessToken = toQString(signedIn.body["access_token"].get<std::string>()),
                   .userId = toQString(signedIn.body["user_id"].get<std::string>()),
                   .tenantId = toQString(signedIn.body["tenant_id"].get<std::string>()),
                   .companyId = centralCompany,
                   .storeId = QString::fromStdString(centralStore),
                   .deviceId = QStringLiteral("bench-host")});

    container.read(warehouseProvider);
    const bool loaded = QTest::qWaitFor(
        [&] {
            const WarehouseState& s = container.read(warehouseProvider);
            return !s.isLoading && s.bins.size() >= service.binIds.size();
        },
        60000);
    if (!loaded) {
        std::fprintf(stderr, "the bins did not load\n");
        return 1;
    }
    const int total = int(container.read(warehouseProvider).bins.size());

    // The shell's window warms the page kit once idle, before anyone can open a page; the
    // page idles after its first frame (its own warm-up runs there) before anyone can tick.
    QWidget window;
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    const bench::ActionSpread warmUp = bench::shellIdleWarmUp();
    auto* page = new LocationsScreen(container, &window);
    page->resize(window.size());
    page->show();
    QCoreApplication::processEvents();
    window.repaint();
    bench::idleAfterFirstFrame();
    PagedListState* list = page->list();
    list->setRowsPerPage(100);
    bench::deliverPostedWork();
    const int pages = (total + 99) / 100;

    // Each page's rows ticked by the header checkbox, the selection growing page by page.
    auto* selectAll = page->findChild<QCheckBox*>(QStringLiteral("selectAllCheckBox"));
    std::vector<double> ticks;
    for (int p = 0; p < pages; ++p) {
        list->setPage(p);
        bench::deliverPostedWork();
        const double start = bench::threadCpuMillis();
        selectAll->click();
        bench::deliverFrame(window);
        ticks.push_back(bench::threadCpuMillis() - start);
    }
    const int selected = int(list->selectedIds().size());

    int states = 0;
    QObject counting;
    container.listen(warehouseProvider, &counting, [&states] { ++states; });
    SnackBarHost* snacks = SnackBarHost::of(page);
    // The page shows nothing before the answers are in.
    const auto summaryShown = [&] { return snacks->current() != nullptr; };

    QElapsedTimer wall;
    wall.start();
    const double pressedAt = bench::threadCpuMillis();
    QTest::mouseClick(page->findChild<ToolbarActionButton*>(locations::deleteSelectedButton),
                      Qt::LeftButton);
    bench::deliverFrame(window);
    const double pressed = bench::threadCpuMillis() - pressedAt;
    const int statesAfterPress = states;

    std::vector<double> stretches;
    double summary = -1;
    QEventLoop loop;
    {
        BusyStretches busy([&](double ms) {
            if (summaryShown() && summary < 0) {
                summary = ms;
                loop.quit();
                return;
            }
            stretches.push_back(ms);
        });
        QTimer::singleShot(std::max(120000, count * 40), &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double whole = bench::threadCpuMillis() - pressedAt;
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    if (summary < 0) {
        std::fprintf(stderr, "no summary after %.0f ms\n", wallMs);
        return 1;
    }

    double tickTotal = 0;
    for (double t : ticks)
        tickTotal += t;
    std::printf("bulk delete of the locations page: %d of %d bins selected, %d of them refused "
                "by faults, %lld sent at a time\n",
                selected, total, int((service.binIds.size()) / refusedEvery),
                static_cast<long long>(WarehouseNotifier::deleteBatchSize));
    std::printf("  ms of processor time on the UI thread  %8s %8s %8s   (steps)\n", "median",
                "worst", "first");
    std::printf("  %-36s %8.2f %8.2f %8.2f   (%d)\n", "shell's idle warm-up, a step",
                warmUp.median.cpuMs, warmUp.worst.cpuMs, warmUp.first.cpuMs,
                int(pageKitWarmUpSteps().size()));
    printCpuRow("tick a page of 100 (with repaint)", ticks);
    printCpuRow("press Delete Selected (with repaint)", {pressed});
    printCpuRow("each stretch while answers land", stretches);
    printCpuRow("the stretch the summary shows in", {summary});
    std::printf("  per bin: selecting %.1f us, deleting %.1f us (%.0f ms from the press to the "
                "summary, %.1f s wall clock)\n",
                1000 * tickTotal / std::max(1, selected), 1000 * whole / std::max(1, selected),
                whole, wallMs / 1000);
    std::printf("  state replacements: %d at the press, %d in all\n", statesAfterPress, states);
    std::printf("  summary: %s\n",
                qPrintable(snacks->current()->message().section(QLatin1Char('\n'), 0, 0)));
    std::printf("  %-36s %8.2f ms (60 Hz)\n", "frame budget", 1000.0 / 60);
    std::printf("  %-36s %8.1f MiB\n", "peak memory", double(bench::peakResidentKiB()) / 1024.0);
    bench::printReferenceWorkload();
    delete page;
    return 0;
}
