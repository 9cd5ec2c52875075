#include "core/utils/TextBlocks.h"

#include "core/utils/FreshPages.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace kiv;

class TestTextBlocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Texts that share a block read, end and change as texts of their own would.
    void textsOfOneBlockAreIndependent() {
        std::vector<QString> texts;
        {
            StringBlocks blocks;
            for (int i = 0; i < 5000; ++i) // several blocks' worth
                texts.push_back(blocks.joined({u"row-", QString::number(i), u"-ü"}));
        } // the blocks outlive their maker
        for (int i = 0; i < 5000; ++i) {
            QCOMPARE(texts[size_t(i)], QStringLiteral("row-%1-ü").arg(i));
            QCOMPARE(texts[size_t(i)].utf16()[texts[size_t(i)].size()], u'\0');
        }
        QString changed = texts[1];
        changed.append(QStringLiteral("longer"));
        texts[2].replace(0, 3, QStringLiteral("ROW"));
        texts[3].clear();
        QCOMPARE(changed, QStringLiteral("row-1-ülonger"));
        QCOMPARE(texts[1], QStringLiteral("row-1-ü"));
        QCOMPARE(texts[2], QStringLiteral("ROW-2-ü"));
        QCOMPARE(texts[4], QStringLiteral("row-4-ü"));
        texts.erase(texts.begin() + 1, texts.end()); // the first's block now holds it alone
        texts[0].append(QStringLiteral(" grown in its block"));
        QCOMPARE(texts[0], QStringLiteral("row-0-ü grown in its block"));
    }

    // A block's texts hold it as shared while its maker lives; once the maker and the other
    // texts have gone, the last text holds its block alone, whichever block it was made in.
    void theLastTextHoldsItsBlockAlone_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kept");
        QTest::newRow("one block, its first text") << 10 << 0;
        QTest::newRow("one block, its last text") << 10 << 9;
        QTest::newRow("a block let go before the maker's end") << 5000 << 0;
        QTest::newRow("the maker's last block") << 5000 << 4999;
    }
    void theLastTextHoldsItsBlockAlone() {
        QFETCH(int, count);
        QFETCH(int, kept);
        std::vector<QString> texts;
        QString last;
        {
            StringBlocks blocks;
            for (int i = 0; i < count; ++i)
                texts.push_back(blocks.joined({u"text-", QString::number(i)}));
            last = texts[size_t(kept)];
            QVERIFY(!last.isDetached());
        }
        texts.clear();
        QVERIFY(last.isDetached());
        QCOMPARE(last, QStringLiteral("text-%1").arg(kept));
        const QChar* const before = last.constData();
        last.append(u'!'); // grows into its block's room rather than a copy
        QCOMPARE(last.constData(), before);
        QCOMPARE(last, QStringLiteral("text-%1!").arg(kept));
    }

    // Blocks made ready ahead by another thread, which may be at any point of the block
    // offered to it when it is taken, or still offered when a text too long for it takes a
    // block of its own: every text reads as written, and outlives the blocks' maker.
    void textsOfHelpedBlocksAreIntact_data() {
        QTest::addColumn<int>("longEvery"); // a text longer than a block every so many
        QTest::newRow("short texts only") << 0;
        QTest::newRow("now and then one longer than a block") << 997;
        QTest::newRow("often one longer than a block") << 13;
    }
    void textsOfHelpedBlocksAreIntact() {
        QFETCH(int, longEvery);
        constexpr int count = 60'000;
        const auto expected = [longEvery](int i) {
            QString text = QStringLiteral("text %1 \u00e9").arg(i);
            if (longEvery > 0 && i % longEvery == 0)
                text += QString(40'000, QChar(u'a' + i % 26));
            return text;
        };
        std::vector<QString> texts;
        std::vector<QByteArray> bytes;
        FreshPagesAhead stringsAhead;
        FreshPagesAhead bytesAhead;
        std::atomic<bool> done = false;
        std::thread helping([&] {
            while (!done.load()) {
                stringsAhead.help(4096);
                bytesAhead.help(4096);
            }
        });
        {
            StringBlocks strings(&stringsAhead);
            ByteBlocks byteBlocks(&bytesAhead);
            for (int i = 0; i < count; ++i) {
                texts.push_back(strings.text(expected(i)));
                bytes.push_back(byteBlocks.text(expected(i).toUtf8()));
            }
        } // the makers go while the other thread still helps
        done = true;
        helping.join();
        for (int i = 0; i < count; ++i) {
            if (texts[size_t(i)] != expected(i) || bytes[size_t(i)] != expected(i).toUtf8())
                QFAIL(qPrintable(QStringLiteral("text %1 changed").arg(i)));
        }
    }

    // Latin-1 bytes widen eight at a time, the last few one by one: every byte becomes the
    // character of its value, whatever its length.
    void latin1Widens_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("one") << QByteArray("x");
        QTest::newRow("seven") << QByteArray("offline");
        QTest::newRow("eight") << QByteArray("offline:");
        QTest::newRow("nine") << QByteArray("offline:c");
        QTest::newRow("an idempotency key")
            << QByteArray("offline:a5000000-0000-4000-8000-000000000001");
        QTest::newRow("beyond ASCII in the first eight") << QByteArray("caf\xe9 \x80\xff!");
        QTest::newRow("beyond ASCII in the last few") << QByteArray("01234567\x7f\xa0\xff");
        QTest::newRow("a zero byte") << QByteArray("0123\0"
                                                   "4567",
                                                   9);
    }
    void latin1Widens() {
        QFETCH(QByteArray, bytes);
        StringBlocks blocks;
        const QString first = blocks.latin1(bytes);
        const QString second = blocks.latin1(bytes); // further along the block
        QCOMPARE(first, QString::fromLatin1(bytes));
        QCOMPARE(second, QString::fromLatin1(bytes));
        QCOMPARE(second.utf16()[second.size()], u'\0');
    }

    void emptyTextsKeepTheirNullness() {
        StringBlocks blocks;
        QVERIFY(blocks.text(QStringView()).isNull());
        const QString empty = blocks.text(QStringView(u""));
        QVERIFY(empty.isEmpty() && !empty.isNull());
        QVERIFY(blocks.joined({QStringView(), QStringView()}).isNull());
        ByteBlocks bytes;
        QVERIFY(bytes.text(QByteArrayView()).isNull());
        QCOMPARE(bytes.joined({"{\"a\":", "1}"}), QByteArray("{\"a\":1}"));
        QCOMPARE(bytes.text("x").constData()[1], '\0');
    }

    void aTailSharesItsTextsMemory() {
        StringBlocks blocks;
        const QString key = blocks.joined({u"offline:", u"abc-123"});
        const QString id = StringBlocks::tail(key, 8);
        QCOMPARE(id, QStringLiteral("abc-123"));
        QCOMPARE(id.constData(), key.constData() + 8);
        QCOMPARE(id.utf16()[id.size()], u'\0');
        QCOMPARE(StringBlocks::tail(QStringLiteral("offline:x"), 8), QStringLiteral("x"));
        QCOMPARE(StringBlocks::tail(key, 0), key);
        QVERIFY(StringBlocks::tail(key, 40).isEmpty());
    }

    void aTextLongerThanABlockGetsItsOwn() {
        StringBlocks blocks;
        const QString small = blocks.text(u"before");
        const QString large(300000, QLatin1Char('x'));
        QCOMPARE(blocks.text(large), large);
        QCOMPARE(blocks.text(u"after"), QStringLiteral("after"));
        QCOMPARE(small, QStringLiteral("before"));
    }
};

QTEST_GUILESS_MAIN(TestTextBlocks)
#include "TestTextBlocks.moc"
