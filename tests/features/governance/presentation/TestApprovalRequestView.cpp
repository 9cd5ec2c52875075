/*
 * Checks how an approval record is turned into what a card shows, and how a failure is turned into
 * a message, without a server or any widget. Records are built by hand or read from JSON, passed
 * through the view functions and compared with the expected label, icon, chips and executable
 * flag. The time formatter is handed in by the test, so the result doesn't depend on the machine's
 * time zone. Most cases are table rows: the _data slot lists input and outcome, and its partner
 * runs once for each.
 */
#include "features/governance/presentation/approvals/ApprovalRequestView.h"

#include "core/api/TransportFailure.h"
#include "core/config/AppConfig.h"
#include "core/utils/StrictJson.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/governance/presentation/approvals/ApprovalCenterTexts.h"

#include <QTest>

using namespace kiv;
using namespace kiv::approvalcenter;

namespace {

// Serves both as the formatter given to requestView() and as the source of the expected text, so
// the chip rows check where the time appears and not how it is written.
QString isoOf(const PreciseTime& time) {
    return isoUtc(time.time, time.microseconds);
}

// Fills only the fields the view tests look at; id and reason are the same for every row. Leaving
// out the expiry gives a record with two chips.
ApprovalRequestRecord viewRecord(const QString& operation, const QString& status,
                                 const QString& resourceType,
                                 std::optional<PreciseTime> expiresAt = std::nullopt) {
    ApprovalRequestRecord record;
    record.id = QStringLiteral("ar-1");
    record.operation = operation;
    record.status = status;
    record.resourceType = resourceType;
    record.reason = QStringLiteral("Found in the returns cage");
    record.expiresAt = std::move(expiresAt);
    return record;
}

} // namespace

