/*
 * Checks Brand as a plain value, without a server: the code derived from a name, reading the
 * service's JSON, writing it back and copying. Functions ending in _data fill a table, and Qt Test
 * runs the function of the same base name once for each row. Reading is lenient about absent or
 * null fields but throws for a product count of the wrong kind, and the two groups of rows mark
 * that border.
 */
#include "core/utils/StrictJson.h"
#include "features/catalog/domain/Brand.h"

#include <QTest>

using namespace kiv;

class TestBrand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows pin one rule: letters A to Z and digits are kept in upper case, and a run of other
    // characters becomes one hyphen, except at the ends where it disappears.
    void codeFromName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        // The leading blanks vanish, the blank between the words gives one hyphen, " & " gives one
        // more and the final ". " vanishes.
        QTest::newRow("blanks and punctuation") << "  Acme Tools & Co. "
                                                << "ACME-TOOLS-CO";
        QTest::newRow("lower case and digits") << "3m scotch"
                                               << "3M-SCOTCH";
        QTest::newRow("run of separators is one hyphen") << "Volt -- Edge"
                                                         << "VOLT-EDGE";
        QTest::newRow("hyphens at the ends go") << "-Nordpak-"
                                                << "NORDPAK";
        // An accented letter is a separator and is not turned into its base letter: "é " between
        // the words is one run and so one hyphen, and the last é is cut off.
        QTest::newRow("letters outside A to Z separate") << "Café Olé"
                                                         << "CAF-OL";
        // A name can end up with no code at all. That is a normal result here and not an error.
        QTest::newRow("only punctuation") << " &.! "
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void codeFromName() {
        QFETCH(QString, name);
        QTEST(Brand::codeFromName(name), "code");
    }

    void fromJson_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("productCount");
        QTest::addColumn<bool>("isActive");
        QTest::newRow("whole count, active")
            << QByteArray("{\"product_count\": 12, \"status\": \"active\"}") << qint64(12) << true;
        // Cut, not rounded: 7.9 gives 7 and not 8.
        QTest::newRow("fraction cut to its whole part")
            << QByteArray("{\"product_count\": 7.9}") << qint64(7) << true;
        // Null counts as 0, and a brand without a status is active.
        QTest::newRow("null count and no status")
            << QByteArray("{\"product_count\": null}") << qint64(0) << true;
        QTest::newRow("archived") << QByteArray("{\"status\": \"archived\"}") << qint64(0) << false;
        // The status is matched exactly, in lower case; other spellings and other words leave the
        // brand active.
        QTest::newRow("archived in capitals stays active")
            << QByteArray("{\"status\": \"ARCHIVED\"}") << qint64(0) << true;
        QTest::newRow("inactive is not archived")
            << QByteArray("{\"status\": \"inactive\"}") << qint64(0) << true;
    }
    void fromJson() {
        QFETCH(QByteArray, json);
        const Brand brand = Brand::fromJson(Json::parse(json.toStdString()));
        QTEST(brand.productCount, "productCount");
        QTEST(brand.isActive, "isActive");
    }

    // The numeric id 42 arrives as the text "42", and the null description becomes an empty text.
    void readsTextsWithEmptyFallbacks() {
        const Brand brand = Brand::fromJson(Json::parse(
            "{\n"
            "            \"id\": 42, \"name\": \"Clickwell\", \"description\": null, \"origin\": "
            "\"Germany\",\n"
            "            \"vendor\": \"Northwind\", \"website\": \"https://clickwell.example\",\n"
            "            \"warranty_notes\": \"24 months\"}"));
        // Whole values are compared, so the fields left out here (description, count, active flag)
        // must have come out as their defaults.
        QCOMPARE(brand, (Brand{.id = "42",
                               .name = "Clickwell",
                               .origin = "Germany",
                               .vendor = "Northwind",
                               .website = "https://clickwell.example",
                               .warrantyNotes = "24 months"}));
    }

    void productCountOfAnotherKindFails_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("text") << QByteArray("{\"product_count\": \"12\"}");
        QTest::newRow("boolean") << QByteArray("{\"product_count\": true}");
        QTest::newRow("list") << QByteArray("{\"product_count\": [1]}");
        // A valid JSON number, but far beyond the range of qint64.
        QTest::newRow("too large for a count") << QByteArray("{\"product_count\": 1e300}");
        // The largest qint64 is 2^63 - 1 = 9223372036854775807, so this is the first whole number
        // that no longer fits.
        QTest::newRow("2^63") << QByteArray("{\"product_count\": 9223372036854775808}");
        QTest::newRow("2^64") << QByteArray("{\"product_count\": 18446744073709551616}");
    }
    void productCountOfAnotherKindFails() {
        QFETCH(QByteArray, json);
        // Unlike null, which reads as 0, a value of the wrong kind ends the reading with an
        // exception, so a bad answer cannot pass for a brand without products.
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError,
                                 Brand::fromJson(Json::parse(json.toStdString())));
    }

    void writesCodeTextsAndStatusWithoutIdOrCount() {
        const Brand brand{.id = "e7-1",
                          .name = "  Acme Tools & Co. ",
                          .description = "Hand tools",
                          .origin = "USA",
                          .productCount = 9,
                          .vendor = "Acme Direct",
                          .website = "https://acme.example",
                          .warrantyNotes = "Lifetime",
                          .isActive = false};
        // Comparing the dumped text fixes the key order too. The name goes out with its blanks
        // while the code is built without them, and neither id nor product count is written.
        QCOMPARE(QString::fromStdString(brand.toApiJson().dump()),
                 QStringLiteral(
                     "{\"code\":\"ACME-TOOLS-CO\",\"name\":\"  Acme Tools & Co. \","
                     "\"description\":\"Hand tools\",\"origin\":\"USA\",\"vendor\":\"Acme Direct\","
                     "\"website\":\"https://acme.example\",\"warranty_notes\":\"Lifetime\","
                     "\"status\":\"archived\"}"));
        // The first argument of copyWith sets the active flag, and the status text follows from
        // it.
        QCOMPARE(
            QString::fromStdString(brand.copyWith(true).toApiJson()["status"].get<std::string>()),
            QStringLiteral("active"));
    }

    void copyWithKeepsIdAndCount() {
        const Brand brand{.id = "e7-1", .name = "Old", .productCount = 4, .website = "w"};
        // The flag has to be given on each copy, while fields that are not named keep their value,
        // here the id, the count 4 and the website.
        const Brand copy = brand.copyWith(false, {.name = "New", .warrantyNotes = "1 year"});
        QCOMPARE(copy, (Brand{.id = "e7-1",
                              .name = "New",
                              .productCount = 4,
                              .website = "w",
                              .warrantyNotes = "1 year",
                              .isActive = false}));
    }
};

// Runs with a QCoreApplication and no GUI. The moc include below is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestBrand)
#include "TestBrand.moc"
