/*
 * Checks the cache file on its own: replacing its content whole, failing part-way through a write,
 * taking content piece by piece, clearing left-over temporary copies and surviving a killed
 * process. The tests work in a temporary directory and judge mostly by what read() returns
 * afterwards and by which files lie beside the cache. FailingCacheFile stops a write after a given
 * number of bytes. The kill test runs a separate writer process, then opens what it left through
 * the cipher and the document reader.
 */
#include "FailingCacheFile.h"

#include "core/offline/ContinuityCacheCipher.h"
#include "core/offline/ContinuityCacheDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

// Hidden files are listed too, and in name order, so that a temporary copy left by a write shows
// up and the result can be compared with a fixed list.
QStringList cacheFilesIn(const QTemporaryDir& directory) {
    return QDir(directory.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestContinuityCacheFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writeReplacesWhole() {
        QTemporaryDir directory;
        ContinuityCacheFile file(directory.filePath(ContinuityCacheFile::fileName));
        QVERIFY(!file.exists());
        QVERIFY(!file.read());
        QVERIFY(file.write(QByteArray(200'000, 'a')));
        // The second content is far shorter than the first, 5 bytes after 200,000, so old bytes
        // left behind it would show in the next read.
        QVERIFY(file.write("short"));
        QCOMPARE(file.read(), std::optional<QByteArray>("short"));
        QVERIFY(file.remove());
        QVERIFY(!file.exists());
        // Removing a file that is already gone counts as success, so callers need not ask exists()
        // first.
        QVERIFY(file.remove());
    }

    void createsTheDirectory() {
        QTemporaryDir directory;
        ContinuityCacheFile file(directory.filePath(QStringLiteral("app/data/kiv-continuity.enc")));
        QVERIFY(file.write("x"));
        QCOMPARE(file.read(), std::optional<QByteArray>("x"));
    }

    void failedWriteKeepsThePreviousFile_data() {
        QTest::addColumn<qint64>("failAfter");
        QTest::newRow("at the first byte") << qint64(0);
        QTest::newRow("after one byte") << qint64(1);
        QTest::newRow("end of the first piece") << qint64(65'536);
        QTest::newRow("in the second piece") << qint64(100'000);
        QTest::newRow("at the last byte") << qint64(199'999);
    }

    void failedWriteKeepsThePreviousFile() {
        QFETCH(qint64, failAfter);
        QTemporaryDir directory;
        FailingCacheFile file(directory.filePath(ContinuityCacheFile::fileName));
        QVERIFY(file.write("previous content"));
        // Set only now, because the first write has to succeed to give the failing one something
        // to preserve.
        file.failAfter = failAfter;
        QString error;
        QVERIFY(!file.write(QByteArray(200'000, 'n'), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(file.read(), std::optional<QByteArray>("previous content"));
        QCOMPARE(cacheFilesIn(directory), QStringList{ContinuityCacheFile::fileName});
    }

    // Content written as it is made: the head given at the end replaces its start; a producer
    // that fails part-way leaves the previous file and no temporary copy.
    void producedContent_data() {
        QTest::addColumn<qint64>("failAfter");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray written = "HEAD" + QByteArray(150'000, 'b');
        QTest::newRow("written") << qint64(-1) << false << written;
        QTest::newRow("disk full at the first byte")
            << qint64(0) << false << QByteArray("previous content");
        QTest::newRow("disk full in the second piece")
            << qint64(70'000) << false << QByteArray("previous content");
        QTest::newRow("disk full at the head")
            << qint64(150'002) << false << QByteArray("previous content");
        QTest::newRow("producer throws") << qint64(-1) << true << QByteArray("previous content");
    }

    void producedContent() {
        QFETCH(qint64, failAfter);
        QFETCH(bool, throws);
        QFETCH(QByteArray, expected);
        QTemporaryDir directory;
        FailingCacheFile file(directory.filePath(ContinuityCacheFile::fileName));
        QVERIFY(file.write("previous content"));
        file.failAfter = failAfter;
        // The four dots hold the place of the head. The returned HEAD has the same length and
        // replaces them, so the finished file has 4 + 3 * 50,000 = 150,004 bytes.
        const auto produce = [throws](const ContinuityCacheFile::Append& append) {
            append("....");
            for (int i = 0; i < 3; ++i) {
                append(QByteArray(50'000, 'b'));
                // Throws after the second block, when 100,004 bytes have been handed over, so the
                // previous file has to survive content that was already on its way.
                if (throws && i == 1)
                    throw std::runtime_error("The cache could not be encrypted.");
            }
            return QByteArray("HEAD");
        };
        QString error;
        bool written = false;
        try {
            written = file.write(produce, &error);
        } catch (const std::runtime_error&) {
            QVERIFY(throws);
        }
        QCOMPARE(written, failAfter < 0 && !throws);
        // An exception from the producer passes through write() to the caller and leaves the error
        // text empty; a failed write returns false and fills it.
        QCOMPARE(error.isEmpty(), written || throws);
        QCOMPARE(file.read(), std::optional<QByteArray>(expected));
        QCOMPARE(cacheFilesIn(directory), QStringList{ContinuityCacheFile::fileName});
    }

    // The temporary copies that interrupted writes leave go, and nothing else does.
    void strayCopiesAreRemoved() {
        QTemporaryDir directory;
        ContinuityCacheFile file(directory.filePath(ContinuityCacheFile::fileName));
        QVERIFY(file.write("kept"));
        for (const QString& name :
             {QStringLiteral("kiv-continuity.enc.a1B2c3"),
              QStringLiteral("kiv-continuity.enc.ZZZZZZ"), QStringLiteral("kiv-continuity.enc.bak"),
              QStringLiteral("other.enc.a1B2c3")}) {
            QFile stray(directory.filePath(name));
            QVERIFY(stray.open(QIODevice::WriteOnly));
            stray.write("encrypted commands");
        }
        // The two that go have the cache's own name plus a six-character suffix. The .bak suffix
        // is shorter and other.enc is another base name, so both stay.
        QCOMPARE(file.removeStrayCopies(), 2);
        QCOMPARE(cacheFilesIn(directory),
                 (QStringList{ContinuityCacheFile::fileName, "kiv-continuity.enc.bak",
                              "other.enc.a1B2c3"}));
        QCOMPARE(file.read(), std::optional<QByteArray>("kept"));
    }

    // A process killed at a random moment, also while a write runs on the cache's thread,
    // leaves a cache that opens and holds every capture it had reported as done; the
    // temporary copy it may leave goes at the next start.
    void killedWriterKeepsEveryAcknowledgedCapture() {
        QTemporaryDir directory;
        const QString path = directory.filePath(ContinuityCacheFile::fileName);
        const QByteArray key = ContinuityCacheCipher::generateKey();
        QSet<QString> acknowledged;
        // The runs share one file, one key and one set of acknowledged ids, so a capture reported
        // in the first run must still be there after the eighth.
        for (int run = 0; run < 8; ++run) {
            QProcess writer;
            writer.start(QStringLiteral(CONTINUITY_CACHE_WRITER),
                         {path, QString::fromLatin1(key.toHex()), QStringLiteral("4000")});
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
            QVERIFY(writer.waitForReadyRead(30'000));
            // The writer has begun to report by now; a further 0 to 39 ms moves the kill to a
            // different point of its work in each run.
            QTest::qWait(int(QRandomGenerator::global()->bounded(40)));
            writer.kill();
            QVERIFY(writer.waitForFinished(30'000));
            for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
                // The prefix is nine characters long, so mid(9) leaves the command's id.
                if (line.startsWith("captured "))
                    acknowledged.insert(QString::fromLatin1(line.mid(9)));
            }
            QVERIFY2(!writer.readAllStandardError().contains("capture failed"), "a capture failed");

            const auto text = ContinuityCacheFile(path).read();
            QVERIFY(text);
            const auto plaintext = ContinuityCacheCipher(key).open(*text);
            QVERIFY2(plaintext,
                     qPrintable(QStringLiteral("run %1: the cache does not open").arg(run)));
            const auto json = parseJson(*plaintext);
            QVERIFY(json);
            QSet<QString> kept;
            for (const OfflineCommand& command : ContinuityCacheDocument::fromJson(*json).commands)
                kept.insert(command.commandId);
            // Commands in the file that were not reported are fine, since the kill may fall
            // between a finished write and its report. Only the reverse is a loss.
            const QSet<QString> lost = acknowledged - kept;
            QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("run %1: %2 of %3 captures lost")
                                                    .arg(run)
                                                    .arg(lost.size())
                                                    .arg(acknowledged.size())));
        }
        // Without a single acknowledged capture the loss check above would pass without having
        // tested anything.
        QVERIFY(!acknowledged.isEmpty());
        ContinuityCacheFile(path).removeStrayCopies();
        QCOMPARE(cacheFilesIn(directory), QStringList{ContinuityCacheFile::fileName});
    }
};

QTEST_GUILESS_MAIN(TestContinuityCacheFile)
#include "TestContinuityCacheFile.moc"
