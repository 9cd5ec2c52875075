// Offline continuity cache at N commands: saving it (and where that time goes), loading it at
// start-up, one capture (which writes the whole encrypted cache again on the cache's thread)
// with the UI thread's share of it, and the request text of a replay of every command. The
// save, the load and the load at start-up print their median, worst and first-in-process runs,
// and for the load at start-up and the capture the UI thread's processor time apart: the disk
// work runs on the cache's thread, and the window waits only for the UI thread's share.
// The load at start-up is also timed in new processes of its own, as the first thing each
// does, as a restart of the client takes it: the cryptography library not yet loaded and no
// memory the process used before.
// Prints figures, asserts nothing.
// Usage: bench_continuity_cache <commands>; run once per size, since peak memory only grows
// (bench/run-continuity-cache.sh runs 1, 100 and 10,000).
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"

#include "core/api/ApiSession.h"
#include "core/offline/ContinuityCacheCipher.h"
#include "core/offline/ContinuityCacheDocument.h"
#include "core/offline/ContinuityCacheFile.h"
#include "core/offline/ContinuityNotifier.h"
#include "core/state/ProviderContainer.h"
#include "core/utils/Ids.h"
#include "core/utils/SteadyHeap.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <vector>

using namespace kiv;

namespace {

class BenchKeyStore : public CacheKeyStore {
public:
    QCoro::Task<ReadResult> read(QString entry) override {
        const auto it = m_entries.find(entry);
        if (it == m_entries.end())
            co_return ReadResult{ReadResult::Outcome::notFound, {}, {}};
        co_return ReadResult{ReadResult::Outcome::found, it->second, {}};
    }
    QCoro::Task<std::optional<QString>> write(QString entry, QString text) override {
        m_entries[entry] = text;
        co_return std::nullopt;
    }

private:
    std::map<QString, QString> m_entries;
};

class Offline : public ConnectivitySource {
public:
    bool isConnected() const override { return false; }
};

template <class T> void wait(QCoro::Task<T>&& task) {
    QEventLoop loop;
    bool done = false;
    auto waiting = [&]() -> QCoro::Task<> {
        try {
            co_await task;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
        }
        done = true;
        loop.quit();
    }();
    if (!done)
        loop.exec();
}

void configure(state::ProviderContainer& container, const std::shared_ptr<CacheKeyStore>& keys,
               const QString& path) {
    container.overrideWith(continuityKeyStoreProvider,
                           [keys](state::Ref&) -> std::shared_ptr<CacheKeyStore> { return keys; });
    container.overrideWith(connectivitySourceProvider,
                           [](state::Ref&) -> std::shared_ptr<ConnectivitySource> {
                               return std::make_shared<Offline>();
                           });
    container.overrideWith(continuityCacheFileProvider, [path](state::Ref&) {
        return std::make_shared<ContinuityCacheFile>(path);
    });
    apiSessionProvider.set(
        container,
        ApiSession{.accessToken = "token",
                   .userId = "d1000000-0000-4000-8000-000000000001",
                   .tenantId = "a1000000-0000-4000-8000-000000000001",
                   .companyId = QStringLiteral("b1000000-0000-4000-8000-000000000001"),
                   .storeId = QStringLiteral("c1000000-0000-4000-8000-000000000001"),
                   .deviceId = "bench-host",
                   .offlineAuthorization = QStringLiteral("ofa_bench"),
                   .offlineAuthorizationExpiresAt = QDateTime::currentDateTimeUtc().addDays(1)});
}

OfflineCommand observation(qint64 sequence) {
    OfflineCommand command;
    command.commandId = uuidV4();
    command.idempotencyKey = offlineIdempotencyKey(command.commandId);
    command.commandType = QStringLiteral("cycle_count_observation");
    command.resourceType = QStringLiteral("stocktake_session");
    command.resourceId = QStringLiteral("a5000000-0000-4000-8000-000000000001");
    command.sequenceNumber = sequence;
    command.lastKnownVersion = 7 + sequence;
    command.occurredAt = QDateTime::currentDateTimeUtc();
    command.payload = Json{{"stockLocationId", "f1000000-0000-4000-8000-000000000001"},
                           {"productVariantId", "a4000000-0000-4000-8000-000000000001"},
                           {"countedQuantity", "118.0"}};
    return command;
}

double millisSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Processor time this thread has spent in the kernel: writing a file into fresh page cache
// costs more there than making its text.
double threadKernelMillis() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_stime.tv_sec * 1000.0 + usage.ru_stime.tv_usec / 1000.0;
}

