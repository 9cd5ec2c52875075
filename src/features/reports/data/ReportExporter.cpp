/*
 * Downloads a report chunk by chunk into a file and turns each way it can end into a
 * ReportExportOutcome. exportReport opens the stream, picks the folder, opens the file, writes the
 * chunks and commits last, so a failure on the way returns before the commit.
 */
#include "features/reports/data/ReportExporter.h"

#include "core/api/ApiStream.h"
#include "core/api/CancellationHandle.h"
#include "core/api/FailureText.h"
#include "features/reports/data/ReportFile.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>

namespace kiv {

namespace {

ReportExportOutcome failed(QString message) {
    return {ReportExportOutcome::Kind::Failed, {}, std::move(message)};
}

ReportExportOutcome notSaved(const QString& error) {
    return failed(QStringLiteral("Could not save report: ") + error);
}

QString timestampNow() {
    using namespace std::chrono;
    // One clock reading supplies both parts: 1700000000123456 microseconds become 1700000000123
    // milliseconds and a remainder of 456.
    const qint64 micros =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return exportTimestamp(QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::UTC),
                           int(micros % 1000));
}

} // namespace

ReportFolders platformReportFolders() {
    return {QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
}

QString exportFailureMessage(const TransportFailure& failure, const QString& failureText) {
    if (std::optional<QString> message = serviceMessage(failure)) {
        const QString trimmed = message->trimmed();
        // A message of blanks only counts as none, so the user still sees the export's own text.
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return failureText;
}

QCoro::Task<ReportExportOutcome> exportReport(std::shared_ptr<ApiClient> client,
                                              ReportFolders folders, ReportExportKind kind) {
    // The stream has no limit between its head and the first bytes of the body; this one does.
    auto cancellation = std::make_shared<CancellationHandle>();
    std::unique_ptr<ApiStream> stream;
    try {
        QCoro::Task<std::unique_ptr<ApiStream>> opening = client->openStream(
            "GET", kind.path, std::nullopt,
            RequestOptions().withQuery(kind.query).withCancellation(cancellation));
        stream = co_await std::move(opening);
    } catch (const TransportFailure& failure) {
        co_return failed(exportFailureMessage(failure, kind.failureText));
    } catch (...) {
        co_return failed(kind.failureText);
    }

    // The folder is chosen after the request has succeeded, so a request failure is reported even
    // when no folder exists.
    const QString folder = exportFolder(folders.downloads, folders.documents);
    if (folder.isEmpty())
        co_return ReportExportOutcome{};
    ReportFile file(folder);
    if (!file.open())
        co_return notSaved(file.errorString());

    QTimer firstBytes;
    firstBytes.setSingleShot(true);
    QObject::connect(&firstBytes, &QTimer::timeout, cancellation.get(), [cancellation] {
        cancellation->cancel(QStringLiteral("The service did not answer in time."));
    });
    // A limit of zero or less leaves the timer unstarted, and this wait is then unbounded here.
    if (const auto limit = client->options().receiveTimeout; limit.count() > 0)
        firstBytes.start(limit);
    try {
        while (true) {
            QCoro::Task<std::optional<QByteArray>> next = stream->nextChunk();
            const std::optional<QByteArray> chunk = co_await std::move(next);
            // Runs after every chunk but matters for the first: later gaps are not timed here.
            firstBytes.stop();
            if (!chunk)
                break;
            if (!file.write(*chunk))
                co_return notSaved(file.errorString());
        }
    } catch (const TransportFailure& failure) {
        co_return failed(exportFailureMessage(failure, kind.failureText));
    } catch (...) {
        co_return failed(kind.failureText);
    }
    stream.reset();

    // The name is made when commit calls back, so its timestamp is from the end of the download.
    // kind is captured by reference, which holds because commit is not awaited.
    const std::optional<QString> saved =
        file.commit([&kind] { return exportFileName(kind, timestampNow()); });
    if (!saved)
        co_return notSaved(file.errorString());
    // The path field keeps the path as commit returned it; only the message shows the platform's
    // separators, such as backslashes on Windows.
    co_return ReportExportOutcome{ReportExportOutcome::Kind::Saved, *saved,
                                  kind.successText + QDir::toNativeSeparators(*saved)};
}

} // namespace kiv
