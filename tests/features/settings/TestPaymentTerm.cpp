/*
 * Checks how a payment term is read from JSON and written back. Reading is strict about required
 * fields and types, raising ReadError, but lenient about the discount percent, where an unreadable
 * text counts as no discount. Most reading cases start from one complete record and change a
 * single key, so a result can be traced to that key. Writing is compared as exact text, which
 * fixes key order, number format and the absence of the id.
 */
#include "core/utils/StrictJson.h"
#include "features/settings/data/PaymentTerm.h"

#include <QTest>

using namespace kiv;

// Lets the test data tables hold optional values in their columns. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// A valid record with every field set. The flags and the sort order differ from the defaults
// (active, not a system default, 0), so a field that reading ignored would show up in the
// comparison.
Json fullTerm() {
    return Json::parse(R"({"id": "t1", "code": "NET30", "displayName": "Net 30", "dueDays": 30,
                           "discountPercent": "2.5", "discountDays": 10, "isActive": false,
                           "isSystemDefault": true, "sortOrder": 40})");
}

} // namespace

class TestPaymentTerm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reading() {
        // The percent arrives as text and is held as a number, while the day counts arrive as
        // numbers.
        QCOMPARE(PaymentTerm::fromJson(fullTerm()), (PaymentTerm{.id = "t1",
                                                                 .code = "NET30",
                                                                 .displayName = "Net 30",
                                                                 .dueDays = 30,
                                                                 .discountPercent = 2.5,
                                                                 .discountDays = 10,
                                                                 .isActive = false,
                                                                 .isSystemDefault = true,
                                                                 .sortOrder = 40}));
        // These four keys are the required ones. The rest fall back to defaults, and 0 due days is
        // a valid value rather than a missing one.
        const PaymentTerm bare = PaymentTerm::fromJson(Json::parse(
            R"({"id": "t2", "code": "DUE", "displayName": "Due on receipt", "dueDays": 0})"));
        QVERIFY(bare.isActive);
        QVERIFY(!bare.isSystemDefault);
        QCOMPARE(bare.sortOrder, 0);
        QVERIFY(!bare.discountPercent);
        QVERIFY(!bare.discountDays);
    }

    // Each row puts one value into the complete record. Required keys fail when missing, and the
    // tested null fails too. Optional keys accept null, but the day count, flags and sort order
    // still refuse a wrong type.
    void strictRules_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // JSON text, or "-" to remove the key
        QTest::addColumn<bool>("fails");
        QTest::newRow("id missing") << "id"
                                    << "-" << true;
        QTest::newRow("id a number") << "id"
                                     << "1" << true;
        QTest::newRow("code null") << "code"
                                   << "null" << true;
        QTest::newRow("display name missing") << "displayName"
                                              << "-" << true;
        QTest::newRow("due days as text") << "dueDays"
                                          << "\"30\"" << true;
        // A fraction point makes it a floating-point number in JSON, so it is refused even though
        // 30.0 is whole.
        QTest::newRow("due days with a fraction point") << "dueDays"
                                                        << "30.0" << true;
        // This is 2 to the power of 32. Cut down to a 32-bit int it would become 0, so it has to
        // be refused rather than wrapped.
        QTest::newRow("due days beyond int") << "dueDays"
                                             << "4294967296" << true;
        QTest::newRow("due days missing") << "dueDays"
                                          << "-" << true;
        // The percent is the lenient field: bad text doesn't fail the record.
        // unreadableDiscountIsAbsent checks what it becomes.
        QTest::newRow("discount percent unreadable") << "discountPercent"
                                                     << "\"2%\"" << false;
        QTest::newRow("discount percent a number") << "discountPercent"
                                                   << "2" << false;
        // 1e400 is above the largest double, about 1.8e308. The percent tolerates it, but the two
        // day counts below refuse numbers of that size.
        QTest::newRow("discount percent beyond a double") << "discountPercent"
                                                          << "1e400" << false;
        QTest::newRow("due days beyond a double") << "dueDays"
                                                  << "1e400" << true;
        QTest::newRow("discount days beyond a double") << "discountDays"
                                                       << "-1e400" << true;
        QTest::newRow("discount days as text") << "discountDays"
                                               << "\"10\"" << true;
        QTest::newRow("discount days null") << "discountDays"
                                            << "null" << false;
        QTest::newRow("active null") << "isActive"
                                     << "null" << false;
        QTest::newRow("active as text") << "isActive"
                                        << "\"yes\"" << true;
        QTest::newRow("system default as number") << "isSystemDefault"
                                                  << "1" << true;
        QTest::newRow("sort order as text") << "sortOrder"
                                            << "\"1\"" << true;
        QTest::newRow("sort order null") << "sortOrder"
                                         << "null" << false;
    }
    void strictRules() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, fails);
        Json term = fullTerm();
        // A lone dash isn't valid JSON, so the marker can't clash with a real value.
        if (value == u"-")
            term.erase(key.toStdString());
        else
            term[key.toStdString()] = *parseJson(value.toUtf8());
        bool failed = false;
        try {
            PaymentTerm::fromJson(term);
        } catch (const strictjson::ReadError&) {
            failed = true;
        }
        QCOMPARE(failed, fails);
    }

    // strictRules shows only that such a record is accepted; this shows that the percent ends up
    // empty instead of as a partly read 2.
    void unreadableDiscountIsAbsent() {
        Json term = fullTerm();
        term["discountPercent"] = "2%";
        QVERIFY(!PaymentTerm::fromJson(term).discountPercent);
    }

    // The percent is written as text with at least one decimal, so 2 becomes "2.0" and 1.25 stays
    // "1.25". Missing discounts are written as null rather than left out.
    void toJson_data() {
        QTest::addColumn<std::optional<double>>("percent");
        QTest::addColumn<std::optional<int>>("days");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two percent")
            << std::optional<double>(2) << std::optional<int>(10)
            << R"({"code":"C","displayName":"N","dueDays":30,)"
               R"("discountPercent":"2.0","discountDays":10,)"
               R"("isActive":true,"isSystemDefault":false,"sortOrder":100})";
        QTest::newRow("no discount")
            << std::optional<double>() << std::optional<int>()
            << R"({"code":"C","displayName":"N","dueDays":30,)"
               R"("discountPercent":null,"discountDays":null,)"
               R"("isActive":true,"isSystemDefault":false,"sortOrder":100})";
        QTest::newRow("fraction") << std::optional<double>(1.25) << std::optional<int>(7)
                                  << R"({"code":"C","displayName":"N","dueDays":30,)"
                                     R"("discountPercent":"1.25","discountDays":7,)"
                                     R"("isActive":true,"isSystemDefault":false,"sortOrder":100})";
    }
    void toJson() {
        QFETCH(std::optional<double>, percent);
        QFETCH(std::optional<int>, days);
        QFETCH(QString, expected);
        // The id is set to show that it stays out of the output. The two flags are left unset, so
        // the expected true and false come from the type's defaults.
        const PaymentTerm term{.id = "never-written",
                               .code = "C",
                               .displayName = "N",
                               .dueDays = 30,
                               .discountPercent = percent,
                               .discountDays = days,
                               .sortOrder = 100};
        // Compares the compact text character by character, so a changed key order fails as well
        // as a changed value.
        QCOMPARE(QString::fromStdString(term.toJson().dump()), expected);
    }
};

// Only data classes are used, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestPaymentTerm)
#include "TestPaymentTerm.moc"
