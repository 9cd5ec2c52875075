/*
 * Runs HTTP requests against a test server and checks the procurement service's answers: scope
 * refusals, receipt booking, numbering of new documents and separation of companies. Each test
 * builds its own ContinuityFixture and signs in, so what one test books is not seen by the next.
 * The scope test sends hand-made headers through a raw client, while the others use the fixture's
 * client. The receipt tests read the purchase orders before and after a post, because the order
 * line's received quantity shows whether anything was booked.
 */
#include "core/offline/ContinuityTestSupport.h"

#include "core/api/ApiException.h"

#include <QFloat16>
#include <QSet>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

const QString base = QStringLiteral("/api/v1/kiv/procurement");

// Pads n with zeros to twelve decimal digits, so seededId("f1000000", 108) gives
// f1000000-0000-4000-8000-000000000108. The prefix must hold no percent marker of its own, or the
// second arg call would fill that instead.
QString seededId(const char* prefix, int n) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(QLatin1String(prefix))
        .arg(n, 12, 10, QLatin1Char('0'));
}

// The first line of an order of Central Store as the service lists it.
Json firstLineOf(const Json& orders, const QString& number) {
    for (const Json& order : orders) {
        if (order.at("orderNumber") == number.toStdString())
            return order.at("items")[0];
    }
    // An unlisted number gives a null value, on which at() throws, so a caller that is unsure of
    // the number checks is_object() first.
    return Json();
}

} // namespace

