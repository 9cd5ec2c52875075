/*
 * Checks how products, categories and their nested records are read from JSON and how a product is
 * written back for the API. Rows of JSON text pass through small helpers into the fromJson
 * readers, and the resulting fields, or the text of the written object, are compared with
 * literals. The reading tests pin down how wrong kinds, nulls and absent keys turn into defaults,
 * text or an exception. The writing tests compare dumped text, so key order and number format
 * count as part of the result. One filled-in sample product serves the writing, round-trip and
 * copy tests, each of which works on its own instance.
 */
#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"

#include "core/utils/StrictJson.h"

#include <QTest>

using namespace kiv;

namespace {

// These have the shape of version 4 UUIDs, with the third group starting with 4 and the fourth
// with 8, 9 or a. The shape matters because the writer sends a reference in any other form as
// null, or drops it from a list.
const QString uuidA = QStringLiteral("10000000-0000-4000-8000-000000000001");
const QString uuidB = QStringLiteral("10000000-0000-4000-8000-000000000002");
const QString uuidUnit = QStringLiteral("20000000-0000-4000-9000-00000000000a");
const QString uuidSupplier = QStringLiteral("30000000-0000-4000-a000-00000000000b");

// Text that does not parse becomes the JSON string "not JSON" instead of stopping the test. A
// typing slip in a data row therefore shows up later as an odd value or a failed read, not as a
// parse error.
Json parse(const QString& text) {
    return parseJson(text.toUtf8()).value_or(Json("not JSON"));
}

// A product object with one key set to a JSON value given as text.
Json withKey(const QString& key, const QString& jsonValue) {
    // The nested braces build an object, since the list holds a pair that starts with a string.
    // The id is there so that a row about another key starts from a product that has one; a row
    // for "id" overwrites it.
    Json object = {{"id", "p-1"}};
    // A null QString leaves the key out, while the text "null" stores a JSON null. The rows rely
    // on that difference to test absent and null separately, so an absent key must be given as
    // QString() and not as "".
    if (!jsonValue.isNull())
        object[key.toStdString()] = parse(jsonValue);
    return object;
}

// Without an indent argument the dump is compact, so expected texts carry no blanks between
// tokens. It also lists keys in the order the object holds them, which makes a comparison of dumps
// sensitive to order.
QString dump(const Json& value) {
    return QString::fromStdString(value.dump());
}

// A product with every field set to something other than its default.
Product fullProduct() {
    // The initializers have to follow the declaration order of the fields. Whole numbers such as
    // 20 sit beside fractions such as 49.9 so that the written form of both is seen ("20.0" and
    // "49.9"). Changing a value here also means changing the expected text in writesKeysInOrder,
    // and the creation time is repeated in readerTakesBackWhatTheWriterSends.
    return Product{
        .id = QStringLiteral("a0000000-0000-4000-8000-0000000000f1"),
        .name = QStringLiteral("Desk Lamp"),
        .sku = QStringLiteral("LMP-DESK"),
        .barcode = QStringLiteral("4006381333931"),
        .shortDescription = QStringLiteral("LED lamp"),
        .description = QStringLiteral("Shelf 3"),
        .primaryCategoryId = uuidA,
        .categoryIds = {uuidA, uuidB},
        .brandName = QStringLiteral("Lumen"),
        .model = QStringLiteral("L2"),
        .unitId = uuidUnit,
        .unitName = QStringLiteral("Piece"),
        .price = 49.9,
        .cost = 20,
        .taxRate = 19,
        .taxInclusive = true,
        .lowThreshold = 10,
        .criticalThreshold = 2.5,
        .skuMode = QStringLiteral("auto"),
        .codeType = QStringLiteral("qr"),
        .supplierName = QStringLiteral("Bright Ltd"),
        .supplierId = uuidSupplier,
        .supplierSku = QStringLiteral("BR-77"),
        .manufacturerPartNumber = QStringLiteral("MPN-1"),
        .hsCode = QStringLiteral("9405"),
        .inventoryMode = QStringLiteral("non_stocked"),
        .allowBackorders = true,
        .serialTracking = true,
        .lotTracking = true,
        .publishToSalesChannels = false,
        .imageNames = {QStringLiteral("lamp.png")},
        .mediaAttachments = {{QStringLiteral("m1"), QStringLiteral("lamp.png"),
                              QStringLiteral("https://cdn.test/lamp.png"),
                              QStringLiteral("image/png"), 2048, true}},
        .variations = {{QStringLiteral("v1"), QStringLiteral("Colour"), QStringLiteral("Black"),
                        QStringLiteral("BLK"), 5, 2.25, 0}},
        .warehouseDefaults = {{QStringLiteral("wh-1"), 5, 1.5, QStringLiteral("A-01")}},
        .attributes = {{QStringLiteral("Finish"), QStringLiteral("Matte")},
                       {QStringLiteral("Status"), QStringLiteral("Archived")}},
        .createdAt = QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC),
    };
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and the slot of the same name without the suffix then runs once for every row, so the two names
// must stay in step.
class TestProduct : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty object is a valid product and does not throw. Two results are easy to miss: the
    // missing id reads as the text "null", and a "Status" attribute of "Active" is added although
    // the object has no attributes.
    void emptyObjectReadsAsDefaults() {
        const Product read = Product::fromJson(Json::object());
        // Fields not named here take the defaults of the struct itself, so a changed default could
        // move both sides of the comparison together. The literal checks below hold the important
        // defaults in place independently.
        const Product expected{
            .id = QStringLiteral("null"),
            .attributes = {{QStringLiteral("Status"), QStringLiteral("Active")}}};
        QCOMPARE(read, expected);
        // The fallback is midnight in local time, not UTC, so the instant it stands for depends on
        // the time zone of the machine.
        QCOMPARE(read.createdAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(read.skuMode, QStringLiteral("manual"));
        QCOMPARE(read.codeType, QStringLiteral("barcode"));
        QCOMPARE(read.inventoryMode, QStringLiteral("stocked"));
        QVERIFY(read.publishToSalesChannels);
    }

    // Values that are not text are taken as their JSON text, so 12 reads as "12" and true as
    // "true". Null depends on the field: the id becomes "null", the sku becomes empty, and the two
    // mode fields return to their defaults.
    void textFields_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("json"); // null: key absent
        QTest::addColumn<QString>("expected");
        QTest::newRow("id as number") << "id"
                                      << "12"
                                      << "12";
        QTest::newRow("id null") << "id"
                                 << "null"
                                 << "null";
        // The text keeps the decimal part, so the value must not pass through an integer or a
        // shortest-form conversion, which would give "2048".
        QTest::newRow("name as number") << "name"
                                        << "2048.0"
                                        << "2048.0";
        QTest::newRow("sku null") << "sku"
                                  << "null"
                                  << "";
        QTest::newRow("sku mode absent") << "sku_mode" << QString() << "manual";
        QTest::newRow("sku mode null") << "sku_mode"
                                       << "null"
                                       << "manual";
        QTest::newRow("sku mode given") << "sku_mode"
                                        << R"("auto")"
                                        << "auto";
        QTest::newRow("inventory mode null") << "inventory_mode"
                                             << "null"
                                             << "stocked";
        QTest::newRow("code type as bool") << "code_type"
                                           << "true"
                                           << "true";
    }
    void textFields() {
        QFETCH(QString, key);
        QFETCH(QString, json);
        QFETCH(QString, expected);
        Json object = withKey(key, json);
        if (key == QLatin1String("id") && json.isNull())
            object.erase("id");
        const Product product = Product::fromJson(object);
        // A key missing from this table would read as an empty string, and a row expecting ""
        // would then pass without testing anything. A row for a new key needs an entry here as
        // well.
        const QHash<QString, QString> read{{"id", product.id},
                                           {"name", product.name},
                                           {"sku", product.sku},
                                           {"sku_mode", product.skuMode},
                                           {"inventory_mode", product.inventoryMode},
                                           {"code_type", product.codeType}};
        QCOMPARE(read.value(key), expected);
    }

