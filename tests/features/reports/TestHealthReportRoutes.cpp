#include "ReportTestSupport.h"

#include "features/reports/data/InventoryHealthProviders.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

// Runs the request to its end and gives the decoded body; a refused request throws out of here as
// TransportFailure.
Json healthListOf(StandInFixture& f, const QString& path) {
    return runToEnd(f.client()->get(path)).body;
}

// The export is the report's own path with /export added. Asking for bytes keeps the client from
// decoding the CSV.
QByteArray healthCsvOf(StandInFixture& f, const QString& path) {
    return runToEnd(f.client()->get(path + QStringLiteral("/export"),
                                    RequestOptions().withResponseType(ResponseType::Bytes)))
        .bytes;
}

} // namespace

class TestHealthReportRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyReportAnswersAListAndItsCsv_data() {
        // integerKeys lists the keys that must hold a whole number or null in each line. An empty
        // list leaves only the check that every line is an object.
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QStringList>("integerKeys");
        QTest::newRow("stock aging")
            << healthslug::stockAging << QStringList{"days_since_last_inbound"};
        QTest::newRow("expiry") << healthslug::expiry << QStringList{"days_to_expiry"};
        QTest::newRow("count variances") << healthslug::countVariances << QStringList{};
        QTest::newRow("replenishment") << healthslug::replenishment << QStringList{};
        QTest::newRow("lot trace") << healthslug::lotTrace << QStringList{"movement_count"};
        QTest::newRow("serial trace") << healthslug::serialTrace << QStringList{};
        QTest::newRow("reservations") << QStringLiteral("reservations") << QStringList{};
    }
    void everyReportAnswersAListAndItsCsv() {
        QFETCH(QString, slug);
        QFETCH(QStringList, integerKeys);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const Json lines = healthListOf(f, healthReportPath(slug));
        QVERIFY(lines.is_array());
        QVERIFY(!lines.empty());
        for (const Json& line : lines) {
            QVERIFY(line.is_object());
            // The counts the client reads strictly are numbers or null.
            for (const QString& key : integerKeys) {
                // at() throws when the key is absent, so null is allowed but leaving the key out
                // is not.
                const Json& value = line.at(key.toStdString());
                QVERIFY2(value.is_number_integer() || value.is_null(), value.dump().c_str());
            }
        }
        // A heading and one row for each line, each ended by CRLF: 3 lines give 4 line ends. A
        // CRLF inside a value would upset this count.
        const QByteArray csv = healthCsvOf(f, healthReportPath(slug));
        QCOMPARE(csv.count("\r\n"), qsizetype(lines.size()) + 1);

        // Outside a store the reports are refused.
        signInAs(f, demoAccount, centralCompanyId, QString());
        QVERIFY_THROWS_EXCEPTION(TransportFailure,
                                 runToEnd(f.client()->get(healthReportPath(slug))));
    }

    void countVariancesFollowTheCount() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const QString path = healthReportPath(healthslug::countVariances);
        const Json before = healthListOf(f, path);
        Json observation = Json::object();
        observation["stock_location_id"] = "f1000000-0000-4000-8000-000000000001";
        observation["product_variant_id"] = "a4000000-0000-4000-8000-000000000001";
        // The count is 117.5 against 120.0 expected, so the variance below is 117.5 - 120 = -2.5.
        observation["counted_quantity"] = "117.5";
        observation["idempotency_key"] = "count-variance-report-1";
        runToEnd(
            f.client()->post(QStringLiteral("/api/v1/kiv/inventory/stocktakes/"
                                            "a5000000-0000-4000-8000-000000000001/observations"),
                             observation));
        const Json after = healthListOf(f, path);
        // The first count of this item adds one line to the report and leaves the others in place.
        QCOMPARE(after.size(), before.size() + 1);
        const auto counted = std::find_if(after.begin(), after.end(), [](const Json& line) {
            return line.value("variant_sku", "") == "CAB-USBC-1M";
        });
        QVERIFY(counted != after.end());
        // A missing key gives the empty default and fails the compare; a number under the key
        // would throw. So these lines also check that quantities come as texts.
        QCOMPARE(counted->value("reference", ""), std::string("CC-2026-001"));
        QCOMPARE(counted->value("expected_quantity", ""), std::string("120.0"));
        QCOMPARE(counted->value("variance_quantity", ""), std::string("-2.5"));
        // Nobody has counted a second time, so the key is there but null.
        QVERIFY(counted->at("recount_quantity").is_null());
    }

    void replenishmentWorkShowsItsLink() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        Json task = Json::object();
        task["idempotency_key"] = "replenishment-report-1";
        task["product_variant_id"] = "a4000000-0000-4000-8000-000000000003";
        task["shortage_quantity"] = "8";
        // The kind of work decides which link the report fills: a transfer sets transfer_task_id
        // and leaves purchase_requisition_id null.
        task["work_type"] = "internal_transfer";
        task["source"] = "pick_face";
        task["warehouse_id"] = "e1000000-0000-4000-8000-000000000001";
        task["from_stock_location_id"] = "f1000000-0000-4000-8000-000000000001";
        task["to_stock_location_id"] = "f1000000-0000-4000-8000-000000000003";
        const Json made =
            runToEnd(
                f.client()->post(QStringLiteral("/api/v1/kiv/inventory/replenishment-tasks"), task))
                .body;
        const Json lines = healthListOf(f, healthReportPath(healthslug::replenishment));
        // The task just made is expected at the end of the report.
        const Json& last = lines.back();
        QCOMPARE(last.value("variant_sku", ""), std::string("PAP-A4-500"));
        // The link in the report must be the very id that the service gave when the task was made.
        QVERIFY(last.at("transfer_task_id") == made.at("linked_work_id"));
        QVERIFY(last.at("purchase_requisition_id").is_null());
        // Sent as 8 and reported as 8.0: the service writes the quantity in its own form.
        QCOMPARE(last.value("shortage_quantity", ""), std::string("8.0"));
    }
};

QTEST_GUILESS_MAIN(TestHealthReportRoutes)
#include "TestHealthReportRoutes.moc"
