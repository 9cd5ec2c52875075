// The offline activity page's work on the UI thread with 10,000 recorded commands: the page
// built and first painted, the list arriving on a shown page, a scroll step, and one command's
// state changing (the notifier's new state, the counts, the row and the repaint that shows
// them), after the warm-up the shell runs when idle. Prints milliseconds per step, median and
// worst of the runs, wall clock and CPU time.
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/offline/ContinuityNotifier.h"
#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "features/settings/presentation/continuity/ContinuityScreen.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace kiv;

namespace {

// A continuity notifier whose state the benchmark sets; it never starts up by itself.
class HeldContinuity : public ContinuityNotifier {
public:
    using ContinuityNotifier::ContinuityNotifier;
    void onAttached() override {}
    void hold(ContinuityState next) { setState(std::move(next)); }
};

// Reports a connection on every call, so connectivity stays the same for the whole run.
class StillConnectivity : public ConnectivitySource {
public:
    bool isConnected() const override { return true; }
};

// Builds the list from the index alone, apart from the start time. Both tables have six entries
// and are read with the same index, so type and state go in fixed pairs: every
// cycle_count_observation is applied, and a third of the commands are pending.
QList<OfflineCommand> commandsOf(int count) {
    const QStringList types = {"pick_confirmation", "pack_evidence",    "cycle_count_observation",
                               "receiving_draft",   "adjustment_draft", "exception_draft"};
    const QStringList states = {"pending",  "pending",  "applied",
                                "rejected", "conflict", "deferred"};
    QList<OfflineCommand> commands;
    commands.reserve(count);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-3);
    for (int i = 0; i < count; ++i) {
        OfflineCommand command;
        // Zero-padded to twelve digits, so index 42 ends in 000000000042 and each command gets an
        // id of its own.
        command.commandId = QStringLiteral("7f3c1a2e-0000-4000-8000-%1").arg(i, 12, 10, QChar('0'));
        command.idempotencyKey = QStringLiteral("offline:") + command.commandId;
        command.commandType = types[i % types.size()];
        command.resourceType = QStringLiteral("purchase_order");
        command.resourceId = QStringLiteral("resource-%1").arg(i);
        command.sequenceNumber = i + 1;
        command.lastKnownVersion = 1;
        // The steps of 1.537 s spread 10,000 commands over about 4.3 hours. The product is taken
        // in 64 bits because an int would overflow past roughly 1.4 million commands.
        command.occurredAt = start.addMSecs(qint64(i) * 1537);
        command.occurredAtMicroseconds = i % 1000;
        command.payload = Json{{"quantity", "5.0"}, {"reason", "Damaged"}};
        command.state = states[i % states.size()];
        commands.append(command);
    }
    return commands;
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 10000);
    const int runs = 15;

    // Declared ahead of the container, so it is destroyed after it; the cache file override keeps
    // a reference to it.
    QTemporaryDir directory;
    state::ProviderContainer container;
    container.overrideWith(connectivitySourceProvider,
                           [](state::Ref&) -> std::shared_ptr<ConnectivitySource> {
                               return std::make_shared<StillConnectivity>();
                           });
    container.overrideWith(continuityCacheFileProvider, [&directory](state::Ref&) {
        return std::make_shared<ContinuityCacheFile>(directory.filePath("cache"));
    });
    container.overrideWith(continuityProvider, [](state::Ref& ref) {
        return std::unique_ptr<ContinuityNotifier>(new HeldContinuity(ref));
    });
    // The cast is valid only because the override above makes this provider's notifier a
    // HeldContinuity, so the override has to be in place before this first access.
    auto& continuity = static_cast<HeldContinuity&>(continuityProvider.notifier(container));
    const QList<OfflineCommand> full = commandsOf(count);
    continuity.hold(ContinuityState{ContinuityStatus::stale, full, std::nullopt});

    QWidget window;
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    const bench::ActionSpread warmUp = bench::shellIdleWarmUp();

    // Each run builds a new page over the held commands and paints it once.
    const bench::ActionSpread build = bench::stepSpreadMs(
        [&](int) {
            auto* page = new ContinuityScreen(container, &window);
            page->resize(window.size());
            page->show();
            window.repaint();
            // Deleted within the step, so the figure includes tearing the page down, and pages
            // don't pile up as children of the window.
            delete page;
        },
        runs);

    // This page serves all the measurements below. The window owns it and is declared after the
    // container, so the page is gone before the container is.
    auto* page = new ContinuityScreen(container, &window);
    page->resize(window.size());
    page->show();
    QCoreApplication::processEvents();

    const bench::ActionSpread arrive = bench::stepSpreadMs(
        [&](int) {
            // Emptied first so that the same list is a change again in each run. The clearing and
            // its events are inside the timing too.
            continuity.hold(ContinuityState{});
            QCoreApplication::processEvents();
            continuity.hold(ContinuityState{ContinuityStatus::stale, full, std::nullopt});
            window.repaint();
        },
        runs);

    QScrollBar* bar = page->list()->verticalScrollBar();
    const bench::ActionSpread scroll = bench::stepSpreadMs(
        [&](int run) {
            // Moves three and a half pages per run and wraps at the end: with a page step of 800
            // and a maximum of 10000, runs 1 to 4 go to 2800, 5600, 8400 and 1200. The lower bound
            // of 1 avoids a modulo by zero when everything fits without scrolling.
            bar->setValue((run * 7 * bar->pageStep() / 2) % std::max(1, bar->maximum()));
            QCoreApplication::processEvents();
        },
        runs);
    bar->setValue(0);
    QCoreApplication::processEvents();

    // Replay answers one command at a time: a new list with one state changed.
    QList<OfflineCommand> current = full;
    int changes = 0;
    // Walks back through the last eight commands, or through all of them if there are fewer; the
    // list must not be empty. With 10,000 commands the indices run from 9999 down to 9992, then
    // start at 9999 again. The counter carries on from the first measurement into the second.
    const auto changeOne = [&] {
        const int index =
            int(current.size()) - 1 - (changes++ % std::min<int>(8, int(current.size())));
        // Flips the state on each visit: command 9999 starts as rejected, becomes pending on the
        // first pass and applied on the next. The first write detaches this list from the full
        // one, which stays as it was.
        current[index] = current[index].withState(
            current[index].isPending() ? QStringLiteral("applied") : QStringLiteral("pending"));
        // The first call also moves the status from stale to syncing; later calls differ from the
        // state before only in the list.
        continuity.hold(ContinuityState{ContinuityStatus::syncing, current, std::nullopt});
    };
    const bench::ActionSpread change = bench::stepSpreadMs(
        [&](int) {
            changeOne();
            QCoreApplication::processEvents();
        },
        runs);
    const bench::ActionSpread changeWhole = bench::stepSpreadMs(
        [&](int) {
            changeOne();
            // Repaints the whole window at once, where the measurement above lets the event loop
            // paint only what the change marked dirty.
            window.repaint();
        },
        runs);

    std::printf("offline activity page, %d commands (%d runs; ms of UI-thread work including the "
                "repaint)\n",
                count, runs);
    bench::printSpreadHeader();
    const auto print = bench::printSpreadRow;
    print("shell's idle warm-up, a step", warmUp);
    print("page built, first paint", build);
    print("list arrives", arrive);
    print("scroll step", scroll);
    print("one state changes", change);
    print("  whole window redrawn", changeWhole);
    bench::printPageFooter();
    return 0;
}