// The stand-in's procurement service as the client meets it: who may ask, per-company data.
class TestProcurementRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scopeRefusals_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // The words in this column are matched literally in scopeRefusals(). A word that it does
        // not compare against sends the full set of headers, so a misspelt one behaves like "all".
        QTest::addColumn<QString>("headers"); // which session headers are sent, and how
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QString suppliers = base + "/suppliers";
        const QString receipts = base + "/goods-receipts";
        const QString terms = QStringLiteral("/api/v1/kiv/settings/payment-terms");
        QTest::newRow("no session") << "GET" << suppliers << "none" << 401 << "UNAUTHORIZED";
        QTest::newRow("another tenant")
            << "GET" << suppliers << "other tenant" << 403 << "TENANT_MISMATCH";
        QTest::newRow("no company")
            << "GET" << suppliers << "no company" << 400 << "COMPANY_SCOPE_REQUIRED";
        // The store header still names Central Store here, so the expected code also shows that
        // the company is judged before the store.
        QTest::newRow("unknown company")
            << "GET" << terms << "unknown company" << 403 << "COMPANY_FORBIDDEN";
        QTest::newRow("store of another company")
            << "GET" << suppliers << "foreign store" << 403 << "STORE_FORBIDDEN";
        // The body sent is an empty object, yet the expected code concerns the store, so the scope
        // has to be checked before the content of the receipt.
        QTest::newRow("receipt without a store")
            << "POST" << receipts << "no store" << 400 << "STORE_SCOPE_REQUIRED";
        QTest::newRow("all headers") << "GET" << suppliers << "all" << 200 << "";
    }
    void scopeRefusals() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, headers);
        QFETCH(int, status);
        QFETCH(QString, code);
        ContinuityFixture f;
        QVERIFY(f.started);
        const ApiSession session = f.signIn();
        // Built from the base URL alone, so the scope headers on the request are the ones added
        // below.
        ApiClient raw(ApiClientOptions::forService(f.server.baseUrl()));
        RequestOptions options;
        // withHeader() returns the changed options, so each result has to be assigned back or the
        // header is lost.
        if (headers != u"none") {
            options = options.withHeader("Authorization", "Bearer " + session.accessToken.toUtf8())
                          .withHeader("X-Tenant-Id", headers == u"other tenant"
                                                         ? QByteArray("a9999999")
                                                         : session.tenantId.toUtf8());
            // Leaving out the company leaves out the store as well, through the condition further
            // down, whereas "no store" still sends the company.
            if (headers != u"no company")
                options = options.withHeader("X-Company-Id", headers == u"unknown company"
                                                                 ? QByteArray("b9999999")
                                                                 : centralCompany.toUtf8());
            // "foreign store" pairs North's store with the central company: both exist, and only
            // the combination is refused.
            if (headers != u"no store" && headers != u"no company")
                options = options.withHeader("X-Store-Id", headers == u"foreign store"
                                                               ? northStore.toUtf8()
                                                               : centralStore.toUtf8());
        }
        const std::optional<TransportFailure> failure =
            failureOf(raw.send(method.toUtf8(), path, QByteArray("{}"), options));
        if (status == 200) {
            QVERIFY(!failure);
            return;
        }
        QVERIFY(failure);
        // The status is optional because a transport failure may come without an HTTP answer.
        // Comparing optionals makes such a failure show up as a mismatch instead of reading an
        // empty value.
        QCOMPARE(failure->statusCode(), std::optional<int>(status));
        QCOMPARE(ApiException::fromHttpError(*failure).code, code);
    }

    // A receipt the service refuses changes neither the order nor the stock.
    void receiptRules_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("bin");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QString central = seededId("e1000000", 1);
        const QString aisle = seededId("f1000000", 1);
        // Takes the whole outstanding quantity of 20 at once. The "20.5" row below goes over the
        // same amount by a half, so the two rows together fix the limit.
        QTest::newRow("into an active bin")
            << "PO-2026-0044" << central << aisle << "20.0" << 201 << "";
        QTest::newRow("an approved order is not yet receivable")
            << "PO-2026-0043" << central << aisle << "1.0" << 409 << "INVALID_STATUS_TRANSITION";
        QTest::newRow("more than outstanding")
            << "PO-2026-0044" << central << aisle << "20.5" << 409 << "OVER_RECEIPT";
        // The bin rows differ from the accepted one in the bin and in a quantity of 1.0, which is
        // well within the outstanding 20, so the quantity cannot be the cause of the refusal.
        QTest::newRow("a bin under maintenance")
            << "PO-2026-0044" << central << seededId("f1000000", 108) << "1.0" << 409
            << "BIN_NOT_ACTIVE";
        QTest::newRow("a bin of another warehouse")
            << "PO-2026-0044" << central << seededId("f1000000", 201) << "1.0" << 409
            << "BIN_IN_ANOTHER_WAREHOUSE";
        // Expected as a 400, like the unknown bin below, whereas a known bin in the wrong state or
        // warehouse is a 409 conflict.
        QTest::newRow("a warehouse of another store")
            << "PO-2026-0044" << seededId("e1000000", 9) << seededId("f1000000", 9) << "1.0" << 400
            << "VALIDATION_ERROR";
        QTest::newRow("an unknown bin") << "PO-2026-0044" << central << seededId("f1000000", 999)
                                        << "1.0" << 400 << "VALIDATION_ERROR";
    }
    void receiptRules() {
        QFETCH(QString, order);
        QFETCH(QString, warehouse);
        QFETCH(QString, bin);
        QFETCH(QString, accepted);
        QFETCH(int, status);
        QFETCH(QString, code);
        // A new fixture for each row matters here: the accepted row uses up the order's
        // outstanding quantity, which would change the outcome of the rows after it.
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        const auto client = f.client();
        const Json orders = runToEnd(client->get(base + "/purchase-orders")).body;
        const Json line = firstLineOf(orders, order);
        // Stops the test when the order is not listed, before line.at("id") is read for the body.
        QVERIFY(line.is_object());
        // firstLineOf() hands back only the line, so the id of the order itself needs a second
        // pass over the list.
        QString orderId;
        for (const Json& candidate : orders) {
            if (candidate.at("orderNumber") == order.toStdString())
                orderId = QString::fromStdString(candidate.at("id").get<std::string>());
        }
        // Quantities travel as decimal strings, not as JSON numbers. The line id comes from the
        // listing, while the warehouse and bin come from the row.
        const Json body = {{"purchaseOrderId", orderId.toStdString()},
                           {"warehouseId", warehouse.toStdString()},
                           {"lines", Json::array({{{"purchaseOrderLineId", line.at("id")},
                                                   {"stockLocationId", bin.toStdString()},
                                                   {"acceptedQuantity", accepted.toStdString()},
                                                   {"rejectedQuantity", "0.0"},
                                                   {"rejectionReason", nullptr}}})}};
        // The outcome is kept and judged only after the order has been read again, so both
        // branches below can use the new state.
        const std::optional<TransportFailure> failure =
            failureOf(client->post(base + "/goods-receipts", body));
        const Json after =
            firstLineOf(runToEnd(client->get(base + "/purchase-orders")).body, order);
        if (status == 201) {
            QVERIFY(!failure);
            QCOMPARE(after.at("receivedQuantity"), Json("20.0"));
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), std::optional<int>(status));
        QCOMPARE(ApiException::fromHttpError(*failure).code, code);
        // Compares the whole line with its copy from before the post, so a change to any field
        // fails the row, not just one to receivedQuantity.
        QCOMPARE(after, line);
    }

    // A receipt sent again with its "Idempotency-Key" (its first answer lost) answers the first
    // receipt and books nothing more; another key is another receipt. Of a partial receipt, 2
    // of the line's 20.
    void receiptsAreBookedOncePerKey() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        const auto client = f.client();
        const Json orders = runToEnd(client->get(base + "/purchase-orders")).body;
        const Json line = firstLineOf(orders, "PO-2026-0044");
        std::string orderId;
        for (const Json& candidate : orders) {
            if (candidate.at("orderNumber") == "PO-2026-0044")
                orderId = candidate.at("id").get<std::string>();
        }
        const Json body = {
            {"purchaseOrderId", orderId},
            {"warehouseId", toStd(seededId("e1000000", 1))},
            {"lines", Json::array({{{"purchaseOrderLineId", line.at("id")},
                                    {"stockLocationId", toStd(seededId("f1000000", 1))},
                                    {"acceptedQuantity", "2.0"},
                                    {"rejectedQuantity", "0.0"},
                                    {"rejectionReason", nullptr}}})}};
        // Gives fresh options for each post, so the key is the only thing that differs between the
        // receipts sent below.
        const auto keyed = [](const char* key) {
            return RequestOptions().withHeader("Idempotency-Key", key);
        };
        const ApiResponse first =
            runToEnd(client->post(base + "/goods-receipts", body, keyed("desktop-receipt-1")));
        const ApiResponse again =
            runToEnd(client->post(base + "/goods-receipts", body, keyed("desktop-receipt-1")));
        // Status and body must both match the first answer, so a client that repeats a request
        // cannot tell the replay from the original.
        QCOMPARE(again.statusCode, first.statusCode);
        QCOMPARE(again.body, first.body);
        // Two posts of 2 were sent, but the line stands at 2.0. Had the replay been booked, it
        // would read 4.0.
        QCOMPARE(firstLineOf(runToEnd(client->get(base + "/purchase-orders")).body, "PO-2026-0044")
                     .at("receivedQuantity"),
                 Json("2.0"));
        // The body is unchanged, so the new key alone makes this a second receipt: 2.0 plus 2.0
        // gives 4.0.
        runToEnd(client->post(base + "/goods-receipts", body, keyed("desktop-receipt-2")));
        QCOMPARE(firstLineOf(runToEnd(client->get(base + "/purchase-orders")).body, "PO-2026-0044")
                     .at("receivedQuantity"),
                 Json("4.0"));
    }

    // The service numbers what it creates past the numbers the company already holds.
    void createdDocumentsGetFreeNumbers() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        const auto client = f.client();
        // Starts with the numbers already listed and grows with each requisition made, so the loop
        // catches a clash with an existing number as well as a repeat among the new ones.
        QSet<std::string> numbers;
        for (const Json& request : runToEnd(client->get(base + "/requisitions")).body)
            numbers.insert(request.at("requestNumber").get<std::string>());
        const Json requisition = {{"department", "Operations"},
                                  {"costCenter", "OPS-01"},
                                  {"urgency", "Normal"},
                                  {"requiredBy", "2027-01-04"},
                                  {"notes", nullptr},
                                  {"items", Json::array({{{"productId", "p"},
                                                          {"quantity", "1.0"},
                                                          {"estimatedUnitCost", "0.0"},
                                                          {"notes", nullptr}}})}};
        for (int i = 0; i < 16; ++i) {
            const Json made = runToEnd(client->post(base + "/requisitions", requisition)).body;
            const std::string number = made.at("requestNumber").get<std::string>();
            QVERIFY2(!numbers.contains(number), number.c_str());
            numbers.insert(number);
        }
        // Lends its supplier and payment term to the new orders, so that the body refers to
        // records this company holds.
        Json order = runToEnd(client->get(base + "/purchase-orders")).body.at(0);
        const Json body = {
            {"orderNumber", nullptr},
            {"supplierId", order.at("supplierId")},
            {"warehouseId", nullptr},
            {"currencyCode", "USD"},
            {"expectedDelivery", "2027-01-04"},
            {"paymentTermId", order.at("paymentTermId")},
            {"notes", nullptr},
            {"sourceRequestId", nullptr},
            {"items",
             Json::array({{{"productId", "p"}, {"quantity", "2.0"}, {"unitCost", "1.5"}}})}};
        // The same body is posted six times with a null orderNumber, leaving the numbering to the
        // service. A 201 is required each time.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(runToEnd(client->post(base + "/purchase-orders", body)).statusCode, 201);
    }

    void companiesKeepTheirOwnData() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        const auto client = f.client();
        QCOMPARE(runToEnd(client->get(base + "/suppliers")).body.size(), 5u);
        // Moves the same container to the north company and store without another sign-in. The
        // client obtained earlier is used on, and its next requests must already carry the new
        // scope.
        f.grantFor(f.container, northCompany, northStore);
        const Json wholesale = runToEnd(client->get(base + "/suppliers")).body;
        QCOMPARE(wholesale.size(), 2u);
        QCOMPARE(wholesale[0].at("defaultPaymentTerm"), Json("Net 30"));
        // Orders and payment terms are counted too, since a list that ignored the company would
        // otherwise go unnoticed beside correctly separated suppliers.
        QCOMPARE(runToEnd(client->get(base + "/purchase-orders")).body.size(), 1u);
        QCOMPARE(
            runToEnd(client->get(QStringLiteral("/api/v1/kiv/settings/payment-terms"))).body.size(),
            2u);
    }
};

// Runs the tests with an event loop but no GUI application. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestProcurementRoutes)
#include "TestProcurementRoutes.moc"
