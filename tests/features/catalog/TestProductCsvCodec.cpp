#include "features/catalog/utils/ProductCsvCodec.h"

#include <QTest>

using namespace kiv;

using Records = QList<QStringList>;

class TestProductCsvCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseRows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Records>("records");
        QTest::newRow("empty text") << "" << Records{};
        QTest::newRow("only line breaks") << "\n\r\n\r" << Records{};
        QTest::newRow("plain cells, LF") << "a,b\nc,d\n" << Records{{"a", "b"}, {"c", "d"}};
        QTest::newRow("CR alone ends a record") << "a\rb" << Records{{"a"}, {"b"}};
        QTest::newRow("CR LF is one break") << "a\r\nb\r\n" << Records{{"a"}, {"b"}};
        QTest::newRow("LF CR is two breaks, the blank record between dropped")
            << "a\n\rb" << Records{{"a"}, {"b"}};
        QTest::newRow("record of empty cells dropped") << "a\n,,\nb" << Records{{"a"}, {"b"}};
        QTest::newRow("record of blank cells kept") << "a\n , \n" << Records{{"a"}, {" ", " "}};
        QTest::newRow("empty cells kept inside a record") << ",x," << Records{{"", "x", ""}};
        QTest::newRow("quoted comma and line breaks")
            << "\"a,b\",\"line\r\nnext\nlast\"" << Records{{"a,b", "line\r\nnext\nlast"}};
        QTest::newRow("doubled quote is one quote")
            << "\"say \"\"hi\"\"\",x" << Records{{"say \"hi\"", "x"}};
        QTest::newRow("quote mid-cell switches mode") << "a\"b,c\"" << Records{{"ab,c"}};
        QTest::newRow("text after a closing quote stays in the cell")
            << "\"ab\"cd,e" << Records{{"abcd", "e"}};
        QTest::newRow("a quoted empty cell is still empty") << "\"\"\n\"\",x" << Records{{"", "x"}};
        QTest::newRow("blanks around quotes are kept") << " \"a\" ,b" << Records{{" a ", "b"}};
        QTest::newRow("unclosed quote takes the rest")
            << "a,\"b,c\nd,e" << Records{{"a", "b,c\nd,e"}};
        QTest::newRow("lone quote") << "\"" << Records{};
        QTest::newRow("doubled quote at the very end") << "\"a\"\"" << Records{{"a\""}};
        QTest::newRow("byte-order mark is an ordinary character")
            << QString(QChar(0xFEFF)) + "Name" << Records{{QString(QChar(0xFEFF)) + "Name"}};
    }
    void parseRows() {
        QFETCH(QString, text);
        QTEST(ProductCsvCodec::parseRows(text), "records");
    }

    void anyTextSplitsWithoutFailing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("records");
        QTest::addColumn<qsizetype>("firstRecordCells");
        QTest::newRow("a million commas")
            << QString(1'000'000, QLatin1Char(',')) + "x" << qsizetype(1) << qsizetype(1'000'001);
        QTest::newRow("binary bytes")
            << QString::fromLatin1(QByteArray("\x00\x01\xff,\x7f\n\x00", 7)) << qsizetype(2)
            << qsizetype(2);
        QTest::newRow("unbalanced quotes over many lines")
            << QString("\"a\n").repeated(10'001) << qsizetype(5'001) << qsizetype(1);
    }
    void anyTextSplitsWithoutFailing() {
        QFETCH(QString, text);
        const Records records = ProductCsvCodec::parseRows(text);
        QTEST(records.size(), "records");
        QTEST(records.first().size(), "firstRecordCells");
    }

    void escape_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Cable"
                               << "\"Cable\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
        QTest::newRow("quotes doubled") << "12\" ruler \"XL\""
                                        << "\"12\"\" ruler \"\"XL\"\"\"";
        QTest::newRow("comma and line break as they are") << "a,b\nc"
                                                          << "\"a,b\nc\"";
    }
    void escape() {
        QFETCH(QString, cell);
        QFETCH(QString, escaped);
        QCOMPARE(ProductCsvCodec::escape(cell), escaped);
        if (!cell.isEmpty())
            QCOMPARE(ProductCsvCodec::parseRows(escaped), Records{{cell}});
    }

    void templateIsTheHeaderLine() {
        const QString text = ProductCsvCodec::templateText();
        QCOMPARE(text, QStringLiteral("Name,SKU,Barcode,Description,Categories,Price,Cost,"
                                      "Low Threshold,Critical Threshold,Status,Brand,Supplier,"
                                      "Supplier SKU,Manufacturer Part Number,Unit\n"));
    }
};

QTEST_GUILESS_MAIN(TestProductCsvCodec)
#include "TestProductCsvCodec.moc"
