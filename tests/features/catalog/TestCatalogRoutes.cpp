#include "CatalogTestSupport.h"

#include "core/api/ApiException.h"
#include "core/utils/Ids.h"
#include "features/catalog/domain/UnitOfMeasure.h"
#include "features/catalog/utils/ProductCsvCodec.h"

#include <QSet>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

const std::string officeCategoryKey = "10000000-0000-4000-8000-000000000003";
const QString harbourStore = QStringLiteral("c1000000-0000-4000-8000-000000000002");

// One result shape for success and refusal. An empty code means success, and the tests branch on
// that rather than on the status number.
struct Answer {
    // Stays 0 when a request fails without any HTTP status, so such a failure can't be mistaken
    // for a real answer.
    int status = 0;
    QString code; // of a refusal
    // Holds the error body after a refusal, or null JSON if the failure carried no response.
    Json body;
};

// Sends one request and waits for it to finish. A TransportFailure is caught and becomes data,
// because most tests expect refusals and want to compare them like any other result. A method
// other than GET, POST or PATCH goes out as DELETE, and a body given with GET is dropped.
Answer call(StandInFixture& f, const QString& method, const QString& path,
            std::optional<Json> body = std::nullopt) {
    const auto client = f.client();
    try {
        ApiResponse response;
        if (method == QLatin1String("GET"))
            response = runToEnd(client->get(path));
        else if (method == QLatin1String("POST"))
            response = runToEnd(client->post(path, body));
        else if (method == QLatin1String("PATCH"))
            response = runToEnd(client->patch(path, body));
        else
            response = runToEnd(client->del(path, body));
        return {response.statusCode, QString(), response.body};
    } catch (const TransportFailure& failure) {
        // The status comes from the failure itself, while the refusal code is taken from the error
        // that ApiException builds from it. A failure whose code came out empty would read as a
        // success in the tests.
        return {failure.statusCode().value_or(0), ApiException::fromHttpError(failure).code,
                failure.response() ? failure.response()->body : Json()};
    }
}

// Folds an answer into one string so that a data row can state its expectation in a single column:
// "201" for a success, "409 SKU_CONFLICT" for a refusal.
QString outcome(const Answer& answer) {
    return answer.code.isEmpty() ? QString::number(answer.status)
                                 : QStringLiteral("%1 %2").arg(answer.status).arg(answer.code);
}

// A product body as the client sends it, with the given SKU.
Json productBody(const std::string& sku) {
    // Amounts are sent as strings, and the price has one decimal on purpose of comparison:
    // productCreation sends "14.5" and expects "14.50" back. The single variant has the suffix
    // RED, which productChanges relies on to find the existing variant again.
    return Json{{"company_id", toStd(centralCompany)},
                {"currency_code", "USD"},
                {"sku", sku},
                {"name", "Travel Mug"},
                {"primary_category_id", officeCategoryKey},
                {"category_ids", Json::array({officeCategoryKey})},
                {"price", "14.5"},
                {"cost", "6.0"},
                {"status", "active"},
                {"variants", Json::array({{{"name", "Colour"},
                                           {"option", "Red"},
                                           {"sku_suffix", "RED"},
                                           {"price", "14.5"},
                                           {"cost", "6.0"},
                                           {"tax_rate", "0.0"}}})}};
}

// Serialises the value so that QCOMPARE can show both sides when they differ. A JSON null becomes
// the text "null", which lets null parents be compared too.
QString text(const Json& value) {
    return QString::fromStdString(value.dump());
}

