#include "WarehouseTestSupport.h"

#include "core/api/ApiException.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

enum class Scope { SignedOut, OtherTenant, NoStore, StoreOfOtherCompany, NorthStore };

} // namespace

Q_DECLARE_METATYPE(Scope)

// The stand-in's warehouse endpoints check the session headers as the service does.
class TestWarehouseRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusals_data() {
        QTest::addColumn<Scope>("scope");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status"); // 200: allowed
        QTest::addColumn<QString>("code");
        const QString central = warehousesPath + "/" + warehouseId(1) + "/locations";
        QTest::newRow("signed out") << Scope::SignedOut << warehousesPath << 401 << "UNAUTHORIZED";
        QTest::newRow("signed out, core list")
            << Scope::SignedOut << "/api/v1/warehouses" << 401 << "UNAUTHORIZED";
        QTest::newRow("another tenant")
            << Scope::OtherTenant << dispatchesPath << 403 << "TENANT_MISMATCH";
        QTest::newRow("another tenant, core list")
            << Scope::OtherTenant << "/api/v1/warehouses" << 403 << "TENANT_MISMATCH";
        QTest::newRow("no store") << Scope::NoStore << warehousesPath << 400
                                  << "STORE_SCOPE_REQUIRED";
        QTest::newRow("no store, core list") << Scope::NoStore << "/api/v1/warehouses" << 200 << "";
        QTest::newRow("store of another company")
            << Scope::StoreOfOtherCompany << warehousesPath << 403 << "STORE_FORBIDDEN";
        QTest::newRow("bins of another store's warehouse")
            << Scope::NorthStore << central << 404 << "NOT_FOUND";
        QTest::newRow("own store's bins")
            << Scope::NorthStore << warehousesPath + "/" + warehouseId(9) + "/locations" << 200
            << "";
    }
    void refusals() {
        QFETCH(Scope, scope);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, code);
        WarehouseFixture f;
        QVERIFY(f.started);
        if (scope != Scope::SignedOut) {
            ApiSession session = f.signIn();
            switch (scope) {
            case Scope::OtherTenant:
                session.tenantId = QStringLiteral("a1000000-0000-4000-8000-00000000dead");
                break;
            case Scope::NoStore:
                session.companyId.reset();
                session.storeId.reset();
                break;
            case Scope::StoreOfOtherCompany:
                session.companyId = northCompany;
                break;
            case Scope::NorthStore:
                session.companyId = northCompany;
                session.storeId = northStore;
                break;
            case Scope::SignedOut:
                break;
            }
            apiSessionProvider.set(f.container, session);
        }
        const auto failure = failureOf(f.client()->get(path));
        if (status == 200) {
            QVERIFY(!failure);
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), std::optional(status));
        QCOMPARE(ApiException::fromHttpError(*failure).code, code);
    }
};

QTEST_GUILESS_MAIN(TestWarehouseRoutes)
#include "TestWarehouseRoutes.moc"
