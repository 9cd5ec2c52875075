#include "core/offline/ContinuityTestSupport.h"

#include "core/api/ApiException.h"

#include <QFloat16>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

const QString base = QStringLiteral("/api/v1/kiv/procurement");

} // namespace

// The stand-in's procurement service as the client meets it: who may ask, per-company data.
class TestProcurementRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scopeRefusals_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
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
        QTest::newRow("unknown company")
            << "GET" << terms << "unknown company" << 403 << "COMPANY_FORBIDDEN";
        QTest::newRow("store of another company")
            << "GET" << suppliers << "foreign store" << 403 << "STORE_FORBIDDEN";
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
        ApiClient raw(ApiClientOptions::forService(f.server.baseUrl()));
        RequestOptions options;
        if (headers != u"none") {
            options = options.withHeader("Authorization", "Bearer " + session.accessToken.toUtf8())
                          .withHeader("X-Tenant-Id", headers == u"other tenant"
                                                         ? QByteArray("a9999999")
                                                         : session.tenantId.toUtf8());
            if (headers != u"no company")
                options = options.withHeader("X-Company-Id", headers == u"unknown company"
                                                                 ? QByteArray("b9999999")
                                                                 : centralCompany.toUtf8());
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
        QCOMPARE(failure->statusCode(), std::optional<int>(status));
        QCOMPARE(ApiException::fromHttpError(*failure).code, code);
    }

    void companiesKeepTheirOwnData() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        const auto client = f.client();
        QCOMPARE(runToEnd(client->get(base + "/suppliers")).body.size(), 5u);
        f.grantFor(f.container, northCompany, northStore);
        const Json wholesale = runToEnd(client->get(base + "/suppliers")).body;
        QCOMPARE(wholesale.size(), 2u);
        QCOMPARE(wholesale[0].at("defaultPaymentTerm"), Json("Net 30"));
        QCOMPARE(runToEnd(client->get(base + "/purchase-orders")).body.size(), 1u);
        QCOMPARE(
            runToEnd(client->get(QStringLiteral("/api/v1/kiv/settings/payment-terms"))).body.size(),
            2u);
    }
};

QTEST_GUILESS_MAIN(TestProcurementRoutes)
#include "TestProcurementRoutes.moc"