// A missing key, a null and a value of another type all give an empty string instead of an
// exception. Comparing the result with "14.50" therefore also proves that the price came as a
// string and not as a number.
std::string textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Checks the last digit against the first twelve, weighted 1 and 3 in turn from the left. For
// 1234567890128 the weighted sum is 92, so the check digit must be 10 - 2 = 8, which it is.
bool validEan13(const std::string& code) {
    if (code.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (code[std::size_t(i)] - '0') * (i % 2 == 0 ? 1 : 3);
    // The outer remainder matters when the sum is a multiple of ten: 10 - 0 would give 10, which
    // no single digit can match, and it becomes 0.
    return (10 - sum % 10) % 10 == code[12] - '0';
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name without the ending. The test then runs once per row and reads the
// columns with QFETCH, whose names must match the added columns exactly.
class TestCatalogRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names one change to a valid session and two expectations, because the catalog
    // endpoints need a store and the currencies endpoint doesn't. The setup texts are matched
    // literally in the test, so a misspelt one would leave the session valid.
    void sessionHeadersAreChecked_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("refusal");    // of every catalog endpoint
        QTest::addColumn<QString>("currencies"); // of the company's currencies
        QTest::newRow("signed out") << "signed out"
                                    << "401 UNAUTHORIZED"
                                    << "401 UNAUTHORIZED";
        QTest::newRow("unknown token") << "unknown token"
                                       << "401 UNAUTHORIZED"
                                       << "401 UNAUTHORIZED";
        QTest::newRow("another tenant") << "other tenant"
                                        << "403 TENANT_MISMATCH"
                                        << "403 TENANT_MISMATCH";
        QTest::newRow("no company") << "no company"
                                    << "403 COMPANY_REQUIRED"
                                    << "403 COMPANY_REQUIRED";
        // The session keeps its store here, and that store can't belong to the made-up company.
        // Expecting COMPANY_MISMATCH rather than STORE_MISMATCH fixes the order: the company is
        // checked before the store.
        QTest::newRow("unknown company") << "unknown company"
                                         << "403 COMPANY_MISMATCH"
                                         << "403 COMPANY_MISMATCH";
        // From this row on the company is valid and just the store part is wrong, so the
        // currencies request succeeds while the catalog endpoints refuse.
        QTest::newRow("no store") << "no store"
                                  << "403 STORE_REQUIRED"
                                  << "200";
        QTest::newRow("store of another company") << "other company's store"
                                                  << "403 STORE_MISMATCH"
                                                  << "200";
        QTest::newRow("inactive store") << "inactive store"
                                        << "403 STORE_MISMATCH"
                                        << "200";
        QTest::newRow("no permission in the store") << "no permission"
                                                    << "403 STORE_ACCESS_DENIED"
                                                    << "200";
    }
    // Starts from a working session, spoils one thing according to the row, then sends the same
    // session to seven catalog endpoints and to the currencies endpoint. Since the unchanged
    // session is the base, a refusal can be put down to that one change.
    void sessionHeadersAreChecked() {
        QFETCH(QString, setup);
        QFETCH(QString, refusal);
        QFETCH(QString, currencies);
        StandInFixture f;
        QVERIFY(f.started);
        useSmallCatalog(f);
        const ApiSession session = signInTo(f);
        ApiSession changed = session;
        if (setup == "signed out")
            apiSessionProvider.set(f.container, std::nullopt);
        if (setup == "unknown token")
            changed.accessToken = QStringLiteral("made-up");
        if (setup == "other tenant")
            changed.tenantId = QStringLiteral("a1000000-0000-4000-8000-000000000009");
        if (setup == "no company")
            changed.companyId.reset();
        if (setup == "unknown company")
            changed.companyId = QStringLiteral("b1000000-0000-4000-8000-000000000009");
        if (setup == "no store")
            changed.storeId.reset();
        if (setup == "other company's store")
            changed.storeId = northStore;
        if (setup == "inactive store")
            changed.storeId = harbourStore;
        // This case changes the server's user record and leaves the session as it was, so the
        // refusal must come from the permissions the server holds and not from a header.
        if (setup == "no permission")
            f.server.state().workspace()["users"][0]["store_permissions"] = Json::array();
        // The signed-out row has already cleared the provider. Setting the copied session here
        // without the condition would sign it in again.
        if (setup != "signed out")
            apiSessionProvider.set(f.container, changed);

        const QString product = productsPath + QLatin1Char('/') + lampId;
        // The product paths use the lamp, which exists in the small catalog, so a 404 for an
        // unknown product can't hide the session refusal.
        const QList<QPair<QString, QString>> endpoints{
            {"GET", productsPath},   {"POST", productsPath},         {"PATCH", product},
            {"DELETE", product},     {"POST", product + "/restore"}, {"GET", categoriesPath},
            {"POST", categoriesPath}};
        // An empty object is sent although creating a product needs more fields than that. Getting
        // the session refusal instead of 400 VALIDATION_ERROR shows that the session is checked
        // before the body. Method and path are put on both sides of the comparison so that a
        // failure names the endpoint.
        for (const auto& [method, path] : endpoints)
            QCOMPARE(method + ' ' + path + ": " + outcome(call(f, method, path, Json::object())),
                     method + ' ' + path + ": " + refusal);
        const Answer answer = call(f, "GET", "/api/v1/companies/" + centralCompany + "/currencies");
        QCOMPARE(outcome(answer), currencies);
        // Every refusal carries the service's error body.
        if (!answer.code.isEmpty())
            QVERIFY(answer.body.at("error").at("message").is_string());
    }

    // The small catalog holds three products that aren't deleted, PEN-1 among them being archived,
    // and OLD-1, which is deleted. Without a status the archived one is listed and the deleted one
    // is not.
    void productList_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("skus");
        QTest::newRow("everything not deleted, newest first")
            << ""
            << "200" << QStringList{"LMP-DESK", "MUG-1", "PEN-1"};
        QTest::newRow("limit") << "limit=2"
                               << "200" << QStringList{"LMP-DESK", "MUG-1"};
        QTest::newRow("deleted") << "limit=100&status=deleted"
                                 << "200" << QStringList{"OLD-1"};
        QTest::newRow("archived") << "status=archived"
                                  << "200" << QStringList{"PEN-1"};
        // Bad limits are refused rather than clamped to the nearest allowed value. The upper bound
        // lies just below 501, as storesKeepTheirOwnCatalogs gets a full list with limit=500.
        QTest::newRow("limit zero") << "limit=0"
                                    << "400 VALIDATION_ERROR" << QStringList{};
        QTest::newRow("limit too large") << "limit=501"
                                         << "400 VALIDATION_ERROR" << QStringList{};
        QTest::newRow("limit not a number") << "limit=ten"
                                            << "400 VALIDATION_ERROR" << QStringList{};
        QTest::newRow("unknown status") << "status=gone"
                                        << "400 VALIDATION_ERROR" << QStringList{};
    }
    void productList() {
        QFETCH(QString, query);
        QFETCH(QString, outcome);
        QFETCH(QStringList, skus);
        StandInFixture f;
        QVERIFY(f.started);
        useSmallCatalog(f);
        signInTo(f);
        const Answer answer =
            call(f, "GET", productsPath + (query.isEmpty() ? QString() : '?' + query));
        // The scope operator is needed because QFETCH declares a local variable named outcome,
        // which hides the helper function.
        QCOMPARE(::outcome(answer), outcome);
        QStringList listed;
        // An error body is an object, and looping over it would visit its "error" value and append
        // an empty SKU. The refused rows expect an empty list, so they would fail.
        if (answer.code.isEmpty()) {
            for (const Json& product : answer.body)
                listed.append(QString::fromStdString(textAt(product, "sku")));
        }
        QCOMPARE(listed, skus);
    }

    // The change column is either a keyword that the test translates into an edit or, for the SKU
    // rows, the SKU itself. Conflicts are looked for without regard to case or surrounding blanks,
    // among deleted products, and among the SKUs formed by variants.
    void productCreation_data() {
        QTest::addColumn<QString>("change"); // what is done to the body
        QTest::addColumn<QString>("outcome");
        QTest::newRow("created") << ""
                                 << "201";
        QTest::newRow("body not an object") << "list"
                                            << "400 VALIDATION_ERROR";
        QTest::newRow("no name") << "no name"
                                 << "400 VALIDATION_ERROR";
        QTest::newRow("blank sku") << "blank sku"
                                   << "400 VALIDATION_ERROR";
        QTest::newRow("negative price") << "negative price"
                                        << "400 VALIDATION_ERROR";
        QTest::newRow("decimal comma") << "decimal comma"
                                       << "400 VALIDATION_ERROR";
        QTest::newRow("unknown category") << "unknown category"
                                          << "400 VALIDATION_ERROR";
        QTest::newRow("no currency") << "no currency"
                                     << "400 VALIDATION_ERROR";
        QTest::newRow("another company's currency") << "EUR"
                                                    << "400 VALIDATION_ERROR";
        QTest::newRow("another company") << "other company"
                                         << "400 VALIDATION_ERROR";
        QTest::newRow("sku used, other case and blanks") << " mug-1 "
                                                         << "409 SKU_CONFLICT";
        QTest::newRow("sku of a deleted product") << "OLD-1"
                                                  << "409 SKU_CONFLICT";
        // A variant's SKU is its product's SKU, a hyphen and its suffix. MUG-1 has a variant with
        // the suffix RED, so a new product called MUG-1-red meets MUG-1-RED once case is ignored.
        QTest::newRow("sku of another product's variant") << "MUG-1-red"
                                                          << "409 SKU_CONFLICT";
        QTest::newRow("variant sku of another product") << "variant clash"
                                                        << "409 SKU_CONFLICT";
    }
    // Applies one change to a body that is otherwise accepted, so a refusal can come from that
    // change alone. A value matching no keyword falls through to the last branch and is used as
    // the SKU, which means a new keyword needs its own branch before it.
    void productCreation() {
        QFETCH(QString, change);
        QFETCH(QString, outcome);
        StandInFixture f;
        QVERIFY(f.started);
        useSmallCatalog(f);
        signInTo(f);
        Json body = productBody("MUG-TRAVEL");
        if (change == "list")
            body = Json::array();
        else if (change == "no name")
            body.erase("name");
        else if (change == "blank sku")
            body["sku"] = "  ";
        else if (change == "negative price")
            body["price"] = "-1.0";
        else if (change == "decimal comma")
            body["cost"] = "6,0";
        else if (change == "unknown category")
            body["category_ids"] = Json::array({"10000000-0000-4000-8000-000000000099"});
        else if (change == "no currency")
            body.erase("currency_code");
        else if (change == "EUR")
            body["currency_code"] = "EUR";
        else if (change == "other company")
            body["company_id"] = toStd(northCompany);
        else if (change == "variant clash") {
            // Neither part clashes alone. MUG and the suffix 1 together form MUG-1, which is the
            // SKU of an existing product, so the conflict check has to run in this direction as
            // well.
            body["sku"] = "MUG";
            body["variants"][0]["sku_suffix"] = "1";
        } else if (!change.isEmpty())
            body["sku"] = toStd(change);
        const Answer answer = call(f, "POST", productsPath, body);
        QCOMPARE(::outcome(answer), outcome);
        // Read from the server's own state and not through the list endpoint, which leaves out
        // deleted products. The small catalog has four records including OLD-1, so a creation
        // gives five and a refusal must still leave four.
        const auto& products = standin::storeCatalog(f.server, centralStore)["products"];
        QCOMPARE(products.size(), answer.code.isEmpty() ? 5u : 4u);
        if (!answer.code.isEmpty())
            return;
        const Json& created = answer.body;
        QVERIFY(isUuidShaped(QString::fromStdString(textAt(created, "id"))));
        QCOMPARE(textAt(created, "price"), std::string("14.50"));
        QCOMPARE(textAt(created, "status"), std::string("active"));
        QCOMPARE(textAt(created, "currency_code"), std::string("USD"));
        QVERIFY(isUuidShaped(QString::fromStdString(textAt(created.at("variants")[0], "id"))));
        // The next load lists it first.
        QCOMPARE(textAt(call(f, "GET", productsPath).body[0], "sku"), std::string("MUG-TRAVEL"));
    }

    // One sequence on a single server, in which later steps depend on earlier ones: the lamp must
    // be deleted before it can be restored, and restored once before the second attempt is
    // refused.
    void productChanges() {
        StandInFixture f;
        QVERIFY(f.started);
        useSmallCatalog(f);
        signInTo(f);
        const QString mug = productsPath + QLatin1Char('/') + mugId;
        // The body repeats the mug's own SKU, so the 200 below also shows that a product doesn't
        // conflict with itself.
        Json body = productBody("MUG-1");
        body["name"] = "Mug, large";
        Answer answer = call(f, "PATCH", mug, body);
        QCOMPARE(outcome(answer), QStringLiteral("200"));
        QCOMPARE(textAt(answer.body, "name"), std::string("Mug, large"));
        // A variant keeps its id across changes, matched by its suffix.
        QCOMPARE(textAt(answer.body.at("variants")[0], "id"),
                 std::string("a4100000-0000-4000-8000-000000000021"));

        // Matches the lamp's LMP-DESK apart from case. The body keeps this SKU for the following
        // request to an unknown product, where 404 is expected, so the product is looked up before
        // its SKU is checked.
        body["sku"] = "lmp-desk";
        QCOMPARE(outcome(call(f, "PATCH", mug, body)), QStringLiteral("409 SKU_CONFLICT"));
        QCOMPARE(
            outcome(call(f, "PATCH", productsPath + "/a9100000-0000-4000-8000-000000000099", body)),
            QStringLiteral("404 NOT_FOUND"));

        const QString lamp = productsPath + QLatin1Char('/') + lampId;
        QCOMPARE(outcome(call(f, "DELETE", lamp)), QStringLiteral("204"));
        const Json deleted = call(f, "GET", productsPath + "?status=deleted").body;
        // The lamp joins OLD-1, which was deleted from the start, and is listed ahead of it.
        QCOMPARE(deleted.size(), 2u);
        const Json& gone = deleted[0];
        QCOMPARE(textAt(gone, "sku"), std::string("LMP-DESK"));
        QCOMPARE(textAt(gone, "deleted_by"), std::string("Demo User"));
        QVERIFY(!textAt(gone, "deleted_at").empty() && !textAt(gone, "purge_after").empty());
        // Three products were listed before the deletion, so MUG-1 and PEN-1 remain.
        QCOMPARE(call(f, "GET", productsPath).body.size(), 2u);

        answer = call(f, "POST", lamp + "/restore");
        QCOMPARE(outcome(answer), QStringLiteral("200"));
        QCOMPARE(textAt(answer.body, "status"), std::string("active"));
        // Restoring has to remove the key altogether and not just empty it, since contains would
        // still find a null value.
        QVERIFY(!answer.body.contains("deleted_at"));
        QCOMPARE(outcome(call(f, "POST", lamp + "/restore")), QStringLiteral("409 NOT_DELETED"));
        QCOMPARE(outcome(call(f, "DELETE", productsPath + "/nothing")),
                 QStringLiteral("404 NOT_FOUND"));
    }

    // The body is kept as raw JSON text so that a row can tell a null parent from one that is left
    // out. The expected refusals show that a code with blanks or lower-case letters is rejected
    // rather than corrected.
    void categoryCreation_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("top level") << R"({"code": "GARDEN", "name": " Garden ", "parent_id": null})"
                                   << "201";
        QTest::newRow("with a parent")
            << R"({"code": "LAMPS", "name": "Lamps", "parent_id": "10000000-0000-4000-8000-000000000003"})"
            << "201";
        QTest::newRow("code with blanks") << R"({"code": "HOME GARDEN", "name": "Home"})"
                                          << "400 VALIDATION_ERROR";
        QTest::newRow("code in lower case") << R"({"code": "garden", "name": "Garden"})"
                                            << "400 VALIDATION_ERROR";
        QTest::newRow("no name") << R"({"code": "GARDEN", "name": "  "})"
                                 << "400 VALIDATION_ERROR";
        QTest::newRow("unknown parent")
            << R"({"code": "X1", "name": "X", "parent_id": "10000000-0000-4000-8000-000000000099"})"
            << "400 VALIDATION_ERROR";
        QTest::newRow("code already used") << R"({"code": "OFFICE", "name": "Office 2"})"
                                           << "409 CATEGORY_CODE_CONFLICT";
    }
    // The list is fetched after every attempt: the small catalog has two categories, so three are
    // expected after a creation and still two after a refusal. The new category is expected at the
    // end of the list, exactly as the creation answered it.
    void categoryCreation() {
        QFETCH(QString, body);
        QFETCH(QString, outcome);
        StandInFixture f;
        QVERIFY(f.started);
        useSmallCatalog(f);
        signInTo(f);
        const Json sent = Json::parse(body.toStdString());
        const Answer answer = call(f, "POST", categoriesPath, sent);
        QCOMPARE(::outcome(answer), outcome);
        const Json listed = call(f, "GET", categoriesPath).body;
        QCOMPARE(listed.size(), answer.code.isEmpty() ? 3u : 2u);
        if (answer.code.isEmpty()) {
            QCOMPARE(text(listed.back()), text(answer.body));
            QCOMPARE(textAt(answer.body, "status"), std::string("active"));
            // A parent missing from the sent body is treated as null, so the answer must contain
            // parent_id in either case; at would throw if the key were absent.
            QCOMPARE(text(answer.body.at("parent_id")), text(sent.value("parent_id", Json())));
        }
    }

    // The session's company and the one in the path are separate columns because the endpoint must
    // refuse a path that names a company other than the session's, even one that exists.
    void companyCurrencies_data() {
        QTest::addColumn<QString>("company"); // the session's
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("inPath");
        QTest::addColumn<QString>("outcome"); // the functional currency, or the refusal
        QTest::newRow("retail") << centralCompany << centralStore << centralCompany << "USD";
        QTest::newRow("wholesale") << northCompany << northStore << northCompany << "EUR";
        QTest::newRow("another company in the path")
            << centralCompany << centralStore << northCompany << "403 COMPANY_MISMATCH";
    }
    void companyCurrencies() {
        QFETCH(QString, company);
        QFETCH(QString, store);
        QFETCH(QString, inPath);
        QFETCH(QString, outcome);
        StandInFixture f;
        QVERIFY(f.started);
        signInTo(f, company, store);
        const Answer answer = call(f, "GET", "/api/v1/companies/" + inPath + "/currencies");
        // Success is compared by currency code and refusal by status and code, so one expected
        // column serves both kinds of row.
        QCOMPARE(answer.code.isEmpty()
                     ? QString::fromStdString(textAt(answer.body, "functional_currency_code"))
                     : ::outcome(answer),
                 outcome);
    }

    // Creates a product in one store, then signs in to a store of the other company on the same
    // running server. The second sign-in replaces the session while the server keeps the product,
    // which is what makes its absence from the second list meaningful.
    void storesKeepTheirOwnCatalogs() {
        StandInFixture f;
        QVERIFY(f.started);
        signInTo(f);
        QCOMPARE(outcome(call(f, "POST", productsPath, productBody("MUG-CENTRAL"))),
                 QStringLiteral("201"));
        signInTo(f, northCompany, northStore);
        const Json north = call(f, "GET", productsPath + "?limit=500").body;
        // Guards the loop below: an empty list or a short error body would otherwise pass without
        // a single real product being looked at.
        QVERIFY(north.size() > 100);
        for (const Json& product : north)
            QVERIFY(textAt(product, "sku") != "MUG-CENTRAL");
        QCOMPARE(textAt(north[0], "currency_code"), std::string("EUR"));
    }

    // The demo catalog looks like a real store's: several categories, a few hundred products
    // with unique identifiers, believable prices, and every kind of record the screens show.
    void demoCatalogIsBelievable_data() {
        QTest::addColumn<QString>("store");
        QTest::newRow("Central Store") << centralStore;
        QTest::newRow("North Depot") << northStore;
    }
    // Reads the catalog straight from the server's state, so deleted products are checked along
    // with the rest. One pass over the products verifies each record and gathers totals, and the
    // totals are judged afterwards.
    void demoCatalogIsBelievable() {
        QFETCH(QString, store);
        StandInFixture f;
        QVERIFY(f.started);
        const Json& catalog = standin::storeCatalog(f.server, store);
        QSet<std::string> categoryIds;
        QStringList topNames;
        for (const Json& category : catalog.at("categories")) {
            categoryIds.insert(textAt(category, "id"));
            // Archived top-level categories are left out, so the exact comparison below covers the
            // active ones and their order.
            if (category.at("parent_id").is_null() && textAt(category, "status") == "active")
                topNames.append(QString::fromStdString(textAt(category, "name")));
        }
        QVERIFY(catalog.at("categories").size() >= 10);
        QCOMPARE(topNames, (QStringList{"Electronics", "Accessories", "Office"}));
        for (const QString& seed : {electronicsCategoryId, accessoriesCategoryId, officeCategoryId})
            QVERIFY(categoryIds.contains(seed.toStdString()));

        const Json& products = catalog.at("products");
        QVERIFY2(products.size() >= 180, qPrintable(QString::number(products.size())));
        QSet<QString> skus;
        QMap<std::string, int> counts;
        for (const Json& product : products) {
            const QString sku = QString::fromStdString(textAt(product, "sku")).toLower();
            QVERIFY2(!skus.contains(sku), qPrintable(sku));
            skus.insert(sku);
            for (const Json& variant : product.at("variants")) {
                // Product SKUs and formed variant SKUs share one lower-case set, following the
                // same rule as the server's conflict check. A product MUG-1 and a product MUG with
                // the variant suffix 1 would therefore collide here.
                const QString formed =
                    sku + '-' + QString::fromStdString(textAt(variant, "sku_suffix")).toLower();
                QVERIFY2(!skus.contains(formed), qPrintable(formed));
                skus.insert(formed);
            }
            QVERIFY(categoryIds.contains(textAt(product, "primary_category_id")));
            for (const Json& id : product.at("category_ids"))
                QVERIFY(categoryIds.contains(id.get<std::string>()));
            const std::string barcode = textAt(product, "barcode");
            QVERIFY2(barcode.empty() || validEan13(barcode), barcode.c_str());
            // std::stod throws on empty text, so each demo product must carry both a price and a
            // cost; an unknown cost has to be written as a zero amount.
            const double price = std::stod(textAt(product, "price"));
            const double cost = std::stod(textAt(product, "cost"));
            QVERIFY(price > 0 && cost >= 0 && cost < price);
            counts["without cost"] += cost > 0 ? 0 : 1;
            QVERIFY(!textAt(product, "name").empty() && !textAt(product, "brand_name").empty());
            ++counts[textAt(product, "status")];
            // This counts products that have at least one variant, not the variants themselves.
            // The two lines after it count in the same way.
            counts["variants"] += product.at("variants").empty() ? 0 : 1;
            counts["defaults"] += product.at("warehouse_defaults").empty() ? 0 : 1;
            counts["images"] += product.at("media_attachments").empty() ? 0 : 1;
        }
        for (const char* kind :
             {"active", "archived", "draft", "deleted", "variants", "defaults", "images"})
            QVERIFY2(counts[kind] >= 5, kind);
        // The division is on whole numbers: with 180 products the limit is 18, so at most 17 may
        // be deleted, while the loop above asks for at least 5.
        QVERIFY(counts["deleted"] < int(products.size()) / 10);
        QVERIFY(counts["without cost"] <= 1); // a product whose cost is not entered yet
    }

    // What the demo products name is in the demo workspace: a store's export, read back by
    // the import's rules against the company's active brands and suppliers and the store's
    // categories, refuses no row, and every unit is one the client knows.
    void demoExportImportsCleanly_data() {
        QTest::addColumn<QString>("store");
        QTest::newRow("Central Store") << centralStore;
        QTest::newRow("North Depot") << northStore;
    }
    // Gathers the names the import may accept, encodes the store's products as CSV and decodes
    // that text again. An inactive brand or supplier used by an exported product would then
    // surface as an import error.
    void demoExportImportsCleanly() {
        QFETCH(QString, store);
        StandInFixture f;
        QVERIFY(f.started);
        const Json& workspace = f.server.state().workspace();
        std::string company;
        for (const Json& entry : workspace.at("stores"))
            if (textAt(entry, "id") == store.toStdString())
                company = textAt(entry, "company_id");
        QStringList brands;
        for (const Json& brand : workspace.at("brands"))
            if (textAt(brand, "company_id") == company && textAt(brand, "status") == "active")
                brands << QString::fromStdString(textAt(brand, "name"));
        QStringList suppliers;
        // Suppliers are grouped under the company's id, so the company must have been found above;
        // at throws for a key that isn't there.
        for (const Json& supplier : workspace.at("procurement").at(company).at("suppliers"))
            if (textAt(supplier, "status") == "active")
                suppliers << QString::fromStdString(textAt(supplier, "name"));
        QSet<QString> units;
        for (const UnitOfMeasure& unit : builtInUnits())
            units.insert(unit.name);

        const Json& catalog = standin::storeCatalog(f.server, store);
        QList<Category> categories;
        for (const Json& category : catalog.at("categories"))
            categories.append(Category::fromJson(category));
        QList<Product> products;
        for (const Json& product : catalog.at("products")) {
            if (textAt(product, "status") == "deleted")
                continue; // the import refuses the status "Deleted" by rule
            products.append(Product::fromJson(product));
            QVERIFY2(units.contains(products.last().unitName),
                     qPrintable(products.last().unitName));
        }
        const ProductCsvImportResult result = ProductCsvCodec::decode(
            brands, suppliers, categories, ProductCsvCodec::encode(products, categories), {});
        // Taking the first three errors is enough to fail the comparison and keeps the message
        // readable if many rows are refused.
        QCOMPARE(result.errors.mid(0, 3), QStringList{});
        // Catches rows that vanish without an error being reported.
        QCOMPARE(result.products.size(), products.size());
    }

    // Takes the first picture address found in the product list, then fetches it after signing
    // out. The list needs a session, so the two steps can't be swapped.
    void picturesAreServed() {
        StandInFixture f;
        QVERIFY(f.started);
        signInTo(f);
        QString url;
        // The loop refers to a member of a temporary answer, and C++ keeps the whole answer alive
        // until the loop ends. The address is copied into url because it is needed after that.
        for (const Json& product : call(f, "GET", productsPath + "?limit=500").body) {
            if (!product.at("media_attachments").empty()) {
                url = QString::fromStdString(textAt(product.at("media_attachments")[0], "url"));
                break;
            }
        }
        // Also fails when no product has a picture, since url is then still empty.
        QVERIFY(url.startsWith(f.server.baseUrl().toString() + "/media/products/"));
        apiSessionProvider.set(f.container, std::nullopt); // pictures need no session
        // Uses the client directly because the call helper doesn't pass on headers, and the
        // content type is checked next.
        const ApiResponse picture = runToEnd(f.client()->get(url));
        QVERIFY(picture.header("Content-Type").startsWith("image/svg+xml"));
        // The SVG isn't JSON, so the response carries it as one JSON string that has to be
        // unwrapped first.
        QVERIFY(QString::fromStdString(picture.body.get<std::string>()).startsWith("<svg"));
    }
};

// The tests need an event loop but no windows, so the main function made here creates a
// QCoreApplication. The moc output is included below because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestCatalogRoutes)
#include "TestCatalogRoutes.moc"
