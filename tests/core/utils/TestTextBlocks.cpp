#include "core/utils/TextBlocks.h"

#include <QTest>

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