    // A price may come as a number or as text. Text counts when the whole of it, apart from blanks
    // around it, is a number with a decimal point; otherwise the field reads as 0 and nothing is
    // thrown.
    void numbers_data() {
        QTest::addColumn<QString>("json"); // the value of "price"; null: absent
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal text") << R"("12.50")" << 12.5;
        QTest::newRow("number") << "12.5" << 12.5;
        QTest::newRow("integer") << "12" << 12.0;
        QTest::newRow("text with blanks") << R"("  7 ")" << 7.0;
        QTest::newRow("exponent text") << R"("1e2")" << 100.0;
        QTest::newRow("negative text") << R"("-3.5")" << -3.5;
        // The result is 0 and not 12, which shows that a readable beginning is not enough: the
        // text is taken whole or not at all.
        QTest::newRow("decimal comma") << R"("12,50")" << 0.0;
        QTest::newRow("currency sign") << R"("$5")" << 0.0;
        QTest::newRow("not a number") << R"("twelve")" << 0.0;
        QTest::newRow("boolean") << "true" << 0.0;
        QTest::newRow("null") << "null" << 0.0;
        QTest::newRow("absent") << QString() << 0.0;
        // A double ends near 1.8e308, so 1e400 cannot be held. The field must read as 0 and not as
        // infinity, which would spread through later sums.
        QTest::newRow("beyond a double") << "1e400" << 0.0;
        QTest::newRow("below the lowest double") << "-1e400" << 0.0;
    }
    void numbers() {
        QFETCH(QString, json);
        QFETCH(double, expected);
        // Every number field goes through the same rule; check them all with one value.
        Json object = {{"id", "p-1"}};
        // withKey sets one key, so the object is built by hand here. For the absent row the loop
        // adds nothing and all five fields are read from an object that has just the id.
        for (const char* key : {"price", "cost", "tax_rate", "low_threshold", "critical_threshold"})
            if (!json.isNull())
                object[key] = parse(json);
        const Product product = Product::fromJson(object);
        // QCOMPARE allows a tiny relative difference between doubles, but against an expected 0.0
        // that margin shrinks to nothing. The rows for unreadable values therefore demand an exact
        // zero.
        QCOMPARE(product.price, expected);
        QCOMPARE(product.cost, expected);
        QCOMPARE(product.taxRate, expected);
        QCOMPARE(product.lowThreshold, expected);
        QCOMPARE(product.criticalThreshold, expected);
    }

