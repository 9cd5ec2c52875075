/*
 * Checks the product CSV codec in both directions: text is split into records, records become new
 * products or refusal messages, and products are written back as quoted lines. In the table-driven
 * tests a slot ending in _data fills rows that the slot of the same name then fetches. The decode
 * tests share a small catalogue of categories, brands, suppliers and existing products, and a
 * fixed import time, so that expected messages and ids can be written out exactly. Some tests
 * watch how the work is done rather than its result: memory taken by blank lines, the state of the
 * vector registers, and the set of taken SKUs as it grows.
 */
#include "../../../bench/common/BenchFigures.h"
#include "VectorStateChecks.h"
#include "features/catalog/domain/ProductIdentifierRules.h"
#include "features/catalog/utils/CsvRecordReader.h"
#include "features/catalog/utils/ProductCsvCodec.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace kiv;

using Records = QList<QStringList>;

namespace {

// The smallest header that decode accepts. Tests of optional columns spell out a longer one.
const QString header = QStringLiteral("Name,SKU,Price,Cost");
// Expected when the text holds no record. A header without rows is a different case and gives no
// error.
const QString noRows = QStringLiteral("Paste a CSV header and at least one product row.");
// Product ids contain this time in milliseconds, so it has to be fixed. The expected ids are
// computed from the same value, which keeps them right in whatever zone the test runs.
const QDateTime importTime(QDate(2026, 3, 4), QTime(9, 30), Qt::LocalTime);

// The inactive category sits among active ones because export still writes its name while import
// refuses it. The first active one, cat-e, is what a row without a category receives.
const QList<Category> categories{
    {.id = "cat-e", .name = "Electronics", .isActive = true},
    {.id = "cat-s", .name = "Seasonal", .isActive = false},
    {.id = "cat-o", .name = "Office", .isActive = true},
};
// Leaves decode without a category to fall back on, for rows that name none.
const QList<Category> inactiveOnly{{.id = "cat-s", .name = "Seasonal", .isActive = false}};
// The blanks around VoltEdge are deliberate: a cell reading " voltedge " has to match this entry
// and yield the trimmed name "VoltEdge".
const QStringList brands{" VoltEdge ", "Clickwell", ""};
const QStringList suppliers{"Northwind Supplies"};

// A variation takes the SKU made of its product's SKU, a hyphen and its suffix, so the first
// product also occupies TSHIRT-Red. The cable's SKU is stored with blanks around it, so a
// comparison must trim the stored side as well as the imported one.
QList<Product> existingProducts() {
    Product shirt;
    shirt.id = "p-1";
    shirt.sku = "TSHIRT";
    shirt.variations = {ProductVariation{.skuSuffix = "Red"},
                        ProductVariation{.skuSuffix = QString::fromUtf8("GRÖSSE")}};
    Product cable;
    cable.id = "p-2";
    cable.sku = " CAB-1 ";
    Product sleeve;
    sleeve.id = "p-3";
    sleeve.sku = QString::fromUtf8("ÄRMEL");
    Product kelvin; // the Kelvin sign, which lower-cases to an ASCII k
    kelvin.id = "p-4";
    kelvin.sku = QString(QChar(0x212A)) + "-1";
    return {shirt, cable, sleeve, kelvin};
}

// Inside the test class the slot named decode hides this function, which is why the tests call it
// as ::decode.
ProductCsvImportResult decode(const QString& text, const QList<Category>& from = categories) {
    return ProductCsvCodec::decode(brands, suppliers, from, text, existingProducts(), importTime);
}

// The cells of the one data line that encode writes for product.
QStringList exportedCells(const Product& product) {
    // encode puts the header line first, so the product is record 1. With any other number of
    // records the result is an empty list, and callers must check the size or read with value().
    const Records records =
        ProductCsvCodec::parseRows(ProductCsvCodec::encode({product}, categories));
    return records.size() == 2 ? records.at(1) : QStringList();
}

} // namespace

