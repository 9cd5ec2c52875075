/*
 * Checks that LineSplitter yields the same lines however the bytes are cut into chunks. Each data
 * row pairs chunks with expected lines; the test feeds them in order to one fresh splitter, so
 * whatever it holds back between calls carries over, then adds what finish still returns.
 */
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
        // An LF opening a chunk after a CR belongs to the same break; counted alone it would give
        // a, empty, b, empty.
        QTest::newRow("crlf split between chunks")
            << QList<QByteArray>{"a\r", "\nb\r", "\n"} << QStringList{"a", "b"};
        QTest::newRow("cr cr lf is one empty line")
            << QList<QByteArray>{"a\r\r\n"} << QStringList{"a", ""};
        QTest::newRow("empty lines") << QList<QByteArray>{"\n", "\n"} << QStringList{"", ""};
        QTest::newRow("line split inside a word")
            << QList<QByteArray>{"event: sess", "ion.rev", "oked\n"}
            << QStringList{"event: session.revoked"};
        // C3 A9 is one UTF-8 character; decoding each chunk on its own would lose it.
        QTest::newRow("character split between chunks")
            << QList<QByteArray>{"caf\xC3", "\xA9\n"} << QStringList{QStringLiteral("caf\u00E9")};
        QTest::newRow("unfinished last line") << QList<QByteArray>{"a\nb"} << QStringList{"a", "b"};
        // The literal is split because b is a hex digit and would be read into the \xFF escape.
        QTest::newRow("malformed bytes replaced") << QList<QByteArray>{"a\xFF"
                                                                       "b\n"}
                                                  << QStringList{QStringLiteral("a\uFFFDb")};
        // A chunk that ends inside a malformed sequence keeps the byte after it.
        QTest::newRow("line feed after a cut malformed sequence")
            << QList<QByteArray>{"data: \xCA", "\nevent: session.revoked\n"}
            << QStringList{QStringLiteral("data: \uFFFD"),
                           QStringLiteral("event: session.revoked")};
        // E3 needs continuation bytes and 02 is not one, so E3 alone becomes U+FFFD.
        QTest::newRow("text after a cut malformed sequence")
            << QList<QByteArray>{"a\xE3", "\x02"
                                          "b\n"}
            << QStringList{QStringLiteral("a\uFFFD\u0002b")};
        QTest::newRow("cut character at the end")
            << QList<QByteArray>{"a\nb\xC3"} << QStringList{"a", QStringLiteral("b\uFFFD")};
        // Only the mark at the stream's start is dropped, even cut in two; one opening a later
        // line stays as U+FEFF.
        QTest::newRow("byte-order mark opening the stream")
            << QList<QByteArray>{"\xEF\xBB", "\xBF"
                                             "event: session.revoked\n\xEF\xBB\xBFx\n"}
            << QStringList{QStringLiteral("event: session.revoked"), QStringLiteral("\uFEFFx")};
        QTest::newRow("only a byte-order mark")
            << QList<QByteArray>{"\xEF\xBB\xBF"} << QStringList{};
    }

    void splitsAcrossChunks() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, lines);
        LineSplitter splitter;
        QStringList got;
        for (const QByteArray& chunk : chunks)
            got += splitter.feed(chunk);
        // Holds a value only for an unterminated line: b after "a\nb", nothing after "a\nb\n".
        if (auto last = splitter.finish())
            got.append(*last);
        QCOMPARE(got, lines);
        // The first finish must use up the remainder, so a second call returns nothing.
        QVERIFY(!splitter.finish());
    }
};

QTEST_GUILESS_MAIN(TestLineSplitter)
#include "TestLineSplitter.moc"
