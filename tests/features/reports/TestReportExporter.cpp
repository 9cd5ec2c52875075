#include "ReportTestSupport.h"

#include "features/reports/data/ReportExporter.h"
#include "features/reports/data/ReportFile.h"

#include "standin/StandInStream.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace kiv;
using namespace kiv::testing;

namespace {

// An unreadable file gives a marker text instead of empty bytes, so a file that is missing cannot
// pass for one that was saved empty.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Starts the export and runs it to its end, so the files on disk can be checked as soon as this
// returns.
ReportExportOutcome exportCsv(StandInFixture& f, const ReportFolders& folders) {
    return runToEnd(exportReport(f.client(), folders, ReportExportKind::inventoryValuationCsv()));
}

// Kept without a query string, because the same text serves as the route to replace on the server
// and as the key for looking up received requests. The format is checked separately with
// queryValue.
const QString exportPath = QStringLiteral("/api/v1/kiv/reports/inventory-valuation/export");

// Limits the size of every file this process writes, as a full disk would.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write fails with an error instead, which is what the exporter has to handle.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        // Starts from the current values and lowers just the soft limit. The hard limit stays as
        // it was, since an unprivileged process that lowered it could not raise it again
        // afterwards.
        rlimit limited = m_before;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Runs on scope exit, so the old limit also comes back when a failing QVERIFY returns early
    // from the test. Otherwise later tests in this process would run under the small limit.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before{};
};

} // namespace

class TestReportExporter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savesTheServicesFileUnderItsOwnName() {
        StandInFixture f;
        QVERIFY(f.started);
        ScratchReportFolders scratch(f);
        signInAs(f, demoAccount);
        // The reference copy is fetched from the same endpoint by a direct request, as raw bytes,
        // so the saved file can be compared byte for byte further down.
        const QByteArray expected =
            runToEnd(f.client()->get(exportPath + QStringLiteral("?format=csv"),
                                     RequestOptions().withResponseType(ResponseType::Bytes)))
                .bytes;
        QVERIFY(expected.startsWith("Product,SKU,Variant,Quantity"));
        // A row per line of the list, in its order.
        const Json listed =
            runToEnd(f.client()->get(QStringLiteral("/api/v1/kiv/reports/inventory-valuation")))
                .body;
        // trimmed() drops the line break at the end, which split would otherwise turn into an
        // extra empty row. What remains is one heading row plus one row per listed line: 25 lines
        // give 26 rows, and line i stands in row i + 1.
        const QList<QByteArray> rows = expected.trimmed().split('\n');
        QCOMPARE(rows.size(), qsizetype(listed.size()) + 1);
        // Guards the loop below, which would pass without checking anything if the list were
        // empty.
        QVERIFY(listed.size() > 20);
        for (std::size_t i = 0; i < listed.size(); ++i)
            QVERIFY(rows[qsizetype(i) + 1].contains(
                QByteArray::fromStdString(listed[i].value("variant_sku", ""))));
        // The direct fetch above also went to exportPath. Without clearing, the count of requests
        // after the export would be 2 instead of 1.
        f.server.clearRequests();

