// Memory of one report export whose answer is 200 MB, against the in-process stand-in, which
// sends it in 1 MiB chunks: the export writes the body to its file as it arrives, so the peak
// grows by little; reading the same answer whole, for comparison, holds all of it.
#include "../../tests/core/api/StandInFixture.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"

#include "core/utils/SteadyHeap.h"
#include "features/reports/data/ReportExporter.h"
#include "standin/StandInStream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <optional>

using namespace kiv;

namespace {

// Starts the fixture, signs in and routes the export path to a streamed body, then fetches that
// body twice: through exportReport, which saves it to a file, and through a plain GET that holds
// it in memory. Each fetch is measured the same way: resident memory, peak reset, the work, peak
// again. Sign-in and route must be in place before the first baseline, or their cost would count
// as the export's. Only the export's outcome sets the exit code once the fixture has started.
const QString exportPath = QStringLiteral("/api/v1/kiv/reports/inventory-valuation/export");

// Tokens and user come from the login answer; company, store and device are fixed. A field missing
// from the answer makes at() throw, so no half-filled session is set.
void signIn(testing::StandInFixture& f) {
    const Json credentials{{"email", "demo@kiv.test"},
                           {"password", toStd(testing::standInPassword)},
                           {"device_id", "bench-device"}};
    const ApiResponse login =
        testing::runToEnd(f.client()->post(QStringLiteral("/api/v1/auth/login"), credentials));
    apiSessionProvider.set(
        f.container,
        ApiSession{.accessToken = toQString(login.body.at("access_token").get<std::string>()),
                   .userId = toQString(login.body.at("user_id").get<std::string>()),
                   .tenantId = toQString(login.body.at("tenant_id").get<std::string>()),
                   .companyId = QStringLiteral("b1000000-0000-4000-8000-000000000001"),
                   .storeId = QStringLiteral("c1000000-0000-4000-8000-000000000001"),
                   .deviceId = QStringLiteral("bench-device")});
}

// Answers the export with megabytes MiB, one chunk every few milliseconds.
void serveLargeExport(testing::StandInFixture& f, int megabytes) {
    f.server.route("GET", exportPath, [megabytes](const standin::StandInRequest&) {
        // Runs for each request with a timer and count of its own, so the second fetch gets the
        // full body again.
        return standin::StandInReply::stream(
            "application/pdf", [megabytes](standin::StandInStream* s) {
                auto* timer = new QTimer(s);
                // The slot's lambda is not mutable and cannot change its own captures, so the
                // count sits behind a shared pointer.
                auto sent = std::make_shared<int>(0);
                const QByteArray chunk(1024 * 1024, 'p');
                QObject::connect(timer, &QTimer::timeout, s, [s, timer, sent, chunk, megabytes] {
                    if (!s->isOpen()) {
                        timer->stop();
                        return;
                    }
                    // With 200, ticks 1 to 200 each write a chunk and tick 201 ends the stream. At
                    // 4 ms a tick that is about 804 ms, a floor under both printed times.
                    if (++*sent > megabytes) {
                        timer->stop();
                        s->end();
                        return;
                    }
                    s->writeChunk(chunk);
                });
                timer->start(4);
            });
    });
}

} // namespace

int main(int argc, char** argv) {
    // The heap set as the client's.
    kiv::freeSmallBlocksAsTheyGo();
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so "abc" and "0" both become 1 MiB.
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    testing::StandInFixture f(std::chrono::seconds(30));
    if (!f.started) {
        std::fprintf(stderr, "stand-in did not start\n");
        return 1;
    }
    signIn(f);
    serveLargeExport(f, megabytes);
    const ReportFolders folders{f.scratch.path(), f.scratch.path()};

    const long before = bench::residentKiB();
    bench::resetPeakResident();
    QElapsedTimer timer;
    timer.start();
    const ReportExportOutcome outcome = testing::runToEnd(
        exportReport(f.client(), folders, ReportExportKind::dashboardValuationPdf()));
    const double exportMs = double(timer.elapsed());
    const long exportPeak = bench::peakResidentKiB();
    // Read before the file is removed; a file that does not exist gives 0.
    const qint64 size = QFileInfo(outcome.path).size();
    QFile::remove(outcome.path);

    // A baseline of its own, so memory the export left in the process is not charged to this
    // fetch.
    const long beforeWhole = bench::residentKiB();
    bench::resetPeakResident();
    timer.start();
    qsizetype wholeSize = 0;
    // An answer read into memory is bounded: past the bound the client refuses it instead.
    std::optional<QString> wholeRefused;
    try {
        // The answer is freed at the end of the try block, but the peak is a high-water mark and
        // still includes it when read afterwards.
        const ApiResponse whole = testing::runToEnd(
            f.client()->get(exportPath, RequestOptions().withResponseType(ResponseType::Bytes)));
        wholeSize = whole.bytes.size();
    } catch (const TransportFailure& failure) {
        wholeRefused = failure.message().value_or(QStringLiteral("no message"));
    }
    const double wholeMs = double(timer.elapsed());
    const long wholePeak = bench::peakResidentKiB();

    std::printf("report export of a %d MiB answer (stand-in in the same process)\n", megabytes);
    std::printf("  export:   %s, %lld bytes written, %.0f ms, peak memory %+.1f MiB\n",
                outcome.kind == ReportExportOutcome::Kind::Saved ? "saved" : "NOT SAVED",
                static_cast<long long>(size), exportMs, double(exportPeak - before) / 1024.0);
    if (wholeRefused)
        std::printf("  whole:    refused after %.0f ms (%s), peak memory %+.1f MiB\n", wholeMs,
                    qPrintable(*wholeRefused), double(wholePeak - beforeWhole) / 1024.0);
    else
        std::printf("  whole:    %lld bytes read into memory, %.0f ms, peak memory %+.1f MiB\n",
                    static_cast<long long>(wholeSize), wholeMs,
                    double(wholePeak - beforeWhole) / 1024.0);
    bench::printReferenceWorkload();
    return outcome.kind == ReportExportOutcome::Kind::Saved ? 0 : 1;
}
