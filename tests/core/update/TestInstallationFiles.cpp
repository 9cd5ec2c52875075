/*
 * Checks that an installation identifier and a pending-update marker survive as small files in the
 * application data directory. The tests plant or read the raw files themselves and compare them
 * with what the functions return, so both the stored bytes and the parsed value are pinned. All
 * tests share that one directory, which is redirected to a test location once and then wiped
 * before each test or data row.
 */
#include "core/config/AppConfig.h"
#include "core/update/InstallationFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>

using namespace kiv;

namespace {

QString supportPath(const char* name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QLatin1String(name));
}

// Gives a recognisable text instead of failing, so a comparison against a file that was never
// written shows "<missing>" in the test output.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& content) {
    // Creates only the parent directories, which lets a caller put a plain file at the path of the
    // data directory itself.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Lower case, no braces, with the version digit fixed at 4 and the variant digit limited to 8, 9,
// a or b.
const QRegularExpression kUuidV4(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

} // namespace

class TestInstallationFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Has to happen before the first init(), which deletes the data directory recursively and
    // would otherwise hit the user's real one.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QFile::remove(directory); // a row may leave a file in the directory's place
        QDir(directory).removeRecursively();
    }

    void createsIdentifierOnce() {
        const QString id = getOrCreateInstallationUuid();
        QVERIFY2(kUuidV4.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(contentOf(supportPath(installationIdFileName)), id.toUtf8());
        // The second call must read the file back; generating again would give a different value.
        QCOMPARE(getOrCreateInstallationUuid(), id);
    }

    void readsStoredIdentifier_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as written") << QByteArray("3f2b8c1e-0d4a-4f6e-9a7b-1c2d3e4f5a6b")
                                    << "3f2b8c1e-0d4a-4f6e-9a7b-1c2d3e4f5a6b";
        QTest::newRow("with line break") << QByteArray("  host-made-id\r\n") << "host-made-id";
    }
    void readsStoredIdentifier() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        writeFile(supportPath(installationIdFileName), stored);
        QCOMPARE(getOrCreateInstallationUuid(), expected);
        // Trimming applies to the returned value only: "  host-made-id\r\n" yields "host-made-id"
        // while the file keeps its original bytes.
        QCOMPARE(contentOf(supportPath(installationIdFileName)), stored);
    }

    void replacesEmptyIdentifier_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("white space") << QByteArray(" \n\t");
    }
    void replacesEmptyIdentifier() {
        QFETCH(QByteArray, stored);
        writeFile(supportPath(installationIdFileName), stored);
        const QString id = getOrCreateInstallationUuid();
        QVERIFY(kUuidV4.match(id).hasMatch());
        // An identifier that is blank after trimming counts as absent, so a new one is generated
        // and overwrites the file.
        QCOMPARE(contentOf(supportPath(installationIdFileName)), id.toUtf8());
    }

    void fallsBackToHostName() {
        // A file where the directory should be: nothing can be stored there.
        const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        writeFile(directory, "not a directory");
        QCOMPARE(getOrCreateInstallationUuid(), QSysInfo::machineHostName());
        QCOMPARE(contentOf(directory), QByteArray("not a directory"));
        // The two functions treat the same obstacle differently: the identifier falls back to the
        // host name, while storing a marker throws. Reading the marker still reports none.
        QVERIFY_THROWS_EXCEPTION(StateError, writePendingUpdateMarker(QStringLiteral("1.0.4")));
        QCOMPARE(readPendingUpdateMarker(), std::nullopt);
    }

    void pendingMarker() {
        QCOMPARE(readPendingUpdateMarker(), std::nullopt);
        writePendingUpdateMarker(QStringLiteral("1.0.4"));
        QCOMPARE(contentOf(supportPath(pendingUpdateFileName)), QByteArray("1.0.4"));
        QCOMPARE(readPendingUpdateMarker(), std::optional<QString>(QStringLiteral("1.0.4")));
        // A second write replaces the first; appending would leave "1.0.41.0.5".
        writePendingUpdateMarker(QStringLiteral("1.0.5"));
        QCOMPARE(contentOf(supportPath(pendingUpdateFileName)), QByteArray("1.0.5"));

        writeFile(supportPath(pendingUpdateFileName), " 1.0.3 \n");
        QCOMPARE(readPendingUpdateMarker(), std::optional<QString>(QStringLiteral("1.0.3")));
        removePendingUpdateMarker();
        QVERIFY(!QFile::exists(supportPath(pendingUpdateFileName)));
        QCOMPARE(readPendingUpdateMarker(), std::nullopt);
    }
};

// Runs the tests under a core application without a GUI; the .moc include is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestInstallationFiles)
#include "TestInstallationFiles.moc"
