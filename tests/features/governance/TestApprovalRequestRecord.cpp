/*
 * Checks, without any server, how JSON from the service turns into approval request records and
 * how a list answer is split into its objects. The record reader is lenient about absent fields
 * but throws when a proposal is present and not an object. The list reader skips elements that are
 * not objects and throws when the answer as a whole has another shape.
 */
#include "core/utils/StrictJson.h"
#include "features/governance/domain/ApprovalRequestRecord.h"
#include "features/governance/utils/ServiceAnswer.h"

#include "core/offline/JsonCompare.h"

#include <QTest>

using namespace kiv;

class TestApprovalRequestRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reads_data() {
        QTest::addColumn<Json>("object");
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QString>>("resourceId");
        QTest::addColumn<Json>("proposal");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("expires");

        QTest::newRow("full, snake_case")
            << Json::parse(R"({"id": "ar-1", "operation": "kiv.inventory.stocktake.post",
                 "resource_type": "stocktake", "resource_id": "st-1",
                 "proposal": {"action": "post"}, "reason": "Post it", "status": "approved",
                 "requester_id": "u-1", "requested_at": "2026-01-05T09:00:00Z",
                 "expires_at": "2026-01-12T09:00:00.000Z"})")
            << "ar-1" << std::optional<QString>("st-1") << Json{{"action", "post"}} << "approved"
            << true;
        // The missing status reads as an empty string, and without "expires_at" the expiry stays
        // absent.
        QTest::newRow("number id and number resource id become their digits")
            << Json::parse(R"({"id": 42, "resource_id": 7, "proposal": {}})") << "42"
            << std::optional<QString>("7") << Json::object() << "" << false;
        QTest::newRow("no proposal reads empty, null resource id is absent")
            << Json::parse(R"({"id": "ar-2", "resource_id": null, "status": "pending"})") << "ar-2"
            << std::optional<QString>() << Json::object() << "pending" << false;
        // A date that cannot be parsed does not fail the reading; the record just has no expiry.
        QTest::newRow("null proposal reads empty, unparsable expiry is absent")
            << Json::parse(R"({"id": "ar-3", "proposal": null, "expires_at": "soon"})") << "ar-3"
            << std::optional<QString>() << Json::object() << "" << false;
    }
    void reads() {
        QFETCH(Json, object);
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, resourceId);
        QFETCH(Json, proposal);
        QFETCH(QString, status);
        QFETCH(bool, expires);
        const ApprovalRequestRecord record = ApprovalRequestRecord::fromJson(object);
        QCOMPARE(record.id, id);
        QCOMPARE(record.resourceId, resourceId);
        QCOMPARE_JSON(record.proposal, proposal);
        QCOMPARE(record.status, status);
        QCOMPARE(record.expiresAt.has_value(), expires);
        // Dereferenced only when a value is expected; the comparison above has already left the
        // test if it was absent. The milliseconds in the sample are zero, so 09:00 UTC matches
        // exactly.
        if (expires)
            QCOMPARE(*record.expiresAt, QDateTime(QDate(2026, 1, 12), QTime(9, 0), Qt::UTC));
    }

    // Null and absent proposals read as empty in the rows above; these values throw, so that a
    // malformed proposal is not mistaken for an empty one.
    void proposalThatIsNotAnObjectFailsTheReading_data() {
        QTest::addColumn<Json>("proposal");
        QTest::newRow("text") << Json("approve");
        QTest::newRow("list") << Json::array({"approve"});
        QTest::newRow("number") << Json(5);
    }
    void proposalThatIsNotAnObjectFailsTheReading() {
        QFETCH(Json, proposal);
        const Json object{{"id", "ar-1"}, {"proposal", proposal}};
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, ApprovalRequestRecord::fromJson(object));
    }

    void listAnswers() {
        // A default-constructed Json is null and yields an empty list, not an error.
        const Json none;
        QCOMPARE(listAnswerObjects(none, "x").size(), size_t(0));
        const Json answer = Json::parse(R"([{"id": 1}, "stray", 3, {"id": 2}])");
        const auto objects = listAnswerObjects(answer, QStringLiteral("approval request"));
        QCOMPARE(objects.size(), size_t(2));
        QCOMPARE_JSON(objects[1].get().at("id"), Json(2));
        // The results refer into the answer, so it must outlive them. The second result is the
        // element at index 3, because the text and the number in between are skipped.
        QCOMPARE(&objects[1].get(), &answer[3]); // read in place, not copied
        // Written as try and catch because the message is checked too. QFAIL is reached if nothing
        // is thrown.
        try {
            const Json notAList{{"data", Json::array()}};
            listAnswerObjects(notAList, QStringLiteral("approval request"));
            QFAIL("an object answer was read as a list");
        } catch (const strictjson::ReadError& error) {
            // The noun passed by the caller appears in the message, so the error names what was
            // being read.
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("The approval request answer is not a list."));
        }
    }
};

// The tests work on values alone, so no GUI application is started.
QTEST_GUILESS_MAIN(TestApprovalRequestRecord)
#include "TestApprovalRequestRecord.moc"