// The argument that makes the process one start-up of the notifier over the file at the path
// after it, with the key (base64url) read from its input; it prints its wall-clock and
// processor milliseconds and the pages it touched first.
constexpr const char* startUpChild = "--start-up-in-this-process";

int runStartUpChild(const QString& path) {
    const auto keys = std::make_shared<BenchKeyStore>();
    QTextStream input(stdin);
    wait(keys->write(CacheKeyStore::entryName, input.readLine()));
    state::ProviderContainer container;
    configure(container, keys, path);
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = bench::processorMillisUsed();
    const long faultsBefore = bench::pagesFirstTouched();
    ContinuityNotifier& continuity = continuityProvider.notifier(container);
    wait(continuity.whenStarted());
    const double wall = millisSince(timer);
    std::printf("%.3f %.3f %ld %lld\n", wall, bench::processorMillisUsed() - cpuBefore,
                bench::pagesFirstTouched() - faultsBefore,
                qlonglong(container.read(continuityProvider).commands.size()));
    return 0;
}

// Start-up in runs new processes, each over the file at path.
bench::ActionSpread startUpsInNewProcesses(const QString& path, const QString& keyText, int runs,
                                           long& firstFaults, qsizetype& loaded) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("0"), QString::fromLatin1(startUpChild), path});
        child.write((keyText + QLatin1Char('\n')).toLatin1());
        child.closeWriteChannel();
        if (!child.waitForFinished(60'000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the start-up process failed\n");
            continue;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 4)
            continue;
        wall.push_back(figures[0].toDouble());
        cpu.push_back(figures[1].toDouble());
        if (run == 0)
            firstFaults = figures[2].toLong();
        loaded = figures[3].toLongLong();
    }
    return bench::spreadOf(std::move(wall), std::move(cpu));
}

} // namespace