// The class has no fields and no init or cleanup slots. The tests share only the constants above,
// so each can run alone and in any order.
class TestProductCsvCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Expected records follow two rules: a record whose cells are all empty is dropped, and a
    // blank counts as content. The same table drives the test of the record reader below, so a row
    // added here is checked twice.
    void parseRows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Records>("records");
        QTest::newRow("empty text") << "" << Records{};
        QTest::newRow("only line breaks") << "\n\r\n\r" << Records{};
        QTest::newRow("plain cells, LF") << "a,b\nc,d\n" << Records{{"a", "b"}, {"c", "d"}};
        QTest::newRow("CR alone ends a record") << "a\rb" << Records{{"a"}, {"b"}};
        QTest::newRow("CR LF is one break") << "a\r\nb\r\n" << Records{{"a"}, {"b"}};
        // Only CR followed by LF is joined into one break. Here LF ends "a" and CR then ends an
        // empty record, which is dropped.
        QTest::newRow("LF CR is two breaks, the blank record between dropped")
            << "a\n\rb" << Records{{"a"}, {"b"}};
        QTest::newRow("record of empty cells dropped") << "a\n,,\nb" << Records{{"a"}, {"b"}};
        // Splitting keeps these cells as they are. It is decode that passes over a row of blanks,
        // and it still counts that row.
        QTest::newRow("record of blank cells kept") << "a\n , \n" << Records{{"a"}, {" ", " "}};
        QTest::newRow("empty cells kept inside a record") << ",x," << Records{{"", "x", ""}};
        // Inside quotes a line break is text and is not normalised: CR LF stays two characters.
        QTest::newRow("quoted comma and line breaks")
            << "\"a,b\",\"line\r\nnext\nlast\"" << Records{{"a,b", "line\r\nnext\nlast"}};
        QTest::newRow("doubled quote is one quote")
            << "\"say \"\"hi\"\"\",x" << Records{{"say \"hi\"", "x"}};
        // The quote after "a" opens quoted text although the cell has already begun, so the comma
        // belongs to the cell.
        QTest::newRow("quote mid-cell switches mode") << "a\"b,c\"" << Records{{"ab,c"}};
        QTest::newRow("text after a closing quote stays in the cell")
            << "\"ab\"cd,e" << Records{{"abcd", "e"}};
        // Quoting does not turn an empty cell into content, so the first record is dropped. The
        // second stays because of its x.
        QTest::newRow("a quoted empty cell is still empty") << "\"\"\n\"\",x" << Records{{"", "x"}};
        QTest::newRow("blanks around quotes are kept") << " \"a\" ,b" << Records{{" a ", "b"}};
        QTest::newRow("unclosed quote takes the rest")
            << "a,\"b,c\nd,e" << Records{{"a", "b,c\nd,e"}};
        // The quote opens a cell that ends with the text and is still empty, so no record remains.
        QTest::newRow("lone quote") << "\"" << Records{};
        // After the opening quote and "a", the last two characters are read as one doubled quote.
        // The cell therefore ends unclosed, with a quote as its last character.
        QTest::newRow("doubled quote at the very end") << "\"a\"\"" << Records{{"a\""}};
        // Removing the mark is left to decode, whose own table has rows for it.
        QTest::newRow("byte-order mark is an ordinary character")
            << QString(QChar(0xFEFF)) + "Name" << Records{{QString(QChar(0xFEFF)) + "Name"}};
        // A doubled quote stands for a quote only inside quoted text. Here the first one opens and
        // the second closes at once, so neither reaches the cell.
        QTest::newRow("two quotes mid-cell join its halves") << "a\"\"b,c" << Records{{"ab", "c"}};
        // Several cells of one record need their doubled quotes reduced, with a plain one between
        // them and another in the next record. Each must keep its own text.
        QTest::newRow("cells with doubled quotes side by side")
            << "\"a\"\"b\",\"c\"\"d\",plain,\"e\"\n\"f\"\"\""
            << Records{{"a\"b", "c\"d", "plain", "e"}, {"f\""}};
        // Enough unescaped cells in one record to move the record's buffer while it is read.
        QTest::newRow("a long record of doubled quotes")
            << QString("\"x\"\"y\",").repeated(300) + "\nz"
            << Records{QStringList(300, "x\"y") << "", {"z"}};
    }
    void parseRows() {
        QFETCH(QString, text);
        QTEST(ProductCsvCodec::parseRows(text), "records");
    }

    // The reader the import uses, cell by cell, gives what parseRows gives.
    void recordReaderAgreesWithParseRows_data() { parseRows_data(); }
    void recordReaderAgreesWithParseRows() {
        QFETCH(QString, text);
        QFETCH(Records, records);
        CsvRecordReader reader(text);
        Records read;
        // next() moves to the following record that is not dropped, and returns false when there
        // are none left.
        while (reader.next()) {
            QStringList cells;
            for (qsizetype c = 0; c < reader.size(); ++c)
                cells.append(reader.cell(c).toString());
            QCOMPARE(cells, reader.cells());
            // An index just past the end, or below zero, reads as an empty cell instead of
            // failing. Code that looks up a column in a short record can rely on this.
            QVERIFY(reader.cell(reader.size()).isEmpty());
            QVERIFY(reader.cell(-1).isEmpty());
            read.append(cells);
        }
        QCOMPARE(read, records);
        QCOMPARE(ProductCsvCodec::parseRows(text), read);
        // Calling next() again after the end must give false again, not start over.
        QVERIFY(!reader.next());
    }

    // These texts are too large or too odd to spell out their records, so only the number of
    // records and the size of the first are compared.
    void anyTextSplitsWithoutFailing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("records");
        QTest::addColumn<qsizetype>("firstRecordCells");
        // The final x keeps the record from being dropped as empty. A million commas separate a
        // million and one cells.
        QTest::newRow("a million commas")
            << QString(1'000'000, QLatin1Char(',')) + "x" << qsizetype(1) << qsizetype(1'000'001);
        // The length 7 is passed because the bytes include zeros, at which a plain C string would
        // end. The record after the line feed holds one zero character, which is content, so it
        // counts.
        QTest::newRow("binary bytes")
            << QString::fromLatin1(QByteArray("\x00\x01\xff,\x7f\n\x00", 7)) << qsizetype(2)
            << qsizetype(2);
        // The quotes open and close in turn: the first line's break is inside quotes and the
        // second line's ends the record. So 10,000 lines make 5,000 records, and the last line
        // opens a quote that is never closed and makes one more.
        QTest::newRow("unbalanced quotes over many lines")
            << QString("\"a\n").repeated(10'001) << qsizetype(5'001) << qsizetype(1);
    }
    void anyTextSplitsWithoutFailing() {
        QFETCH(QString, text);
        const Records records = ProductCsvCodec::parseRows(text);
        QTEST(records.size(), "records");
        // first() needs at least one record, so a text that yields none does not belong in this
        // table.
        QTEST(records.first().size(), "firstRecordCells");
    }

    void escape_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Cable"
                               << "\"Cable\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
        // The outer pair is added to the cell, and each of its three quotes is doubled.
        QTest::newRow("quotes doubled") << "12\" ruler \"XL\""
                                        << "\"12\"\" ruler \"\"XL\"\"\"";
        QTest::newRow("comma and line break as they are") << "a,b\nc"
                                                          << "\"a,b\nc\"";
    }
    void escape() {
        QFETCH(QString, cell);
        QFETCH(QString, escaped);
        QCOMPARE(ProductCsvCodec::escape(cell), escaped);
        // An empty cell is left out because its escaped form, a pair of quotes, parses to a record
        // of one empty cell, which is dropped.
        if (!cell.isEmpty())
            QCOMPARE(ProductCsvCodec::parseRows(escaped), Records{{cell}});
    }

    // Errors name rows with the header as row 1, so the first data row is row 2. rowCount leaves
    // out the header but includes refused rows and rows of blanks.
    void decode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withActiveCategories");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("rowCount");
        const QString h = header + "\n";
        const QString bom = QString(QChar(0xFEFF));

        QTest::newRow("empty text") << "" << true << QStringList{noRows} << 0 << 0;
        QTest::newRow("only line breaks") << "\r\n\n\r" << true << QStringList{noRows} << 0 << 0;
        QTest::newRow("header alone") << h << true << QStringList{} << 0 << 0;
        // The blanks form a record, so they are taken as a header that lacks the required columns
        // rather than as missing input.
        QTest::newRow("a line of blanks is a header")
            << "   " << true << QStringList{"Missing required columns: name, sku, price, cost."}
            << 0 << 0;
        // Without the required columns the rows are only counted: Widget and Gadget make 2, since
        // the record of two empty cells between them is dropped. Gadget has no SKU, yet no row
        // message appears.
        QTest::newRow("no price and cost, rows not read")
            << "Name,SKU\nWidget,W-1\n,\nGadget" << true
            << QStringList{"Missing required columns: price, cost."} << 0 << 2;
        QTest::newRow("one column missing")
            << "Name,SKU,Price\nWidget,W-1,1" << true
            << QStringList{"Missing required column: cost."} << 0 << 1;
        QTest::newRow("headers reordered, in capitals, with blanks and a byte-order mark")
            << bom + " COST ,price, Sku ,nAmE\n2,3,W-1,Widget" << true << QStringList{} << 1 << 1;
        // The mark is not the first character of the text here but follows a blank, so stripping
        // it only from the very start would leave the name column unrecognised.
        QTest::newRow("byte-order mark inside the first header")
            << " " + bom + "Name,SKU,Price,Cost\nWidget,W-1,1,1" << true << QStringList{} << 1 << 1;
        QTest::newRow("short record reads missing cells as empty")
            << "Name,SKU,Price,Cost,Brand,Status\nWidget,W-1,1,1" << true << QStringList{} << 1
            << 1;
        QTest::newRow("record of blanks skipped but counted")
            << h + " , , , \nWidget,W-1,1,1" << true << QStringList{} << 1 << 2;
        QTest::newRow("no name") << h + ",W-1,1,1" << true
                                 << QStringList{"Row 2 needs a name, SKU, price, and cost."} << 0
                                 << 1;
        QTest::newRow("no SKU") << h + "Widget, ,1,1" << true
                                << QStringList{"Row 2 needs a name, SKU, price, and cost."} << 0
                                << 1;
        // The quotes keep the comma in the cell, so this tests the number format and not the
        // splitting. The text 1,5 is not read as 1.5.
        QTest::newRow("price with a decimal comma")
            << h + "Widget,W-1,\"1,5\",1" << true
            << QStringList{"Row 2 needs a name, SKU, price, and cost."} << 0 << 1;
        QTest::newRow("cost missing from a short record")
            << h + "Widget,W-1,1" << true
            << QStringList{"Row 2 needs a name, SKU, price, and cost."} << 0 << 1;
        // A cell that a number parser might take for NaN or infinity is refused with the message
        // for a missing value, so a price or cost that is not finite never reaches a product.
        QTest::newRow("price that is not a number")
            << h + "Widget,W-1,NaN,1" << true
            << QStringList{"Row 2 needs a name, SKU, price, and cost."} << 0 << 1;
        QTest::newRow("infinite cost")
            << h + "Widget,W-1,1,Infinity" << true
            << QStringList{"Row 2 needs a name, SKU, price, and cost."} << 0 << 1;
        // The cell is a valid number, so it passes the check for missing values and is refused by
        // a later one with its own message.
        QTest::newRow("negative cost")
            << h + "Widget,W-1,1,-0.01" << true
            << QStringList{"Row 2 price and cost cannot be negative."} << 0 << 1;
        // The message shows the SKU trimmed but in the case the user typed, not the stored CAB-1.
        QTest::newRow("SKU of an existing product, other case")
            << h + "Widget, cab-1 ,1,1" << true
            << QStringList{"Row 2 uses a SKU that already exists: cab-1."} << 0 << 1;
        QTest::newRow("SKU of an existing variation")
            << h + "Widget,tshirt-RED,1,1" << true
            << QStringList{"Row 2 uses a SKU that already exists: tshirt-RED."} << 0 << 1;
        QTest::newRow("same SKU in rows 2 and 3")
            << h + "Widget,W-1,1,1\nGadget,w-1,2,2" << true
            << QStringList{"Row 3 uses a SKU that already exists: w-1."} << 1 << 2;
        // A SKU becomes taken only when its row is accepted. If it were recorded earlier, Gadget
        // would be refused because of a row that was never imported.
        QTest::newRow("a refused row does not take its SKU")
            << h + "Widget,W-1,-1,1\nGadget,W-1,2,2" << true
            << QStringList{"Row 2 price and cost cannot be negative."} << 1 << 2;
        // The cell is split at the bar and each part trimmed. The message names only the part that
        // failed.
        QTest::newRow("unknown category")
            << "Name,SKU,Price,Cost,Categories\nWidget,W-1,1,1,Electronics | Toys " << true
            << QStringList{"Row 2 has an unknown or inactive category: Toys."} << 0 << 1;
        QTest::newRow("inactive category")
            << "Name,SKU,Price,Cost,Categories\nWidget,W-1,1,1,seasonal" << true
            << QStringList{"Row 2 has an unknown or inactive category: seasonal."} << 0 << 1;
        QTest::newRow("no category named and none active")
            << h + "Widget,W-1,1,1" << false
            << QStringList{"Row 2 cannot be imported because no active category exists."} << 0 << 1;
        QTest::newRow("unknown brand")
            << "Name,SKU,Price,Cost,Brand\nWidget,W-1,1,1, Acme " << true
            << QStringList{"Row 2 has an unknown or inactive brand: Acme."} << 0 << 1;
        QTest::newRow("unknown supplier")
            << "Name,SKU,Price,Cost,Supplier\nWidget,W-1,1,1,Contoso" << true
            << QStringList{"Row 2 has an unknown or inactive supplier: Contoso."} << 0 << 1;
        QTest::newRow("status DRAFT") << "Name,SKU,Price,Cost,Status\nWidget,W-1,1,1,DRAFT" << true
                                      << QStringList{} << 1 << 1;
        // Export and import are not symmetric here: a product exported with this status is refused
        // when the file is read back.
        QTest::newRow("status Deleted, as the export writes it")
            << "Name,SKU,Price,Cost,Status\nWidget,W-1,1,1,Deleted" << true
            << QStringList{"Row 2 has an invalid status: Deleted."} << 0 << 1;
        // An empty threshold counts as 0, so a critical threshold of 5 lies above it.
        QTest::newRow("critical threshold over an empty low threshold")
            << "Name,SKU,Price,Cost,Low Threshold,Critical Threshold\nWidget,W-1,1,1,,5" << true
            << QStringList{"Row 2 critical threshold cannot exceed the low threshold."} << 0 << 1;
        QTest::newRow("negative threshold")
            << "Name,SKU,Price,Cost,Low Threshold\nWidget,W-1,1,1,-1" << true
            << QStringList{"Row 2 low and critical thresholds must be non-negative numbers."} << 0
            << 1;
        QTest::newRow("threshold that is not a number")
            << "Name,SKU,Price,Cost,Critical Threshold\nWidget,W-1,1,1,few" << true
            << QStringList{"Row 2 low and critical thresholds must be non-negative numbers."} << 0
            << 1;
        // The SKU, brand and status are all wrong, but a row yields one message. The SKU is
        // checked before the other two, and changing that order changes what the user reads.
        QTest::newRow("first failing check wins")
            << "Name,SKU,Price,Cost,Brand,Status\nWidget,CAB-1,1,1,Acme,gone" << true
            << QStringList{"Row 2 uses a SKU that already exists: CAB-1."} << 0 << 1;
        QTest::newRow("one good row and one bad")
            << h + "Widget,W-1,1,1\nGadget,G-1,x,1" << true
            << QStringList{"Row 3 needs a name, SKU, price, and cost."} << 1 << 2;
        // The message must insert the cell in a way that does not treat its %1 and %2 as places to
        // fill in.
        QTest::newRow("percent signs in cells stay as typed")
            << "Name,SKU,Price,Cost,Brand\nWidget,W-1,1,1,%2 %1" << true
            << QStringList{"Row 2 has an unknown or inactive brand: %2 %1."} << 0 << 1;
        // Everything from the open quote on becomes a single cell in the name column. The SKU,
        // price and cost are then missing, and Gadget is not seen as a row of its own.
        QTest::newRow("unclosed quote swallows the row")
            << h + "\"Widget,W-1,1,1\nGadget,G-1,1,1" << true
            << QStringList{"Row 2 needs a name, SKU, price, and cost."} << 0 << 1;
        QTest::newRow("a million commas")
            << QString(1'000'000, QLatin1Char(',')) << true << QStringList{noRows} << 0 << 0;
        // The W keeps the record from being dropped but lies far beyond the four columns, so the
        // row counts and has no name.
        QTest::newRow("a row of a million commas")
            << h + QString(1'000'000, QLatin1Char(',')) + "W" << true
            << QStringList{"Row 2 needs a name, SKU, price, and cost."} << 0 << 1;
        QTest::newRow("binary bytes")
            << QString::fromLatin1(QByteArray("\x00\xff\x01\n\x02,\x03\r", 8)) << true
            << QStringList{"Missing required columns: name, sku, price, cost."} << 0 << 1;
        // The second cell reads as a blank followed by w"1. Only after its doubled quote is
        // reduced and the blank trimmed does it equal the first SKU in other case.
        QTest::newRow("SKUs with doubled quotes, the second taken by the first")
            << h + "A,\"W\"\"1\",1,1\nB,\" w\"\"1\",2,2" << true
            << QStringList{"Row 3 uses a SKU that already exists: w\"1."} << 1 << 2;
        QTest::newRow("a brand with a doubled quote quoted in its message")
            << "Name,SKU,Price,Cost,Brand\n\"Widget \"\"XL\"\"\",W-1,1,1,\"Volt\"\"Edge\"" << true
            << QStringList{"Row 2 has an unknown or inactive brand: Volt\"Edge."} << 0 << 1;
        QTest::newRow("a refused category cell is checked again when repeated")
            << "Name,SKU,Price,Cost,Categories\nA,A-1,1,1,Toys\nB,B-1,1,1,Toys" << true
            << QStringList{"Row 2 has an unknown or inactive category: Toys.",
                           "Row 3 has an unknown or inactive category: Toys."}
            << 0 << 2;
        // Records ended by CR alone: far more rows than line feeds, so the SKUs of the
        // accepted rows outgrow the room first made for them.
        QString crOnly = header;
        for (int row = 1; row <= 60; ++row)
            crOnly += QStringLiteral("\rItem,S-%1,1,1").arg(row);
        // The header is row 1 and the 60 items are rows 2 to 61, so the repeat is row 62. It
        // matches S-7, taken long before the set grew.
        QTest::newRow("many rows ended by CR, the last repeating an early SKU")
            << crOnly + "\rAgain,s-7,1,1" << true
            << QStringList{"Row 62 uses a SKU that already exists: s-7."} << 60 << 61;
    }
    void decode() {
        QFETCH(QString, text);
        QFETCH(bool, withActiveCategories);
        QFETCH(QStringList, errors);
        QFETCH(int, products);
        const ProductCsvImportResult result =
            ::decode(text, withActiveCategories ? categories : inactiveOnly);
        // The lists are compared in order, so messages must follow the order of the rows.
        QCOMPARE(result.errors, errors);
        QCOMPARE(int(result.products.size()), products);
        QTEST(result.rowCount, "rowCount");
        // One refused row blocks the import even though the accepted products are still returned:
        // the table's case of one good and one bad row gives 1 product and canImport() false. A
        // header alone has no errors, yet nothing to import.
        QCOMPARE(result.canImport(), products > 0 && errors.isEmpty());
    }

    // Some of Qt's routines leave the upper halves of the vector registers in use (its fills, a
    // hash inside Qt Core); rows read in that state ran a third slower.
    void rowsAreReadWithClearVectorRegisters_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("rows accepted") << header + "\nCable,C-1,12.50,4\nLamp,L-1,30,11.25\n";
        // The first row is accepted, which the last check of the test needs. The second collides
        // with the TSHIRT-Red variation, so the refusal path runs too.
        QTest::newRow("a row refused") << header + "\nCable,C-1,12.50,4\nAgain,tshirt-red,1,1\n";
        QTest::newRow("a quoted row") << header + "\n\"Cable, \"\"long\"\"\",C-1,\"1.5\",1\n";
    }
    void rowsAreReadWithClearVectorRegisters() {
        QFETCH(QString, text);
        // This stands directly before decode, because Qt calls placed in between could change the
        // register state again.
        KIV_LEAVE_UPPER_VECTOR_STATE_IN_USE();
        const ProductCsvImportResult result = ::decode(text);
        // Checked before the result is used, since later calls could alter the registers and hide
        // the state decode left behind.
        QVERIFY(!upperVectorStateInUse());
        QVERIFY(!result.products.isEmpty());
    }

    // The room made for products follows the rows, not the line breaks: blank lines take none.
    void blankLinesTakeNoMemory_data() {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("LF") << QStringLiteral("\n");
        QTest::newRow("CR LF") << QStringLiteral("\r\n");
    }
    void blankLinesTakeNoMemory() {
        QFETCH(QString, lineBreak);
        // The text is 20 million characters of line breaks either way, so CR LF gives half as many
        // breaks as LF. It is built before the first measurement, so it does not count towards the
        // growth.
        const QString text = header + "\n" + lineBreak.repeated(20'000'000 / lineBreak.size());
        const long before = bench::peakResidentKiB();
        const ProductCsvImportResult result = ::decode(text);
        const long grownKiB = bench::peakResidentKiB() - before;
        // The limit is about 5 bytes for each LF, less than a single QString takes, so it leaves
        // no budget for a product per line break.
        QVERIFY2(grownKiB < 100 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grownKiB)));
        QCOMPARE(result.errors, QStringList());
        QCOMPARE(result.products.size(), 0);
        QCOMPARE(result.rowCount, 0);
    }

    void acceptedRowBecomesANewProduct() {
        // Price appears twice in this header, and the first of the two cells holds text that is
        // not a number, so the row is accepted only if that column is passed over. The second row
        // fills just the required cells, to show the defaults.
        const QString text = QStringLiteral(
            "Name,SKU,Barcode,Description,Categories,Price,Cost,Low Threshold,"
            "Critical Threshold,Status,Brand,Supplier,Supplier SKU,Manufacturer Part Number,"
            "Unit,Price\n"
            " USB-C Cable ,CAB-USBC-1M ,0123456789012,\" Braided, 1 m \",office | ELECTRONICS | "
            "cat-o,ignored,0.5,20,4.5,archived, voltedge ,northwind supplies,NW-77,MPN-1,"
            "Piece,12.5\n"
            "Desk Lamp,LAMP-1,,,,,2,,,,,,,,,3");
        const ProductCsvImportResult result = ::decode(text);
        QCOMPARE(result.errors.join('\n'), QString());
        QCOMPARE(result.products.size(), 2);

        Product cable;
        // The number after the time counts the imported products from 1, which keeps ids distinct
        // within one import.
        cable.id = QStringLiteral("import-%1-1").arg(importTime.toMSecsSinceEpoch());
        cable.name = "USB-C Cable";
        cable.sku = "CAB-USBC-1M";
        cable.barcode = "0123456789012";
        cable.description = "Braided, 1 m";
        cable.primaryCategoryId = "cat-o";
        // The cell names office, ELECTRONICS and cat-o. Names and ids both match regardless of
        // case, the third repeats the first and is dropped, and the order typed is kept, so the
        // first becomes the primary category.
        cable.categoryIds = {"cat-o", "cat-e"};
        cable.brandName = "VoltEdge";
        cable.supplierName = "Northwind Supplies";
        cable.supplierSku = "NW-77";
        cable.manufacturerPartNumber = "MPN-1";
        cable.unitName = "Piece";
        cable.price = 12.5; // the later Price column wins
        cable.cost = 0.5;
        cable.lowThreshold = 20;
        cable.criticalThreshold = 4.5;
        // The status is stored in its standard spelling, not as typed in the cell.
        cable.attributes = {{"Status", "Archived"}, {"Created", "CSV import"}};
        cable.createdAt = importTime;
        // Whole products are compared, so a field not set above must keep its default. If decode
        // starts to fill another field, it has to be set here too.
        QCOMPARE(result.products.at(0), cable);

        const Product& lamp = result.products.at(1);
        QCOMPARE(lamp.id, QStringLiteral("import-%1-2").arg(importTime.toMSecsSinceEpoch()));
        QCOMPARE(lamp.categoryIds, QStringList{"cat-e"}); // the first active category
        QCOMPARE(lamp.primaryCategoryId, QStringLiteral("cat-e"));
        QCOMPARE(lamp.attributes.value("Status"), QStringLiteral("Active"));
        QCOMPARE(lamp.lowThreshold, 0.0);
    }

    void rowsRepeatingACategoryCellShareItsIds() {
        const ProductCsvImportResult result =
            ::decode("Name,SKU,Price,Cost,Categories\nA,A-1,1,1,Office | electronics\n"
                     "B,B-1,1,1,Office | electronics\nC,C-1,1,1,cat-e");
        QCOMPARE(result.errors, QStringList());
        QCOMPARE(result.products.size(), 3);
        // Both rows are checked because the second could take ids remembered from the first, and
        // must end up with the same list and the same primary category.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(result.products.at(i).categoryIds, (QStringList{"cat-o", "cat-e"}));
            QCOMPARE(result.products.at(i).primaryCategoryId, QStringLiteral("cat-o"));
        }
        QCOMPARE(result.products.at(2).categoryIds, QStringList{"cat-e"});
    }

    void categoryIdWinsOverAnEqualName() {
        // C-2 equals the name of the first category and the id of the second, ignoring case. A
        // single search down the list by id or name would stop at the first and give c-1.
        const QList<Category> tricky{{.id = "c-1", .name = "c-2", .isActive = true},
                                     {.id = "c-2", .name = "Second", .isActive = true}};
        const ProductCsvImportResult result = ProductCsvCodec::decode(
            {}, {}, tricky, "Name,SKU,Price,Cost,Categories\nW,W-1,1,1,C-2", {}, importTime);
        // value(0) gives a default product when the row was refused, so the test fails on the
        // comparison instead of reading past the end of the list.
        QCOMPARE(result.products.value(0).categoryIds, QStringList{"c-2"});
    }

    // The set the codec keeps must find exactly what isSkuTaken finds.
    void skuChecksAgreeWithTheIdentifierRules_data() {
        // The list mixes exact matches with near misses: a base SKU with a bare hyphen, a suffix
        // without its base, a prefix of a SKU, and letters whose case folding is unusual. No
        // expected answer is written here, because it comes from the identifier rules.
        QTest::addColumn<QString>("sku");
        for (const char* sku :
             {"TSHIRT", " tshirt ", "TSHIRT-RED", "tshirt-red", "TSHIRT-", "-Red", "CAB-1",
              "cab-1 ", "CAB", "W-1", "ärmel", "ÄRMEL ", "armel", "tshirt-grösse", "TSHIRT-GRÖSSE",
              "tshirt-größe", "k-1", "K-1", "\u212a-1"})
            QTest::newRow(sku) << QString::fromUtf8(sku);
    }
    void skuChecksAgreeWithTheIdentifierRules() {
        QFETCH(QString, sku);
        const bool taken = ProductIdentifierRules::isSkuTaken(sku, existingProducts());
        // The SKU is quoted so that its blanks and letters arrive as typed. A SKU containing a
        // quote would have to be escaped first.
        const ProductCsvImportResult result = ::decode(header + "\nWidget,\"" + sku + "\",1,1");
        // The rest of the row is valid, so a missing product can only mean that its SKU was
        // refused.
        QCOMPARE(result.products.isEmpty(), taken);
    }

    // The taken SKUs hold as their set grows past the room first made for it: for products
    // with many variations, and for more rows than the first lines of the text suggest.
    void skuChecksHoldAsTheSetGrows_data() {
        QTest::addColumn<int>("variationsEach");
        QTest::addColumn<int>("longRows"); // rows with a long description, first
        QTest::addColumn<int>("shortRows");
        // Fifty products with 60 variations each take 3,050 SKUs before the first row is read.
        QTest::newRow("many variations") << 60 << 0 << 300;
        // The first 40 lines run to over 1,000 characters and the other 6,000 are short, so a row
        // count guessed from the early lines comes out far too low.
        QTest::newRow("more rows than the first lines suggest") << 0 << 40 << 6000;
        QTest::newRow("both") << 30 << 40 << 3000;
    }
    void skuChecksHoldAsTheSetGrows() {
        QFETCH(int, variationsEach);
        QFETCH(int, longRows);
        QFETCH(int, shortRows);
        constexpr int existingCount = 50;
        QList<Product> existing;
        for (int p = 0; p < existingCount; ++p) {
            Product product;
            product.id = QStringLiteral("p-%1").arg(p);
            product.sku = QStringLiteral("EX-%1").arg(p);
            for (int v = 0; v < variationsEach; ++v)
                product.variations.append(
                    ProductVariation{.skuSuffix = QStringLiteral("V%1").arg(v)});
            existing.append(product);
        }
        const QString longText(1000, QLatin1Char('d'));
        QString text = header + ",Description\n";
        QStringList acceptedSkus;
        QStringList errors;
        // The loop writes the text and predicts its outcome together, keeping its own list of
        // accepted SKUs. The branches are tried in order, so a row that fits two patterns follows
        // the first.
        for (int i = 0; i < longRows + shortRows; ++i) {
            QString sku = QStringLiteral("IM-%1").arg(i);
            bool taken = false;
            // Row index 3 is the first such case: IM-0 to IM-2 are accepted, the middle one is
            // IM-1, and the row repeats it as im-1.
            if (i % 7 == 3 && !acceptedSkus.isEmpty()) { // an earlier row's, in other case
                sku = acceptedSkus.at(acceptedSkus.size() / 2).toLower();
                taken = true;
            } else if (i % 11 == 5) { // an existing product's
                sku = QStringLiteral("ex-%1").arg(i % existingCount);
                taken = true;
            } else if (i % 13 == 6) { // an existing variation's, when there is one
                sku = QStringLiteral("Ex-%1-v%2")
                          .arg(QString::number(i % existingCount), QString::number(i % 70));
                // Without variations such a SKU is free the first time and taken when the same one
                // returns. Index 6 gives Ex-6-v6, and so does index 4556, which must then be
                // refused.
                taken = i % 70 < variationsEach || acceptedSkus.contains(sku, Qt::CaseInsensitive);
            }
            text += QStringLiteral("Item,%1,1,1,%2\n").arg(sku, i < longRows ? longText : "");
            if (taken)
                errors.append(QStringLiteral("Row %1 uses a SKU that already exists: %2.")
                                  .arg(QString::number(i + 2), sku));
            else
                acceptedSkus.append(sku);
        }
        const ProductCsvImportResult result =
            ProductCsvCodec::decode(brands, suppliers, categories, text, existing, importTime);
        QCOMPARE(result.errors, errors);
        QStringList skus;
        for (const Product& product : result.products)
            skus.append(product.sku);
        QCOMPARE(skus, acceptedSkus);
        QCOMPARE(result.rowCount, longRows + shortRows);
    }

    void encodeWritesOneQuotedLinePerProduct() {
        Product lamp;
        lamp.name = "Desk \"Pro\" Lamp";
        lamp.sku = "LAMP-1";
        lamp.barcode = "4006381333931";
        // When both descriptions are set, the short one is exported and the internal note stays
        // out of the file.
        lamp.shortDescription = "LED, dimmable";
        lamp.description = "internal note";
        // An id with no matching category is written as the id itself, while a category with an
        // empty name is left out, so the cell reads "Office | cat-gone".
        lamp.categoryIds = {"cat-o", "cat-gone", "cat-empty"};
        lamp.price = 12.5;
        lamp.cost = 7;
        lamp.lowThreshold = 10;
        // Thresholds are written without decimals and a half goes away from zero, so 2.5 is
        // exported as 3.
        lamp.criticalThreshold = 2.5;
        lamp.brandName = "Brightline";
        lamp.supplierName = "Northwind Supplies";
        lamp.supplierSku = "NW-1";
        lamp.manufacturerPartNumber = "BL-100";
        lamp.unitName = "Piece";
        lamp.attributes = {{"Status", "Deleted"}};
        QList<Category> named = categories;
        named.append({.id = "cat-empty", .name = "", .isActive = true});
        QCOMPARE(ProductCsvCodec::encode({lamp}, named),
                 ProductCsvCodec::templateText() +
                     "\"Desk \"\"Pro\"\" Lamp\",\"LAMP-1\",\"4006381333931\",\"LED, dimmable\","
                     "\"Office | cat-gone\",\"12.50\",\"7.00\",\"10\",\"3\",\"Deleted\","
                     "\"Brightline\",\"Northwind Supplies\",\"NW-1\",\"BL-100\",\"Piece\"\n");
        // Without products the result is still the header line, not an empty text.
        QCOMPARE(ProductCsvCodec::encode({}, categories), ProductCsvCodec::templateText());
    }

    void encodeCategoriesDescriptionAndStatus_data() {
        QTest::addColumn<QStringList>("categoryIds");
        QTest::addColumn<QString>("primaryCategoryId");
        QTest::addColumn<QString>("categoriesCell");
        // The primary category is not added to a list that lacks it. It is used only when the list
        // is empty.
        QTest::newRow("names of all categories, inactive ones too")
            << QStringList{"cat-s", "cat-e"} << "cat-o"
            << "Seasonal | Electronics";
        QTest::newRow("the primary category when the list is empty") << QStringList{} << "cat-o"
                                                                     << "Office";
        QTest::newRow("no categories and no primary") << QStringList{} << ""
                                                      << "";
        QTest::newRow("empty ids dropped") << QStringList{"", "cat-e", ""} << ""
                                           << "Electronics";
    }
    void encodeCategoriesDescriptionAndStatus() {
        QFETCH(QStringList, categoryIds);
        QFETCH(QString, primaryCategoryId);
        Product product;
        product.categoryIds = categoryIds;
        product.primaryCategoryId = primaryCategoryId;
        product.description = "notes";
        const QStringList cells = exportedCells(product);
        // Checked before the at() calls, which need the cells to exist: exportedCells returns an
        // empty list when the export does not have two records.
        QCOMPARE(cells.size(), 15);
        QTEST(cells.at(4), "categoriesCell");
        // With no short description set, the full description is exported instead.
        QCOMPARE(cells.at(3), QStringLiteral("notes"));
        // The product has no Status attribute, and export then writes Active.
        QCOMPARE(cells.at(9), QStringLiteral("Active"));
    }

    void encodeNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("twoDecimals");
        QTest::addColumn<QString>("noDecimals");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("whole") << 5.0 << "5.00"
                               << "5";
        // Rounding to even would give 2 here, so this row fixes the choice of rounding a half away
        // from zero.
        QTest::newRow("half at the last place") << 2.5 << "2.50"
                                                << "3";
        QTest::newRow("negative half away from zero") << -2.5 << "-2.50"
                                                      << "-3";
        QTest::newRow("half carrying over nines") << 9.5 << "9.50"
                                                  << "10";
        // 0.125 is exact in binary, so it is a true half at two decimals and becomes 0.13.
        QTest::newRow("exact half at two decimals") << 0.125 << "0.13"
                                                    << "0";
        // The value rounds to zero without decimals but keeps its sign, so the cell reads -0.
        QTest::newRow("negative exact half at two decimals") << -0.375 << "-0.38"
                                                             << "-0";
        // The stored double lies slightly below 1.005, so rounding must use the binary value and
        // not the decimal text one would print.
        QTest::newRow("just below a half in binary") << 1.005 << "1.00"
                                                     << "1";
        QTest::newRow("half of one") << 0.5 << "0.50"
                                     << "1";
        // Large values are written out in full, never with an exponent.
        QTest::newRow("large") << 1e21 << "1000000000000000000000.00"
                               << "1000000000000000000000";
        QTest::newRow("not a number") << nan << "NaN"
                                      << "NaN";
    }
    void encodeNumbers() {
        QFETCH(double, value);
        Product product;
        product.price = value;
        // One value goes through two columns to cover both formats: price, cell 5, has two
        // decimals and the low threshold, cell 7, has none.
        product.lowThreshold = value;
        const QStringList cells = exportedCells(product);
        QTEST(cells.value(5), "twoDecimals");
        QTEST(cells.value(7), "noDecimals");
    }

    void exportThenImportKeepsTheTexts() {
        // The texts hold quotes, commas, bars and line breaks, which must come back unchanged. A
        // bar separates values only in the categories cell. The numbers are chosen to survive the
        // export's rounding: at most two decimals for money and whole thresholds.
        Product awkward;
        awkward.name = "Ruler 12\" \"Pro\", steel | metric";
        awkward.sku = "RUL-\"12\"";
        awkward.barcode = "a,b";
        awkward.description = "first line\nsecond, \"quoted\" line\r\nthird | last";
        awkward.categoryIds = {"cat-e", "cat-o"};
        awkward.price = 12.25;
        awkward.cost = 3.1;
        awkward.lowThreshold = 8;
        awkward.criticalThreshold = 2;
        awkward.brandName = "Clickwell";
        awkward.supplierName = "Northwind Supplies";
        awkward.supplierSku = "x,\"y\"";
        awkward.manufacturerPartNumber = "M|N";
        awkward.unitName = "Box, 12";
        awkward.attributes = {{"Status", "Draft"}};
        Product plain;
        plain.name = "Plain";
        plain.sku = "PLAIN-1";
        plain.price = 1;
        plain.cost = 1;

        const QString text = ProductCsvCodec::encode({awkward, plain}, categories);
        // No existing products are passed. If the exported ones were, their rows would be refused
        // because their SKUs are already taken.
        const ProductCsvImportResult result =
            ProductCsvCodec::decode(brands, suppliers, categories, text, {}, importTime);
        QCOMPARE(result.errors, QStringList());
        QCOMPARE(result.rowCount, 2);
        QVERIFY(result.canImport());
        const Product& back = result.products.at(0);
        QCOMPARE(back.name, awkward.name);
        QCOMPARE(back.sku, awkward.sku);
        QCOMPARE(back.barcode, awkward.barcode);
        QCOMPARE(back.description, awkward.description);
        QCOMPARE(back.categoryIds, awkward.categoryIds);
        QCOMPARE(back.price, awkward.price);
        // The cell reads 3.10, which parses to the same double as the literal, so an exact
        // comparison holds.
        QCOMPARE(back.cost, 3.1);
        QCOMPARE(back.lowThreshold, awkward.lowThreshold);
        QCOMPARE(back.criticalThreshold, awkward.criticalThreshold);
        QCOMPARE(back.brandName, awkward.brandName);
        QCOMPARE(back.supplierName, awkward.supplierName);
        QCOMPARE(back.supplierSku, awkward.supplierSku);
        QCOMPARE(back.manufacturerPartNumber, awkward.manufacturerPartNumber);
        QCOMPARE(back.unitName, awkward.unitName);
        QCOMPARE(back.attributes.value("Status"), QStringLiteral("Draft"));
        QCOMPARE(result.products.at(1).name, plain.name);
    }

    // The header line is written without quotes, unlike the product lines, and encode starts its
    // output with this same text.
    void templateIsTheHeaderLine() {
        const QString text = ProductCsvCodec::templateText();
        QCOMPARE(ProductCsvCodec::parseRows(text), Records{ProductCsvCodec::headers()});
        // The columns are spelled out because other tests read exported cells by position, such as
        // 4 for categories and 9 for status. Moving a column means changing those indexes as well.
        QCOMPARE(text, QStringLiteral("Name,SKU,Barcode,Description,Categories,Price,Cost,"
                                      "Low Threshold,Critical Threshold,Status,Brand,Supplier,"
                                      "Supplier SKU,Manufacturer Part Number,Unit\n"));
    }
};

// The tests need no window system, so this main creates only a core application. The include after
// it brings in the meta-object code, which a Q_OBJECT class declared in a source file needs.
QTEST_GUILESS_MAIN(TestProductCsvCodec)
#include "TestProductCsvCodec.moc"