    // A flag changes from its default only on a real JSON boolean. Tax, backorder, serial and lot
    // flags start as false, so the text "true" or the number 1 leaves them false; publishing
    // starts as true and needs a JSON false to turn off.
    void flags_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("json"); // null: absent
        QTest::addColumn<bool>("expected");
        QTest::newRow("tax inclusive true") << "tax_inclusive"
                                            << "true" << true;
        QTest::newRow("tax inclusive as text") << "tax_inclusive"
                                               << R"("true")" << false;
        QTest::newRow("tax inclusive as 1") << "tax_inclusive"
                                            << "1" << false;
        QTest::newRow("backorders absent") << "allow_backorders" << QString() << false;
        QTest::newRow("serial true") << "serial_tracking"
                                     << "true" << true;
        QTest::newRow("lot null") << "lot_tracking"
                                  << "null" << false;
        QTest::newRow("publish null") << "publish_to_sales_channels"
                                      << "null" << true;
        QTest::newRow("publish absent") << "publish_to_sales_channels" << QString() << true;
        QTest::newRow("publish false") << "publish_to_sales_channels"
                                       << "false" << false;
        // This looks reversed but follows from the default: the text "false" is not a boolean, so
        // it is ignored and the product stays published. The number 0 in the next row behaves the
        // same way.
        QTest::newRow("publish as text false") << "publish_to_sales_channels"
                                               << R"("false")" << true;
        QTest::newRow("publish as 0") << "publish_to_sales_channels"
                                      << "0" << true;
    }
    void flags() {
        QFETCH(QString, key);
        QFETCH(QString, json);
        QFETCH(bool, expected);
        const Product p = Product::fromJson(withKey(key, json));
        // A key that is not listed here reads as false, so a new row that expects false would pass
        // without looking at the product.
        const QHash<QString, bool> read{{"tax_inclusive", p.taxInclusive},
                                        {"allow_backorders", p.allowBackorders},
                                        {"serial_tracking", p.serialTracking},
                                        {"lot_tracking", p.lotTracking},
                                        {"publish_to_sales_channels", p.publishToSalesChannels}};
        QCOMPARE(read.value(key), expected);
    }

    // A list field of the wrong kind makes the whole product unreadable, whereas null counts as an
    // empty list. Media attachments are the exception: text or an object in their place gives an
    // empty list and no exception.
    void lists_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("count");
        QTest::newRow("category ids as text") << "category_ids"
                                              << R"("a,b")" << true << 0;
        QTest::newRow("category ids null") << "category_ids"
                                           << "null" << false << 0;
        // Id lists keep every entry by turning it into text, so the 2 and the null survive and the
        // count is 3. The test body checks the resulting words for this row.
        QTest::newRow("category ids of mixed kinds") << "category_ids"
                                                     << R"(["a", 2, null])" << false << 3;
        QTest::newRow("image names as object") << "image_names"
                                               << "{}" << true << 0;
        QTest::newRow("variants as number") << "variants"
                                            << "5" << true << 0;
        // In lists of records an entry that is not an object is skipped, not refused. The 3 is
        // dropped and the object stays, which leaves one variation.
        QTest::newRow("variants with a number and an object")
            << "variants"
            << R"([3, {"name": "Red"}])" << false << 1;
        QTest::newRow("warehouse defaults as text") << "warehouse_defaults"
                                                    << R"("wh")" << true << 0;
        // The array and the text are skipped, but the empty object counts as a record with default
        // values. Four entries therefore give two.
        QTest::newRow("warehouse defaults skip non-objects")
            << "warehouse_defaults"
            << R"([{"warehouse_id": "w"}, [], "x", {}])" << false << 2;
        QTest::newRow("media attachments as text") << "media_attachments"
                                                   << R"("lamp.png")" << false << 0;
        QTest::newRow("media attachments as object") << "media_attachments"
                                                     << R"({"url": "x"})" << false << 0;
    }
    void lists() {
        QFETCH(QString, key);
        QFETCH(QString, json);
        QFETCH(bool, fails);
        QFETCH(int, count);
        const Json object = withKey(key, json);
        if (fails) {
            // The check passes when this exception type, or one derived from it, is thrown. No
            // product exists afterwards, so the row ends here and its count is not used.
            QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, Product::fromJson(object));
            return;
        }
        const Product p = Product::fromJson(object);
        // The JSON key and the field differ in name for variants, which are read into variations.
        // A key left out of this table would give 0 and could satisfy a row that expects an empty
        // list.
        const QHash<QString, qsizetype> read{{"category_ids", p.categoryIds.size()},
                                             {"image_names", p.imageNames.size()},
                                             {"variants", p.variations.size()},
                                             {"warehouse_defaults", p.warehouseDefaults.size()},
                                             {"media_attachments", p.mediaAttachments.size()}};
        QCOMPARE(read.value(key), qsizetype(count));
        if (key == QLatin1String("category_ids") && count == 3)
            QCOMPARE(p.categoryIds, (QStringList{"a", "2", "null"}));
    }

    // Three keys can hold the pictures, tried in the order media_attachments, product_images,
    // images. The first one that is present and not null decides, even if it yields nothing, and
    // lists are not merged.
    void mediaKeysInFallbackOrder_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("media attachments first")
            << R"({"media_attachments": [{"path": "a"}], "images": [{"path": "b"}]})"
            << QStringList{"a"};
        QTest::newRow("null media attachments fall to product images")
            << R"({"media_attachments": null, "product_images": [{"url": "b"}],
                  "images": [{"url": "c"}]})"
            << QStringList{"b"};
        QTest::newRow("images last")
            << R"({"media_attachments": null, "images": [{"url": "c"}]})" << QStringList{"c"};
        // An empty list is an answer, namely that there are no pictures. Falling through to
        // "images" here would bring back pictures the first key says are gone.
        QTest::newRow("an empty list does not fall through")
            << R"({"media_attachments": [], "images": [{"url": "c"}]})" << QStringList{};
        // A value of the wrong kind also ends the search. The text gives no attachments, and the
        // usable list under "images" is left alone.
        QTest::newRow("a text does not fall through")
            << R"({"product_images": "x", "images": [{"url": "c"}]})" << QStringList{};
        QTest::newRow("non-objects skipped")
            << R"({"images": [1, {"url": "d"}, "e", {"path": "f"}]})" << QStringList{"d", "f"};
    }
    // Comparing paths in order shows which key was chosen and that the list order is kept. It also
    // relies on the path being filled from "url" where an entry has no "path".
    void mediaKeysInFallbackOrder() {
        QFETCH(QString, json);
        QFETCH(QStringList, paths);
        QStringList read;
        for (const auto& attachment : Product::fromJson(parse(json)).mediaAttachments)
            read.append(attachment.path);
        QCOMPARE(read, paths);
    }

    // With just a URL, the other fields are derived from it: the id is the full URL, and the file
    // name is the last segment without the query and with %20 decoded to a blank. The path itself
    // stays encoded. In JSON text \/ is an escape for a plain slash, so the value read has
    // ordinary slashes.
    void attachmentFromUrlOnly() {
        const Product p = Product::fromJson(parse(
            R"({"media_attachments": null,
                "images": [{"url": "https:\/\/cdn.test/products/red%20mug.png?v=2"}]})"));
        QCOMPARE(p.mediaAttachments.size(), 1);
        const ProductMediaAttachment expected{
            QStringLiteral("https://cdn.test/products/red%20mug.png?v=2"),
            QStringLiteral("red mug.png"),
            QStringLiteral("https://cdn.test/products/red%20mug.png?v=2"),
            QStringLiteral("image/*"),
            0,
            false};
        QCOMPARE(p.mediaAttachments.first(), expected);
    }

    // Several spellings are accepted for each attachment field. The rows fix which one wins when
    // more than one is present and what is used when none has a value.
    void attachmentKeys_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("primary");
        // Every pair here disagrees on purpose, so the expected values show the precedence: path
        // over url, file_name over filename, mime_type over content_type and size_bytes over size.
        // The numeric id becomes the text "7".
        QTest::newRow("first keys") << R"({"id": 7, "path": "p", "url": "u", "file_name": "f",
                                          "filename": "g", "mime_type": "image/png",
                                          "content_type": "image/jpeg", "size_bytes": 2048,
                                          "size": 5, "is_primary": true})"
                                    << "7"
                                    << "f"
                                    << "p"
                                    << "image/png" << qint64(2048) << true;
        // A null is passed over like an absent key, so the search continues to download_url and
        // original_name. With no id given, the path found this way serves as the id, and a size
        // written as text is accepted.
        QTest::newRow("later keys")
            << R"({"path": null, "url": null, "image_url": null, "download_url": "https:\/\/x/d.webp",
                  "file_name": null, "filename": null, "name": null, "original_name": "orig.webp",
                  "content_type": "image/webp", "size": "512", "primary": true})"
            << "https://x/d.webp"
            << "orig.webp"
            << "https://x/d.webp"
            << "image/webp" << qint64(512) << true;
        // A size has to be a whole number in form as well as in value, so 2048.0 gives 0. As text,
        // " 2048 " is accepted once the blanks are removed, while "2 kB" is not.
        QTest::newRow("size written as decimal") << R"({"path": "a.png", "size_bytes": 2048.0})"
                                                 << "a.png"
                                                 << "a.png"
                                                 << "a.png"
                                                 << "image/*" << qint64(0) << false;
        QTest::newRow("size as unit text") << R"({"path": "a.png", "size_bytes": "2 kB"})"
                                           << "a.png"
                                           << "a.png"
                                           << "a.png"
                                           << "image/*" << qint64(0) << false;
        QTest::newRow("size as whole text") << R"({"path": "a.png", "size_bytes": " 2048 "})"
                                            << "a.png"
                                            << "a.png"
                                            << "a.png"
                                            << "image/*" << qint64(2048) << false;
        QTest::newRow("primary as text") << R"({"path": "a.png", "is_primary": "true"})"
                                         << "a.png"
                                         << "a.png"
                                         << "a.png"
                                         << "image/*" << qint64(0) << false;
        // With no path there is nothing to derive an id or a file name from, so both are empty.
        // The MIME type still gets its general image value, so it is not empty even for an empty
        // object.
        QTest::newRow("nothing") << "{}"
                                 << ""
                                 << ""
                                 << ""
                                 << "image/*" << qint64(0) << false;
    }
    // QTEST compares a value with the column of that name in the current row, which is why the
    // expected columns need no QFETCH. The names in quotes must match those given to addColumn.
    void attachmentKeys() {
        QFETCH(QString, json);
        const ProductMediaAttachment a = ProductMediaAttachment::fromJson(parse(json));
        QTEST(a.id, "id");
        QTEST(a.fileName, "fileName");
        QTEST(a.path, "path");
        QTEST(a.mimeType, "mimeType");
        QTEST(a.sizeBytes, "size");
        QTEST(a.isPrimary, "primary");
    }

    // The name is what follows the last separator, and both slash and backslash count on every
    // platform. URLs additionally lose their query and have percent escapes decoded.
    void fileNameOfPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        // %C3%A9 is the UTF-8 encoding of one letter, U+00E9, so the bytes have to be decoded
        // together and not one escape at a time.
        QTest::newRow("url with encoded segment") << "https://cdn.test/p/caf%C3%A9%20mug.png"
                                                  << "caf\u00e9 mug.png";
        QTest::newRow("url with query") << "https://cdn.test/p/a.png?sig=abc"
                                        << "a.png";
        QTest::newRow("windows path") << R"(C:\Users\ana\Pictures\lamp.jpg)"
                                      << "lamp.jpg";
        // A drive letter followed by a colon has the form of a URL scheme. The row makes sure such
        // a path still ends up as its last segment.
        QTest::newRow("windows path with forward slashes") << "C:/Users/ana/lamp.jpg"
                                                           << "lamp.jpg";
        QTest::newRow("unix path") << "/home/ana/lamp.webp"
                                   << "lamp.webp";
        QTest::newRow("bare name") << "lamp.png"
                                   << "lamp.png";
        // With no path segment to use, the host is the last piece left after a slash, so the
        // result is not empty.
        QTest::newRow("url without path") << "https://cdn.test"
                                          << "cdn.test";
        QTest::newRow("mixed separators") << R"(photos/2026\lamp.png)"
                                          << "lamp.png";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fileNameOfPath() {
        QFETCH(QString, path);
        QTEST(ProductMediaAttachment::fileNameOf(path), "fileName");
    }

    // The status of a product lives in its attributes under "Status", and each row follows it from
    // the JSON that is read to the JSON that is written. Only the exact lower-case words count on
    // reading: "draft" and "ARCHIVED" both end up as "Active".
    void status_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("attributes");    // the attributes written back, as JSON
        QTest::addColumn<QString>("writtenStatus"); // null: no "status" key written
        QTest::newRow("draft reads as active") << R"({"status": "draft"})"
                                               << R"({"Status":"Active"})"
                                               << "active";
        QTest::newRow("absent reads as active") << "{}"
                                                << R"({"Status":"Active"})"
                                                << "active";
        QTest::newRow("archived") << R"({"status": "archived"})"
                                  << R"({"Status":"Archived"})"
                                  << "archived";
        QTest::newRow("upper-case word is not archived") << R"({"status": "ARCHIVED"})"
                                                         << R"({"Status":"Active"})"
                                                         << "active";
        // The deletion keys become attributes behind the existing ones, in a fixed order that
        // differs from the input, and the number 30 turns into text. No "status" key is written
        // for a deleted product.
        QTest::newRow("deleted with its keys")
            << R"({"status": "deleted", "deleted_by": "ana", "deleted_at": "2026-01-02",
                  "purge_after": 30, "attributes": {"Colour": "Red"}})"
            << R"({"Colour":"Red","Status":"Deleted","Deleted At":"2026-01-02",)"
               R"("Purge After":"30","Deleted By":"ana"})"
            << QString();
        // The top-level status wins over the "Draft" in the attributes, and the entry keeps its
        // first position instead of moving to the end. Other attribute values become text, so a
        // null is stored as the word "null".
        QTest::newRow("status in the object is replaced in place")
            << R"({"attributes": {"Status": "Draft", "Size": 42, "Gift": null}, "status": "active"})"
            << R"({"Status":"Active","Size":"42","Gift":"null"})"
            << "active";
        // A list in place of the attributes is ignored without an exception, unlike a wrong kind
        // in category_ids. The null deleted_at leaves no "Deleted At" entry.
        QTest::newRow("attributes not an object") << R"({"attributes": ["x"], "deleted_at": null})"
                                                  << R"({"Status":"Active"})"
                                                  << "active";
    }
    void status() {
        QFETCH(QString, json);
        QFETCH(QString, attributes);
        QFETCH(QString, writtenStatus);
        const Json written = Product::fromJson(parse(json)).toApiJson(std::nullopt);
        QCOMPARE(dump(written.at("attributes")), attributes);
        QCOMPARE(written.contains("status"), !writtenStatus.isNull());
        // at() throws when the key is absent, so the value is looked up just for rows that expect
        // one. The check above has already confirmed whether the key is there.
        if (!writtenStatus.isNull())
            QCOMPARE(QString::fromStdString(written.at("status").get<std::string>()),
                     writtenStatus);
    }

    // Here the attribute is set directly, without the reader, which would have turned "Draft" into
    // "Active". The writer sends a status for exactly "Active" and "Archived"; for other words, or
    // lower case, it leaves the key out instead of sending a guess.
    void statusWordsWrittenBack_data() {
        QTest::addColumn<QString>("word");    // null: no "Status" attribute
        QTest::addColumn<QString>("written"); // null: no "status" key
        QTest::newRow("Active") << "Active"
                                << "active";
        QTest::newRow("Archived") << "Archived"
                                  << "archived";
        QTest::newRow("Draft") << "Draft" << QString();
        QTest::newRow("Deleted") << "Deleted" << QString();
        QTest::newRow("lower-case active") << "active" << QString();
        QTest::newRow("missing") << QString() << QString();
    }
    void statusWordsWrittenBack() {
        QFETCH(QString, word);
        QFETCH(QString, written);
        Product p{.id = QStringLiteral("p")};
        if (!word.isNull())
            p.attributes.insert(QStringLiteral("Status"), word);
        const Json body = p.toApiJson(std::nullopt);
        QCOMPARE(body.contains("status"), !written.isNull());
        if (!written.isNull())
            QCOMPARE(QString::fromStdString(body.at("status").get<std::string>()), written);
    }

    // A creation time that is absent, not a date or not text gives the same fixed fallback, so one
    // bad timestamp does not make the product unreadable.
    void createdAt_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime fallback(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("absent") << "{}" << fallback;
        QTest::newRow("unreadable") << R"({"created_at": "yesterday"})" << fallback;
        QTest::newRow("number") << R"({"created_at": 1767225600})" << fallback;
        QTest::newRow("utc") << R"({"created_at": "2026-03-04T05:06:07.250Z"})"
                             << QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 250), Qt::UTC);
        // Date-times are equal when they denote the same instant. 07:06:07 at two hours ahead of
        // UTC is 05:06:07 UTC, so the offset must be applied and not dropped.
        QTest::newRow("offset") << R"({"created_at": "2026-03-04T07:06:07+02:00"})"
                                << QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    }
    void createdAt() {
        QFETCH(QString, json);
        QTEST(Product::fromJson(parse(json)).createdAt, "expected");
    }

    // Company and currency come first in the object and are left out when not given, not sent as
    // null. Each head runs up to and including "sku", the first key that does not depend on the
    // arguments.
    void writesKeysInOrder_data() {
        QTest::addColumn<QString>("companyId"); // null: absent
        QTest::addColumn<QString>("currency");  // null: absent
        QTest::addColumn<QString>("head");      // the written object's text up to "sku"
        QTest::newRow("company and currency") << "b1"
                                              << "USD"
                                              << R"({"company_id":"b1",)"
                                                 R"("currency_code":"USD","sku")";
        QTest::newRow("company only") << "b1" << QString() << R"({"company_id":"b1","sku")";
        QTest::newRow("neither") << QString() << QString() << R"({"sku")";
    }
    void writesKeysInOrder() {
        QFETCH(QString, companyId);
        QFETCH(QString, currency);
        QFETCH(QString, head);
        // A null column means that no argument is given. Passing the QString straight on would
        // make an optional that holds an empty text, which is a different case.
        const std::optional<QString> company =
            companyId.isNull() ? std::nullopt : std::optional<QString>(companyId);
        const std::optional<QString> code =
            currency.isNull() ? std::nullopt : std::optional<QString>(currency);
        const QString text = dump(fullProduct().toApiJson(company, code));
        QVERIFY2(text.startsWith(head), qPrintable(text));
        // The head ends with "sku", so its five characters are given back to let the rest start at
        // that key. For the row with neither argument the head has 6 characters, 6 - 5 = 1, and
        // the rest starts right after the opening brace.
        const QString rest = text.mid(head.size() - QStringLiteral(R"("sku")").size());
        // Prices, rates and thresholds are written as text with at least one decimal, so 20
        // becomes "20.0", while warehouse quantities and attachment sizes stay numbers. The
        // product's own id, its creation time and the variation's id do not appear. A new field in
        // the writer has to be added here at its exact place.
        const QString expected =
            R"("sku":"LMP-DESK","name":"Desk Lamp","barcode":"4006381333931",)"
            R"("short_description":"LED lamp","description":"Shelf 3",)"
            R"("primary_category_id":"10000000-0000-4000-8000-000000000001",)"
            R"("category_ids":["10000000-0000-4000-8000-000000000001",)"
            R"("10000000-0000-4000-8000-000000000002"],"brand_name":"Lumen","model":"L2",)"
            R"("unit_id":"20000000-0000-4000-9000-00000000000a","unit_name":"Piece",)"
            R"("price":"49.9","cost":"20.0","tax_rate":"19.0","tax_inclusive":true,)"
            R"("low_threshold":"10.0","critical_threshold":"2.5","sku_mode":"auto",)"
            R"("code_type":"qr","supplier_name":"Bright Ltd",)"
            R"("supplier_id":"30000000-0000-4000-a000-00000000000b","supplier_sku":"BR-77",)"
            R"("manufacturer_part_number":"MPN-1","hs_code":"9405",)"
            R"("inventory_mode":"non_stocked","allow_backorders":true,"serial_tracking":true,)"
            R"("lot_tracking":true,"publish_to_sales_channels":false,)"
            R"("image_names":["lamp.png"],)"
            R"("media_attachments":[{"id":"m1","file_name":"lamp.png",)"
            "\"path\":\"https://cdn.test/lamp.png\","
            R"("mime_type":"image/png","size_bytes":2048,)"
            R"("is_primary":true}],)"
            R"("warehouse_defaults":[{"warehouse_id":"wh-1","opening_qty":5.0,)"
            R"("reorder_point":1.5,"bin_location":"A-01"}],)"
            R"("attributes":{"Finish":"Matte","Status":"Archived"},"status":"archived",)"
            R"("variants":[{"name":"Colour","option":"Black","sku_suffix":"BLK",)"
            R"("price":"5.0","cost":"2.25","tax_rate":"0.0"}]})";
        QCOMPARE(rest, expected);
    }

    // Ids made up locally, such as "cat-1767225600000", are not references the writer will send. A
    // single reference becomes null with its key still present, whereas the category list loses
    // the entry.
    void referencesThatAreNotUuidsGoAsNull() {
        Product p = fullProduct();
        p.unitId = QStringLiteral("u-3");
        p.supplierId = QString();
        p.primaryCategoryId = QStringLiteral("cat-1767225600000");
        // Four entries go in and two come out. uuidB stays ahead of uuidA, which shows that the
        // remaining ids keep their order and that no null is left in place of a dropped one.
        p.categoryIds = {QStringLiteral("cat-1767225600000"), uuidB, QStringLiteral("office"),
                         uuidA.toUpper()};
        const Json body = p.toApiJson(std::nullopt);
        QVERIFY(body.at("unit_id").is_null());
        QVERIFY(body.at("supplier_id").is_null());
        QVERIFY(body.at("primary_category_id").is_null());
        QCOMPARE(dump(body.at("category_ids")),
                 QStringLiteral(R"(["10000000-0000-4000-8000-000000000002",)"
                                R"("10000000-0000-4000-8000-000000000001"])"));
    }

    // What the writer sends the reader takes back: a key misspelt on either side shows here.
    void readerTakesBackWhatTheWriterSends() {
        Product p = fullProduct();
        p.attributes.insert(QStringLiteral("Status"), QStringLiteral("Active"));
        Json body = p.toApiJson(QStringLiteral("b1"), QStringLiteral("USD"));
        // The writer sends neither id nor creation time, so both are added as a reply from the
        // server would carry them. The timestamp has to equal the one in fullProduct, 04:05:06
        // UTC, or the final comparison fails.
        body["id"] = toStd(p.id);
        body["created_at"] = "2026-02-03T04:05:06.000Z";
        Product read = Product::fromJson(body);
        // The variation's id is never written.
        QCOMPARE(read.variations.first().id, QString());
        // Copying the id back removes the one expected difference, so the whole product can be
        // compared at once and a field lost on the way shows up.
        read.variations.first().id = p.variations.first().id;
        QCOMPARE(read, p);
    }

    // An argument with no fields set must give an equal product. The later steps check that the
    // named fields change and that the rest stay as they were.
    void copyWithReplacesOnlyTheNamedFields() {
        const Product p = fullProduct();
        QCOMPARE(p.copyWith({}), p);
        const ProductMediaAttachment other{QStringLiteral("m2"),
                                           QStringLiteral("b.png"),
                                           QStringLiteral("/b.png"),
                                           QStringLiteral("image/png"),
                                           1,
                                           false};
        const QDateTime when(QDate(2026, 5, 6), QTime(7, 8), Qt::UTC);
        // A field given as an empty list or map clears the old value, while a field left out keeps
        // it. The two cases must remain distinct, or a caller could not remove the last image or
        // attribute.
        const Product copy = p.copyWith({.id = QStringLiteral("new"),
                                         .name = QStringLiteral("N"),
                                         .sku = QStringLiteral("S"),
                                         .barcode = QStringLiteral("B"),
                                         .imageNames = QStringList{},
                                         .mediaAttachments = QList{other},
                                         .attributes = ProductAttributes{},
                                         .createdAt = when});
        // The expected product starts from the original and is changed by plain assignment,
        // without copyWith. A field that copyWith altered unasked would therefore show in the
        // comparison.
        Product expected = p;
        expected.id = QStringLiteral("new");
        expected.name = QStringLiteral("N");
        expected.sku = QStringLiteral("S");
        expected.barcode = QStringLiteral("B");
        expected.imageNames = {};
        expected.mediaAttachments = {other};
        expected.attributes = {};
        expected.createdAt = when;
        QCOMPARE(copy, expected);
        QCOMPARE(p.mediaAttachments.first().copyWith(false).isPrimary, false);
        QCOMPARE(p.mediaAttachments.first().copyWith(false).fileName, QStringLiteral("lamp.png"));
    }

    // The nested records follow the same leniency as the product: a numeric id becomes text,
    // "12.50" reads as 12.5 and the unreadable "x" as 0. Variations write their amounts as text
    // and drop the id.
    void subRecords() {
        const ProductVariation v = ProductVariation::fromJson(
            parse(R"({"id": 9, "name": "Size", "option": "L", "sku_suffix": "L",
                      "price": "12.50", "cost": 3, "tax_rate": "x"})"));
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        QCOMPARE(v, (ProductVariation{"9", "Size", "L", "L", 12.5, 3, 0}));
        QCOMPARE(dump(v.toApiJson()),
                 QStringLiteral(R"({"name":"Size","option":"L","sku_suffix":"L",)"
                                R"("price":"12.5","cost":"3.0","tax_rate":"0.0"})"));
        // Text, null and an absent key read as 2, 0 and an empty bin. Unlike a variation's prices,
        // the quantities are written back as JSON numbers, so the 2 comes out as 2.0 without
        // quotes.
        const ProductWarehouseDefault d = ProductWarehouseDefault::fromJson(
            parse(R"({"warehouse_id": 4, "opening_qty": "2", "reorder_point": null})"));
        QCOMPARE(d, (ProductWarehouseDefault{"4", 2, 0, ""}));
        QCOMPARE(dump(d.toJson()), QStringLiteral(R"({"warehouse_id":"4","opening_qty":2.0,)"
                                                  R"("reorder_point":0.0,"bin_location":""})"));
    }

    // A category is active just when its status is exactly "active". An absent status means
    // inactive here, the opposite of a product, where it reads as "Active".
    void categories_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentId"); // null: none
        QTest::addColumn<bool>("active");
        QTest::newRow("top level active")
            << R"({"id": "c1", "name": "Office", "description": "Paper", "status": "active"})"
            << "c1"
            << "Office" << QString() << true;
        QTest::newRow("upper-case status is inactive")
            << R"({"id": "c2", "name": "Tools", "status": "ACTIVE", "parent_id": "c1"})"
            << "c2"
            << "Tools"
            << "c1" << false;
        QTest::newRow("null parent and no name")
            << R"({"id": 3, "parent_id": null, "status": "archived"})"
            << "3"
            << "" << QString() << false;
        // As with products, a missing id reads as the text "null", so code that tests for an empty
        // id would not notice it.
        QTest::newRow("no id") << R"({"name": "Loose"})"
                               << "null"
                               << "Loose" << QString() << false;
    }
    void categories() {
        QFETCH(QString, json);
        QFETCH(QString, parentId);
        const Category c = Category::fromJson(parse(json));
        QTEST(c.id, "id");
        QTEST(c.name, "name");
        QCOMPARE(c.description, QString());
        // A null or absent parent must become an empty optional, not the text "null" that an id
        // would give. Otherwise a top-level category would appear to hang under a parent of that
        // name.
        QCOMPARE(c.parentId, parentId.isNull() ? std::nullopt : std::optional<QString>(parentId));
        QTEST(c.isActive, "active");
    }
};

// This variant of main creates a core application without a GUI, so the tests run without a
// display. The .moc include that follows is needed because a class with Q_OBJECT is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestProduct)
#include "TestProduct.moc"
