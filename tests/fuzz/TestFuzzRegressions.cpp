#include "ReaderFamilies.h"

#include "core/utils/Json.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace kiv;

// Each file of fuzz/regressions, in a folder named after its reader family, once crashed or
// misread a reader: it is read to the end, every refusal being the reader's usual failure.
class TestFuzzRegressions : public QObject {
    Q_OBJECT

private slots:
    void regressionInputs_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("path");
        const QString root = QStringLiteral(KIV_SOURCE_DIR "/fuzz/regressions");
        QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext())
            paths.append(files.next());
        paths.sort();
        for (const QString& path : paths) {
            if (path.endsWith(QLatin1String(".md")))
                continue;
            const QString relative = QDir(root).relativeFilePath(path);
            QTest::newRow(qPrintable(relative)) << relative.section(QLatin1Char('/'), 0, 0) << path;
        }
        QVERIFY2(paths.size() > 1, "no regression inputs found");
    }
    void regressionInputs() {
        QFETCH(QString, family);
        QFETCH(QString, path);
        const std::optional<fuzz::ReaderFamily> readers = fuzz::readerFamilyNamed(family);
        QVERIFY2(readers, qPrintable(QStringLiteral("no reader family \"%1\"").arg(family)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const int accepted = fuzz::feedReaders(*readers, bytes);
        QVERIFY2(accepted >= 0, "two readings of the input disagree");
        // A body nested beyond the limit is refused whole, before any reader sees it.
        if (path.contains(QLatin1String("nested")) && *readers != fuzz::ReaderFamily::csv)
            QCOMPARE(accepted, 0);
    }

    // The deepest body the client reads reaches every reader, and each ends; one level more is
    // refused before any reader sees it.
    void deepestBodies_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("depth");
        for (const char* family : {"catalog", "inventory", "warehouse", "procurement", "reports",
                                   "update", "governance", "session"}) {
            QTest::addRow("%s at the limit", family) << QString::fromLatin1(family) << maxJsonDepth;
            QTest::addRow("%s beyond it", family)
                << QString::fromLatin1(family) << maxJsonDepth + 1;
        }
    }
    void deepestBodies() {
        QFETCH(QString, family);
        QFETCH(int, depth);
        // A list of one record whose every key holds the deepest value left.
        const int inner = depth - 2;
        const QByteArray value = QByteArray(inner, '[') + QByteArray(inner, ']');
        QByteArray record = "{";
        for (const char* key : {"id", "name", "sku", "items", "lines", "assignedPicks", "locations",
                                "variants", "media", "attributes", "product_count", "quantity"})
            record += QByteArray("\"") + key + "\":" + value + ",";
        record.chop(1);
        const QByteArray body = "[" + record + "}]";
        const int accepted = fuzz::feedReaders(*fuzz::readerFamilyNamed(family), body);
        if (depth > maxJsonDepth)
            QCOMPARE(accepted, 0);
        else
            QVERIFY(accepted >= 0);
    }
};

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "TestFuzzRegressions.moc"
