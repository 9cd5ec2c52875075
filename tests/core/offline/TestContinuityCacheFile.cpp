#include "FailingCacheFile.h"

#include "core/offline/ContinuityCacheCipher.h"
#include "core/offline/ContinuityCacheDocument.h"

#include <QDir>
#include <QTemporaryDir>

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

QStringList filesIn(const QTemporaryDir& directory) {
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
        QVERIFY(file.write("short"));
        QCOMPARE(file.read(), std::optional<QByteArray>("short"));
        QVERIFY(file.remove());
        QVERIFY(!file.exists());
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
        file.failAfter = failAfter;
        QString error;
        QVERIFY(!file.write(QByteArray(200'000, 'n'), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(file.read(), std::optional<QByteArray>("previous content"));
        QCOMPARE(filesIn(directory), QStringList{ContinuityCacheFile::fileName});
    }

    // A writer killed at a random moment leaves either the previous or the new cache, never a
    // torn one.
    void killedWriterLeavesALoadableFile() {
        QTemporaryDir directory;
        const QString path = directory.filePath(ContinuityCacheFile::fileName);
        const QByteArray key = ContinuityCacheCipher::generateKey();
        for (int run = 0; run < 8; ++run) {
            QProcess writer;
            writer.start(QStringLiteral(CONTINUITY_CACHE_WRITER),
                         {path, QString::fromLatin1(key.toHex()), QStringLiteral("1500")});
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
            QVERIFY(writer.waitForReadyRead(30'000));
            QTest::qWait(int(QRandomGenerator::global()->bounded(25)));
            writer.kill();
            QVERIFY(writer.waitForFinished(30'000));

            const auto text = ContinuityCacheFile(path).read();
            QVERIFY(text);
            const auto plaintext = ContinuityCacheCipher(key).open(*text);
            QVERIFY2(plaintext,
                     qPrintable(QStringLiteral("run %1: the cache does not open").arg(run)));
            const auto json = parseJson(*plaintext);
            QVERIFY(json);
            QCOMPARE(ContinuityCacheDocument::fromJson(*json).commands.size(), 1500);
        }
    }
};

QTEST_GUILESS_MAIN(TestContinuityCacheFile)
#include "TestContinuityCacheFile.moc"