class TestApprovalRequestView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Label and icon follow different rules: the label needs the exact key, the icon only a part
    // of it. So "kiv.inventory.stocktake.reopen" gets the checklist icon but shows its raw key as
    // label.
    void operations_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::newRow("adjustment")
            << approvalops::adjustmentPost << text::adjustmentLabel << "tune";
        QTest::newRow("stocktake approval")
            << approvalops::stocktakeApprove << text::stocktakeApproveLabel << "checklist";
        QTest::newRow("stocktake posting")
            << approvalops::stocktakePost << text::stocktakePostLabel << "checklist";
        QTest::newRow("write-off")
            << approvalops::quarantineWriteOff << text::writeOffLabel << "health-and-safety";
        QTest::newRow("disposition")
            << approvalops::quarantineDisposition << text::dispositionLabel << "health-and-safety";
        QTest::newRow("unknown key shows itself with the tuning icon")
            << "kiv.procurement.order.approve"
            << "kiv.procurement.order.approve"
            << "tune";
        QTest::newRow("unknown stocktake key: label by exact key, icon by substring")
            << "kiv.inventory.stocktake.reopen"
            << "kiv.inventory.stocktake.reopen"
            << "checklist";
        // Contains both words, which fixes the order of the tests: stocktake is looked for before
        // quarantine.
        QTest::newRow("stocktake wins over quarantine") << "quarantine.stocktake"
                                                        << "quarantine.stocktake"
                                                        << "checklist";
        QTest::newRow("letter case counts") << "KIV.INVENTORY.ADJUSTMENT.POST"
                                            << "KIV.INVENTORY.ADJUSTMENT.POST"
                                            << "tune";
        // An empty key takes the same path as an unknown one: its label is the key itself, here
        // empty, with the general icon.
        QTest::newRow("no key") << ""
                                << ""
                                << "tune";
    }
    void operations() {
        QFETCH(QString, operation);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QCOMPARE(operationLabel(operation), label);
        QCOMPARE(operationIconName(operation), icon);
    }

    void chips_data() {
        // A fixed UTC time with zero microseconds, so the expected chip is the same on each run.
        const PreciseTime expiry{QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::UTC), 0};
        QTest::addColumn<ApprovalRequestRecord>("record");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<bool>("executable");
        QTest::newRow("every underscore is a blank")
            << viewRecord("x", "pending_second_review", "quarantine_item")
            << QStringList{"pending second review", "quarantine item"} << false;
        QTest::newRow("expiry in the time text")
            << viewRecord("x", "approved", "inventory_adjustment", expiry)
            << QStringList{"approved", "inventory adjustment", "Expires " + isoOf(expiry)} << true;
        QTest::newRow("no expiry: two chips") << viewRecord("x", "rejected", "stocktake")
                                              << QStringList{"rejected", "stocktake"} << false;
        // Status is compared with its letter case and shown as it came: "Approved" appears on the
        // chip but does not make the request executable.
        QTest::newRow("only approved exactly executes")
            << viewRecord("x", "Approved", "stocktake") << QStringList{"Approved", "stocktake"}
            << false;
        // An empty resource type still takes its place as an empty chip; only the expiry chip is
        // left out when there is nothing to show.
        QTest::newRow("pending does not")
            << viewRecord("x", "pending", "") << QStringList{"pending", ""} << false;
    }
    void chips() {
        QFETCH(ApprovalRequestRecord, record);
        QFETCH(QStringList, chips);
        QFETCH(bool, executable);
        const RequestView view = requestView(record, isoOf);
        QCOMPARE(view.chips, chips);
        QCOMPARE(view.executable, executable);
        // The reason is passed through unchanged, without the underscore replacement the chips
        // get.
        QCOMPARE(view.reason, record.reason);
    }

    // A record read without an expiry, or with one that is not a time, shows two chips.
    void unreadableExpiryShowsTwoChips() {
        // Three ways to have no usable expiry: field missing, text that is no time, and the number
        // 17. None may make the reading throw, since one bad date would otherwise cost the user
        // the whole list.
        for (const char* raw : {R"({"id": "a", "status": "pending", "resource_type": "r"})",
                                R"({"id": "a", "status": "pending", "resource_type": "r",
                                    "expires_at": "next tuesday"})",
                                R"({"id": "a", "status": "pending", "resource_type": "r",
                                    "expires_at": 17})"}) {
            const ApprovalRequestRecord record = ApprovalRequestRecord::fromJson(Json::parse(raw));
            QCOMPARE(requestView(record, isoOf).chips, (QStringList{"pending", "r"}));
        }
    }

    // Failures travel as exception pointers, so each row wraps a concrete type and failureText()
    // has to find out which one it holds.
    void failures_data() {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("state error")
            << std::make_exception_ptr(StateError(approvalops::notExecutableMessage))
            << approvalops::notExecutableMessage;
        // Only the prefix at the start goes; the second "Bad state: " belongs to the message and
        // stays.
        QTest::newRow("Bad state prefix removed once")
            << std::make_exception_ptr(std::runtime_error("Bad state: it Bad state: broke"))
            << "it Bad state: broke";
        QTest::newRow("reading failure")
            << std::make_exception_ptr(
                   strictjson::ReadError("The approval request's proposal is not an object."))
            << "The approval request's proposal is not an object.";
        // The response carries a message in its error body and the failure has its own text,
        // "Conflict". The service's words must win, so the user reads "Already executed."
        ApiResponse refused;
        refused.statusCode = 409;
        refused.body = Json::parse(R"({"error": {"code": "X", "message": "Already executed."}})");
        QTest::newRow("service refusal")
            << std::make_exception_ptr(TransportFailure(TransportFailure::Kind::ErrorStatus,
                                                        refused, QStringLiteral("Conflict")))
            << "Already executed.";
    }
    void failures() {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, message);
        QCOMPARE(failureText(failure), message);
    }
};

// Runs on a QCoreApplication, which is enough as no window or widget is created here, so the test
// needs no display.
QTEST_GUILESS_MAIN(TestApprovalRequestView)
#include "TestApprovalRequestView.moc"