int main(int argc, char** argv) {
    // The heap set as the client's.
    kiv::freeSmallBlocksAsTheyGo();
    QCoreApplication app(argc, argv);
    if (argc > 3 && QByteArray(argv[2]) == startUpChild)
        return runStartUpChild(QString::fromLocal8Bit(argv[3]));
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100;
    constexpr int measuredCaptures = 10;
    constexpr int measuredSaves = 5;
    constexpr int measuredLoads = 5;
    QTemporaryDir directory;
    const QString path = QDir(directory.path()).filePath(ContinuityCacheFile::fileName);
    const auto keys = std::make_shared<BenchKeyStore>();
    const QByteArray key = ContinuityCacheCipher::generateKey();
    const QString keyText = QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding));
    wait(keys->write(CacheKeyStore::entryName, keyText));

    // The cache as it stands after count - 1 captures, written as a save does on the cache's
    // thread: made, encrypted, encoded and written a piece at a time, synced and renamed. The
    // first goes into a folder without the file, every later one replaces the file before it,
    // as each capture's save does.
    double firstSaveMs = 0;
    double saveCpuMs = 0;
    double saveKernelMs = 0;
    long saveFaults = 0;
    bench::ActionSpread saves{};
    bench::ActionSpread texts{};
    bench::ActionSpread seals{};
    const ContinuityCacheCipher cipher(key);
    {
        state::ProviderContainer container;
        configure(container, keys, path);
        ContinuityCacheContent content;
        content.owner = *CacheIdentity::of(container.read(apiSessionProvider));
        for (int i = 1; i < count; ++i)
            content.commands.append(observation(i));
        ContinuityCacheFile file(path);
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = bench::threadCpuMillis();
        const double kernelBefore = threadKernelMillis();
        const long faultsBefore = bench::pagesFirstTouched();
        if (!content.writeSealed(file, cipher))
            std::fprintf(stderr, "the save failed\n");
        firstSaveMs = millisSince(timer);
        saveCpuMs = bench::threadCpuMillis() - cpuBefore;
        saveKernelMs = threadKernelMillis() - kernelBefore;
        saveFaults = bench::pagesFirstTouched() - faultsBefore;
        saves = bench::actionSpreadMs(
            [&] {
                if (!content.writeSealed(file, cipher))
                    std::fprintf(stderr, "the save failed\n");
            },
            measuredSaves);

        // Its steps apart, since they interleave: the text alone, then with the encryption.
        texts = bench::actionSpreadMs(
            [&] {
                qsizetype textBytes = 0;
                content.writePieces(
                    [&textBytes](QByteArrayView piece) { textBytes += piece.size(); });
            },
            measuredSaves);
        seals = bench::actionSpreadMs(
            [&] {
                ContinuityCacheCipher::Sealing sealing(key, [](QByteArrayView) {});
                content.writePieces([&sealing](QByteArrayView piece) { sealing.add(piece); });
                sealing.finish();
            },
            measuredSaves);
    }

    // The load as the cache's thread takes it, several times (the first pays for what the
    // process touches for the first time), then its steps apart: reading the file, and reading
    // it with the decryption.
    bench::ActionSpread loads{};
    long loadFaults = 0;
    double readMs = 0;
    double openMs = 0;
    double valueMs = 0;
    double replayMs = 0;
    qsizetype replayBytes = 0;
    {
        loads = bench::stepSpreadMs(
            [&](int run) {
                const long faultsBefore = bench::pagesFirstTouched();
                const std::unique_ptr<QIODevice> device = ContinuityCacheFile(path).openToRead();
                const ContinuityCacheDocument document =
                    ContinuityCacheDocument::readSealed(*device, cipher);
                if (run == 0)
                    loadFaults = bench::pagesFirstTouched() - faultsBefore;
                if (document.commands.size() != count - 1)
                    std::fprintf(stderr, "read %lld commands\n",
                                 qlonglong(document.commands.size()));
            },
            measuredLoads);

        QByteArray piece(64 * 1024, Qt::Uninitialized);
        QByteArray plaintext;
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<QIODevice> again = ContinuityCacheFile(path).openToRead();
        while (again->read(piece.data(), piece.size()) > 0) {
        }
        readMs = millisSince(timer);
        timer.restart();
        const std::unique_ptr<QIODevice> third = ContinuityCacheFile(path).openToRead();
        ContinuityCacheCipher::Opening opening(key);
        for (qint64 read = 0; (read = third->read(piece.data(), piece.size())) > 0;) {
            plaintext.resize(0);
            opening.add(QByteArrayView(piece.constData(), read), plaintext);
        }
        if (!opening.finish(plaintext))
            std::fprintf(stderr, "the file does not verify\n");
        openMs = millisSince(timer) - readMs;
    }

    // Start-up in new processes, each its first and only start-up, as a restart makes it.
    long newProcessFaults = 0;
    qsizetype newProcessLoaded = 0;
    const bench::ActionSpread newProcessLoads =
        startUpsInNewProcesses(path, keyText, measuredLoads, newProcessFaults, newProcessLoaded);

    // Start-up as the application makes it, a new notifier each run: the first of the process
    // is the one a user waits for, with the cache's thread and its memory all new.
    bench::ActionSpread notifierLoads{};
    bench::ActionSpread notifierUiThread{};
    bench::ActionSpread captures{};
    long notifierFaults = 0;
    qsizetype loaded = 0;
    {
        std::vector<double> wall;
        std::vector<double> cpu;
        std::vector<double> uiCpu;
        std::vector<double> captureWall;
        std::vector<double> captureUiCpu;
        for (int run = 0; run < measuredLoads; ++run) {
            state::ProviderContainer container;
            configure(container, keys, path);
            QElapsedTimer timer;
            timer.start();
            const double cpuBefore = bench::processorMillisUsed();
            const double uiCpuBefore = bench::threadCpuMillis();
            const long faultsBefore = bench::pagesFirstTouched();
            ContinuityNotifier& continuity = continuityProvider.notifier(container);
            wait(continuity.whenStarted());
            wall.push_back(millisSince(timer));
            cpu.push_back(bench::processorMillisUsed() - cpuBefore);
            uiCpu.push_back(bench::threadCpuMillis() - uiCpuBefore);
            if (run == 0)
                notifierFaults = bench::pagesFirstTouched() - faultsBefore;
            loaded = container.read(continuityProvider).commands.size();
            if (run + 1 < measuredLoads)
                continue;

            // Each capture writes the whole cache: the cost of one capture at this size, and
            // of it the UI thread's share.
            for (int i = 0; i < measuredCaptures; ++i) {
                timer.restart();
                const double captureCpuBefore = bench::threadCpuMillis();
                wait(continuity.capture(
                    {.commandType = QStringLiteral("cycle_count_observation"),
                     .resourceType = QStringLiteral("stocktake_session"),
                     .resourceId = QStringLiteral("a5000000-0000-4000-8000-000000000001"),
                     .lastKnownVersion = 7,
                     .payload = Json{{"countedQuantity", "118.0"}}}));
                captureWall.push_back(millisSince(timer));
                captureUiCpu.push_back(bench::threadCpuMillis() - captureCpuBefore);
            }
        }
        notifierLoads = bench::spreadOf(std::move(wall), std::move(cpu));
        notifierUiThread = bench::spreadOf(uiCpu, uiCpu);
        captures = bench::spreadOf(std::move(captureWall), std::move(captureUiCpu));
    }

    // For comparison, last, since it raises the peak: the same text read as one JSON value
    // first, as loads once did.
    const double peakMiB = bench::peakResidentKiB() / 1024.0;
    {
        const std::optional<QByteArray> plaintext =
            ContinuityCacheCipher(key).open(*ContinuityCacheFile(path).read());
        const ContinuityCacheDocument document = ContinuityCacheDocument::fromBytes(*plaintext);
        QElapsedTimer timer;
        timer.start();
        const ContinuityCacheDocument asValue =
            ContinuityCacheDocument::fromJson(*parseJson(*plaintext));
        valueMs = millisSince(timer);
        if (asValue.commands.size() != document.commands.size())
            std::fprintf(stderr, "the readers differ\n");

        // What a replay of them all costs the UI thread before it sends: the body and its text.
        timer.restart();
        replayBytes = replayRequestText(QStringLiteral("ofa_bench"), QStringLiteral("bench-host"),
                                        document.commands)
                          .size();
        replayMs = millisSince(timer);
    }

    std::printf("commands: %d, cache file: %.1f KiB\n", count, QFileInfo(path).size() / 1024.0);
    std::printf("  %-44s %8s %8s %8s   %8s %8s %8s\n", "ms", "median", "worst", "first", "cpu",
                "worst", "first");
    // The save's first ran into a folder without the file; its median and worst over the file
    // before, as every capture's save writes it.
    const bench::ActionSpread saveRow{saves.median, saves.worst, {firstSaveMs, saveCpuMs}};
    const auto row = [](const char* label, const bench::ActionSpread& figure) {
        std::printf("  %-44s %8.1f %8.1f %8.1f   %8.1f %8.1f %8.1f\n", label, figure.median.wallMs,
                    figure.worst.wallMs, figure.first.wallMs, figure.median.cpuMs,
                    figure.worst.cpuMs, figure.first.cpuMs);
    };
    row("save (text, encryption, write, sync, rename)", saveRow);
    row("load (read, decrypt, read the text)", loads);
    row("load at start-up through the notifier", notifierLoads);
    row("  of it, the UI thread's processor time", notifierUiThread);
    row("load at start-up in a new process", newProcessLoads);
    row("capture with its save (cpu: the UI thread)", captures);
    std::printf("save of %d commands over the file before: %d runs; the first into a folder "
                "without the file (%.1f ms of it in the kernel; %ld pages first touched)\n",
                count - 1, measuredSaves, saveKernelMs, saveFaults);
    std::printf("  of it, measured apart (medians): JSON text %.1f ms, encryption and base64 %.1f "
                "ms, the rest (write, sync and rename) %.1f ms\n",
                texts.median.wallMs, seals.median.wallMs - texts.median.wallMs,
                saves.median.wallMs - seals.median.wallMs);
    std::printf("load of %d commands: %d runs, %ld pages first touched by the first\n", count - 1,
                measuredLoads, loadFaults);
    std::printf("  of it, measured apart: read %.1f ms, base64 and decryption %.1f ms, the rest "
                "(commands) %.1f ms (as one JSON value first: %.1f ms)\n",
                readMs, openMs, loads.median.wallMs - readMs - openMs, valueMs);
    std::printf("load at start-up of %lld commands through the notifier (processor time of all "
                "threads): %d runs, %ld pages first touched by the first\n",
                qlonglong(loaded), measuredLoads, notifierFaults);
    std::printf("load at start-up in a new process each run (%lld commands, processor time of "
                "all threads): %d processes, %ld pages first touched by the first\n",
                qlonglong(newProcessLoaded), measuredLoads, newProcessFaults);
    std::printf("replay body of %d commands (JSON and its text, %.1f KiB): %.1f ms\n", count - 1,
                replayBytes / 1024.0, replayMs);
    std::printf("capture with its save at this size: %d runs, the first of the process first; the "
                "UI thread's share in the processor columns\n",
                measuredCaptures);
    std::printf("peak memory: %.1f MiB\n", peakMiB);
    bench::printReferenceWorkload();
    return 0;
}