        const ReportExportOutcome outcome = exportCsv(f, scratch.folders);
        QCOMPARE(outcome.kind, ReportExportOutcome::Kind::Saved);
        const QFileInfo saved(outcome.path);
        // absolutePath() of the saved file is the folder it lies in, while absoluteFilePath() of
        // the folder is the folder itself, so the two can be compared directly.
        QCOMPARE(saved.absolutePath(), QFileInfo(scratch.folders.downloads).absoluteFilePath());
        QVERIFY2(isValuationFileName(saved.fileName(), QStringLiteral("csv")),
                 qPrintable(saved.fileName()));
        QCOMPARE(outcome.message, QStringLiteral("Inventory valuation saved to ") +
                                      QDir::toNativeSeparators(outcome.path));
        QCOMPARE(fileBytes(outcome.path), expected);
        // Exactly one entry may be there, so a working file left beside the saved one would fail
        // here.
        QCOMPARE(ScratchReportFolders::entriesOf(scratch.folders.downloads),
                 QStringList{saved.fileName()});
        const auto sent = f.requestsTo(exportPath);
        QCOMPARE(sent.size(), 1);
        // The kind of export reaches the service as the format value of the query, and the request
        // must name the store it is for in a header.
        QCOMPARE(sent.front().queryValue(QStringLiteral("format")), QStringLiteral("csv"));
        QVERIFY(sent.front().hasHeader("X-Store-Id"));
    }

    // The service suggests a name that climbs two folders up. The export must still save into the
    // downloads folder, without using any part of that path.
    void ignoresTheNameTheServiceSuggests() {
        StandInFixture f;
        QVERIFY(f.started);
        ScratchReportFolders scratch(f);
        signInAs(f, demoAccount);
        f.server.route("GET", exportPath, [](const standin::StandInRequest&) {
            return standin::StandInReply::bytes("a,b\r\n", "text/csv")
                .withHeader("Content-Disposition", "attachment; filename=\"../../evil.csv\"");
        });
        const ReportExportOutcome outcome = exportCsv(f, scratch.folders);
        QCOMPARE(outcome.kind, ReportExportOutcome::Kind::Saved);
        QCOMPARE(QFileInfo(outcome.path).absolutePath(),
                 QFileInfo(scratch.folders.downloads).absoluteFilePath());
        // Looks for the suggested file in the scratch folder and one level above it, where a
        // climbing path could have put it.
        QVERIFY(!QFileInfo::exists(f.scratch.filePath(QStringLiteral("evil.csv"))));
        QVERIFY(!QFileInfo::exists(
            QDir(f.scratch.path()).absoluteFilePath(QStringLiteral("../evil.csv"))));
    }

    void twoExportsAtOnceMakeTwoFiles() {
        StandInFixture f;
        QVERIFY(f.started);
        ScratchReportFolders scratch(f);
        signInAs(f, demoAccount);
        // Both exports are created before either is run to its end, so the second cannot rely on
        // the first having finished and taken its name.
        auto first =
            exportReport(f.client(), scratch.folders, ReportExportKind::inventoryValuationCsv());
        auto second =
            exportReport(f.client(), scratch.folders, ReportExportKind::inventoryValuationCsv());
        const ReportExportOutcome a = runToEnd(std::move(first));
        const ReportExportOutcome b = runToEnd(std::move(second));
        QCOMPARE(a.kind, ReportExportOutcome::Kind::Saved);
        QCOMPARE(b.kind, ReportExportOutcome::Kind::Saved);
        // Different paths, two entries and equal contents together show that neither export
        // overwrote the other and that no working file was left over.
        QVERIFY(a.path != b.path);
        QCOMPARE(ScratchReportFolders::entriesOf(scratch.folders.downloads).size(), 2);
        QCOMPARE(fileBytes(a.path), fileBytes(b.path));
    }

    // Covers two ways of having no usable downloads folder: an empty name, and a name that points
    // to nothing on disk.
    void withoutDownloadsGoesToDocuments_data() {
        QTest::addColumn<bool>("namedButMissing");
        QTest::newRow("platform names none") << false;
        QTest::newRow("named folder missing") << true;
    }
    void withoutDownloadsGoesToDocuments() {
        QFETCH(bool, namedButMissing);
        StandInFixture f;
        QVERIFY(f.started);
        ScratchReportFolders scratch(f);
        signInAs(f, demoAccount);
        ReportFolders folders = scratch.folders;
        // The folder "gone" is named here but not created, so the export has to notice that it is
        // missing and turn to documents.
        folders.downloads =
            namedButMissing ? f.scratch.filePath(QStringLiteral("gone")) : QString();
        const ReportExportOutcome outcome = exportCsv(f, folders);
        QCOMPARE(outcome.kind, ReportExportOutcome::Kind::Saved);
        QCOMPARE(QFileInfo(outcome.path).absolutePath(),
                 QFileInfo(scratch.folders.documents).absoluteFilePath());
        QVERIFY(outcome.message.endsWith(QDir::toNativeSeparators(outcome.path)));
        // The export must not create the missing folder just to have a place to write. In the
        // other row the name is empty and there is nothing to look for.
        QVERIFY(!QFileInfo::exists(folders.downloads) || folders.downloads.isEmpty());
    }

    void withoutAnyFolderSavesNothingAndSaysNothing() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Default folders name no place at all. That is reported as Unhandled with an empty
        // message, distinct from Failed, which carries a text for the user.
        const ReportExportOutcome outcome = exportCsv(f, ReportFolders{});
        QCOMPARE(outcome.kind, ReportExportOutcome::Kind::Unhandled);
        QCOMPARE(outcome.message, QString());
    }

    // When the refusal carries a text of its own, that text is the expected message. The rows
    // where the service gave no words, or the answer never arrived whole, expect the fixed
    // sentence.
    void failedRequestLeavesNoFile_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreachable") << "unreachable"
                                     << "Inventory export failed.";
        QTest::newRow("refused without a body") << "empty refusal"
                                                << "Inventory export failed.";
        QTest::newRow("refused with text") << "text refusal"
                                           << "The list is resting.";
        QTest::newRow("refused with an error body") << "error body"
                                                    << "Down for maintenance.";
        QTest::newRow("answer breaks off") << "break off"
                                           << "Inventory export failed.";
        QTest::newRow("no bytes after the head") << "silent"
                                                 << "Inventory export failed.";
    }
    void failedRequestLeavesNoFile() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        StandInFixture f(std::chrono::milliseconds(400));
        QVERIFY(f.started);
        ScratchReportFolders scratch(f);
        signInAs(f, demoAccount);
        // These two faults need a streamed answer and are built here. The other rows are passed by
        // name to applyLoadFault, so the names in the table must match what it knows.
        if (fault == u"break off" || fault == u"silent") {
            const bool breakOff = fault == u"break off";
            f.server.route("GET", exportPath, [breakOff](const standin::StandInRequest&) {
                return standin::StandInReply::stream(
                    "text/csv", [breakOff](standin::StandInStream* s) {
                        // In the silent row the handler neither writes to the stream nor breaks it
                        // off, so the client gets no bytes after the head.
                        if (breakOff) {
                            // Sends 64 KiB before breaking off, so the export fails after part of
                            // the content has already arrived.
                            s->writeChunk(QByteArray(64 * 1024, 'x'));
                            s->breakOff();
                        }
                    });
            });
        } else {
            applyLoadFault(f.server, exportPath, fault);
        }
        const ReportExportOutcome outcome = exportCsv(f, scratch.folders);
        QCOMPARE(outcome.kind, ReportExportOutcome::Kind::Failed);
        QCOMPARE(outcome.message, message);
        // Holds for the broken-off answer as well: the part that did arrive must not remain as a
        // file.
        QCOMPARE(ScratchReportFolders::entriesOf(scratch.folders.downloads), QStringList());
    }

    void failedWriteLeavesNoFile_data() {
        QTest::addColumn<QString>("folderState");
        QTest::newRow("disk full mid-way") << "full";
        QTest::newRow("folder missing") << "missing";
    }
    void failedWriteLeavesNoFile() {
        QFETCH(QString, folderState);
        StandInFixture f;
        QVERIFY(f.started);
        ScratchReportFolders scratch(f);
        signInAs(f, demoAccount);
        // 512 KiB is eight times the 64 KiB limit set below, so the write cannot complete and
        // fails partway through.
        const QByteArray big(512 * 1024, 'v');
        f.server.route("GET", exportPath, [big](const standin::StandInRequest&) {
            return standin::StandInReply::bytes(big, "text/csv");
        });
        ReportFolders folders = scratch.folders;
        ReportExportOutcome outcome;
        if (folderState == u"missing") {
            // With no downloads folder the export turns to documents, and that one does not exist
            // either. The message must name the documents path, as the last place tried.
            folders = {QString(), f.scratch.filePath(QStringLiteral("no-such-folder"))};
            outcome = exportCsv(f, folders);
            QCOMPARE(outcome.message,
                     QStringLiteral("Could not save report: The folder %1 does not exist.")
                         .arg(QDir::toNativeSeparators(folders.documents)));
        } else {
            // The limit covers the export and the checks in this block, and is lifted again when
            // the block ends.
            const FileSizeLimit limit(64 * 1024);
            outcome = exportCsv(f, folders);
            QVERIFY2(outcome.message.startsWith(QStringLiteral("Could not save report: ")),
                     qPrintable(outcome.message));
            // The reason after the prefix comes from the system and can differ between platforms,
            // so it is only required to be there.
            QVERIFY(outcome.message.size() > QStringLiteral("Could not save report: ").size());
        }
        QCOMPARE(outcome.kind, ReportExportOutcome::Kind::Failed);
        // Both folders are checked, so a failed write may neither leave a partial file in
        // downloads nor leave anything in documents.
        QCOMPARE(ScratchReportFolders::entriesOf(scratch.folders.downloads), QStringList());
        QCOMPARE(ScratchReportFolders::entriesOf(scratch.folders.documents), QStringList());
    }

    void largeAnswerIsWrittenWhole() {
        StandInFixture f;
        QVERIFY(f.started);
        ScratchReportFolders scratch(f);
        signInAs(f, demoAccount);
        // The letters repeat every 26 bytes, which does not divide block sizes that are powers of
        // two. Byte 65536 is 'q', since 65536 % 26 is 16, so a 64 KiB block that is lost, doubled
        // or swapped shifts the letters and shows up in the comparison.
        QByteArray big(6 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char('a' + i % 26);
        f.server.route("GET", exportPath, [big](const standin::StandInRequest&) {
            return standin::StandInReply::bytes(big, "application/pdf");
        });
        const ReportExportOutcome outcome = runToEnd(
            exportReport(f.client(), scratch.folders, ReportExportKind::dashboardValuationPdf()));
        QCOMPARE(outcome.kind, ReportExportOutcome::Kind::Saved);
        QVERIFY(isValuationFileName(QFileInfo(outcome.path).fileName(), QStringLiteral("pdf")));
        QVERIFY(fileBytes(outcome.path) == big);
        QCOMPARE(f.requestsTo(exportPath).front().queryValue(QStringLiteral("format")),
                 QStringLiteral("pdf"));
    }

    void emptyAnswerMakesAnEmptyFile() {
        StandInFixture f;
        QVERIFY(f.started);
        ScratchReportFolders scratch(f);
        signInAs(f, demoAccount);
        f.server.route("GET", exportPath, [](const standin::StandInRequest&) {
            // Status 200 without a body counts as a success, so the export saves a file of size 0
            // and does not report a failure.
            return standin::StandInReply::noContent(200);
        });
        const ReportExportOutcome outcome = exportCsv(f, scratch.folders);
        QCOMPARE(outcome.kind, ReportExportOutcome::Kind::Saved);
        QCOMPARE(QFileInfo(outcome.path).size(), 0);
    }

    void existingFileIsNeverReplaced() {
        QTemporaryDir folder;
        QFile taken(folder.filePath(QStringLiteral("taken.csv")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("keep me");
        taken.close();

        // The bytes are written first and the final name is chosen only in commit, so the name
        // callback is not needed until the content is complete.
        ReportFile file(folder.path());
        QVERIFY(file.open());
        QVERIFY(file.write("new bytes"));
        int asked = 0;
        // The first call offers a name that is already taken, and the second a free one. commit
        // has to ask again after the refusal and return the full path of the name that worked.
        const auto saved = file.commit([&asked] {
            return ++asked == 1 ? QStringLiteral("taken.csv") : QStringLiteral("fresh.csv");
        });
        QCOMPARE(saved, std::optional<QString>(folder.filePath(QStringLiteral("fresh.csv"))));
        QCOMPARE(fileBytes(folder.filePath(QStringLiteral("taken.csv"))), QByteArray("keep me"));
        QCOMPARE(fileBytes(*saved), QByteArray("new bytes"));

        {
            // The callback keeps offering the taken name, so commit must give up with no path and
            // an error text instead of asking forever. The enclosing block destroys the ReportFile
            // before the folder is listed, so a leftover working file would be seen.
            ReportFile blocked(folder.path());
            QVERIFY(blocked.open());
            QVERIFY(blocked.write("more"));
            QVERIFY(!blocked.commit([] { return QStringLiteral("taken.csv"); }));
            QVERIFY(!blocked.errorString().isEmpty());
        }
        QCOMPARE(fileBytes(folder.filePath(QStringLiteral("taken.csv"))), QByteArray("keep me"));
        QCOMPARE(ScratchReportFolders::entriesOf(folder.path()),
                 (QStringList{QStringLiteral("fresh.csv"), QStringLiteral("taken.csv")}));
    }
};

QTEST_GUILESS_MAIN(TestReportExporter)
#include "TestReportExporter.moc"
