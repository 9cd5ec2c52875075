/*
 * Checks the request body for an offline grant and the strict reading of the server's answer. Each
 * answer row holds JSON text and either the expected expiry in Unix seconds or a marker saying
 * that reading must throw. Fractions of a second are dropped, while wrong types, missing fields
 * and values out of range are refused, not repaired.
 */
#include "core/api/OfflineAuthorization.h"

#include "core/utils/StrictJson.h"

#include <QTest>

#include <limits>

using namespace kiv;

namespace {
// Marks rows whose answer must be rejected. It is the smallest qint64, which no accepted row
// expects, so it cannot be confused with a real expiry; 0 or -1 could be, and -1 is in fact used
// below.
constexpr qint64 refused = std::numeric_limits<qint64>::min();
}

class TestOfflineAuthorization : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Comparing the dumped text also fixes the order of the keys and the type of the minutes, a
    // number and not text.
    void requestBody() {
        QCOMPARE(QString::fromStdString(OfflineAuthorization::requestBody("host-7").dump()),
                 QStringLiteral(R"({"device_id":"host-7","requested_minutes":120})"));
    }

    void fromAnswer_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("expiresAt"); // Unix seconds; refused answers have none
        QTest::newRow("whole seconds")
            << R"({"offline_authorization": "g", "expires_at": 1800000000})" << qint64(1800000000);
        QTest::newRow("fraction cut toward zero")
            << R"({"offline_authorization": "g", "expires_at": 1800000000.9})"
            << qint64(1800000000);
        // Tells truncation from rounding down: -1.5 becomes -1, where a floor would give -2.
        QTest::newRow("negative fraction cut toward zero")
            << R"({"offline_authorization": "g", "expires_at": -1.5})" << qint64(-1);
        QTest::newRow("expiry as text")
            << R"({"offline_authorization": "g", "expires_at": "1800000000"})" << refused;
        QTest::newRow("no expiry") << R"({"offline_authorization": "g"})" << refused;
        QTest::newRow("grant not text")
            << R"({"offline_authorization": 5, "expires_at": 1})" << refused;
        QTest::newRow("grant missing") << R"({"expires_at": 1})" << refused;
        QTest::newRow("expiry out of range")
            << R"({"offline_authorization": "g", "expires_at": 1e300})" << refused;
        // This is 2^64 - 1, which fits an unsigned 64-bit integer but not qint64. A plain cast
        // would turn it into -1, a valid-looking time, so it needs a range check apart from the
        // one for floating-point values.
        QTest::newRow("huge integer expiry")
            << R"({"offline_authorization": "g", "expires_at": 18446744073709551615})" << refused;
        QTest::newRow("not an object") << R"(["g", 1])" << refused;
    }

    void fromAnswer() {
        QFETCH(QString, json);
        QFETCH(qint64, expiresAt);
        const Json body = Json::parse(json.toStdString());
        if (expiresAt == refused) {
            QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, OfflineAuthorization::fromAnswer(body));
            return;
        }
        const OfflineAuthorization grant = OfflineAuthorization::fromAnswer(body);
        QCOMPARE(grant.grant, QStringLiteral("g"));
        // The time zone is checked separately, because the seconds since the epoch are the same
        // whichever zone the QDateTime carries.
        QCOMPARE(grant.expiresAt.timeSpec(), Qt::UTC);
        QCOMPARE(grant.expiresAt.toSecsSinceEpoch(), expiresAt);
    }
};

QTEST_GUILESS_MAIN(TestOfflineAuthorization)
#include "TestOfflineAuthorization.moc"
