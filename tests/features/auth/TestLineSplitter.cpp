#include "features/auth/data/LineSplitter.h"

#include <QTest>

using namespace kiv;

class TestLineSplitter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitsAcrossChunks_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("line feeds") << QList<QByteArray>{"a\nb\n"} << QStringList{"a", "b"};
        QTest::newRow("carriage returns") << QList<QByteArray>{"a\rb\r"} << QStringList{"a", "b"};
        QTest::newRow("crlf") << QList<QByteArray>{"a\r\nb\r\n"} << QStringList{"a", "b"};
        QTest::newRow("crlf split between chunks")
            << QList<QByteArray>{"a\r", "\nb\r", "\n"} << QStringList{"a", "b"};
        QTest::newRow("cr cr lf is one empty line")
            << QList<QByteArray>{"a\r\r\n"} << QStringList{"a", ""};
        QTest::newRow("empty lines") << QList<QByteArray>{"\n", "\n"} << QStringList{"", ""};
        QTest::newRow("line split inside a word")
            << QList<QByteArray>{"event: sess", "ion.rev", "oked\n"}
            << QStringList{"event: session.revoked"};
        QTest::newRow("character split between chunks")
            << QList<QByteArray>{"caf\xC3", "\xA9\n"} << QStringList{QStringLiteral("caf\u00E9")};
        QTest::newRow("unfinished last line") << QList<QByteArray>{"a\nb"} << QStringList{"a", "b"};
        QTest::newRow("malformed bytes replaced") << QList<QByteArray>{"a\xFF"
                                                                       "b\n"}
                                                  << QStringList{QStringLiteral("a\uFFFDb")};
    }

    void splitsAcrossChunks() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, lines);
        LineSplitter splitter;
        QStringList got;
        for (const QByteArray& chunk : chunks)
            got += splitter.feed(chunk);
        if (auto last = splitter.finish())
            got.append(*last);
        QCOMPARE(got, lines);
        QVERIFY(!splitter.finish());
    }
};

QTEST_GUILESS_MAIN(TestLineSplitter)
#include "TestLineSplitter.moc"
