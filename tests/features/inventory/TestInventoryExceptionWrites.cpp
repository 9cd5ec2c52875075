/*
 * Exercises the writes for customer returns and quarantine dispositions. The data-driven tests
 * call the helpers for serial lists, quantities, reasons, drafts and failure texts directly,
 * without a server. The later tests run whole writes against a local server fixture, drop or
 * refuse the request, and then check the outcome, the requests that arrived and the offline
 * commands that were captured. They share one base return, from which a case varies the quantity
 * or an id, and a helper that turns a thrown failure into comparable text.
 */
#include "StockTestSupport.h"

#include "core/offline/ContinuityTestSupport.h"
#include "core/offline/JsonCompare.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/inventory/data/InventoryExceptionWrites.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

// No test here creates these records: the fixture's server must already hold them, or the writes
// that are expected to succeed would be refused.
const QString shippedDispatch = QStringLiteral("a2000000-0000-4000-8000-000000000006");
const QString shippedPaperLine = QStringLiteral("a3000000-0000-4000-8000-000000000009");
const QString seededQuarantine = QStringLiteral("b8000000-0000-4000-8000-000000000001");

// Everything but the quantity is fixed. The quantity stays raw text, so callers can pass " 2 " or
// "two" and reach the parsing inside the write. drafts() spells out the JSON of these values, so a
// change here has to be repeated there.
CustomerReturn paperReturn(const QString& quantity) {
    CustomerReturn draft;
    draft.dispatchId = shippedDispatch;
    draft.dispatchItemId = shippedPaperLine;
    // Comes back as lastKnownVersion in the draft and in the captured command. It differs from the
    // 1 of a disposition draft, so mixing the two up would show.
    draft.itemVersion = 3;
    draft.warehouseId = centralWarehouse;
    draft.quarantineLocationId = quarantineCage;
    draft.quantityText = quantity;
    draft.reason = QStringLiteral("Wet");
    draft.serialIds = {QStringLiteral("S-1"), QStringLiteral("S-2")};
    return draft;
}

// Runs the write to its end and hands whatever it throws to exceptionWriteFailureText. A write
// that succeeds yields "(no failure)", which matches no expected message, so a refusal that fails
// to happen breaks the comparison.
QString writeFailure(QCoro::Task<ExceptionWriteOutcome>&& task) {
    try {
        runToEnd(std::move(task));
    } catch (...) {
        // std::current_exception() returns the failure only while the handler is active, so the
        // text has to be made inside the catch block.
        return exceptionWriteFailureText(std::current_exception());
    }
    return QStringLiteral("(no failure)");
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. Tests that need
// a server build their own fixture, so sessions and captured commands do not pass from one to the
// next.
class TestInventoryExceptionWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serialIds_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("serials");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("one") << "S-1" << QStringList{"S-1"};
        // The five commas give six pieces: "  S-1 ", "S-2", "", " ", "S-3 " and "". Trimming
        // leaves three of them empty, and those are dropped.
        QTest::newRow("blanks, doubled and trailing commas")
            << "  S-1 ,S-2,, ,S-3 ," << QStringList{"S-1", "S-2", "S-3"};
        QTest::newRow("only commas") << ", ,," << QStringList{};
        // A sorted or set-based result would give a, b and fail here.
        QTest::newRow("order kept") << "b,a" << QStringList{"b", "a"};
    }
    void serialIds() {
        QFETCH(QString, typed);
        QFETCH(QStringList, serials);
        QCOMPARE(splitSerialIds(typed), serials);
    }

    // Because -1 marks a refusal, a negative number cannot be listed here as an accepted value.
    // The decimal point is the accepted separator: "2,5" is refused and not read as 2.5 or 25.
    void quantityText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value"); // -1: refused
        QTest::newRow("whole") << "5" << 5.0;
        QTest::newRow("blanks around") << "  2.5 " << 2.5;
        QTest::newRow("exponent") << "1e2" << 100.0;
        QTest::newRow("decimal comma") << "2,5" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("word") << "five" << -1.0;
        // NaN compares false with every number, so it would slip through a later range check; it
        // has to be refused while the text is read.
        QTest::newRow("not a number") << "NaN" << -1.0;
    }
    void quantityText() {
        QFETCH(QString, typed);
        QFETCH(double, value);
        // Refused rows must leave before the comparison below, where the exception would escape
        // and fail the test.
        if (value < 0) {
            QVERIFY_THROWS_EXCEPTION(QuantityTextError, quantityFromText(typed));
            return;
        }
        QCOMPARE(quantityFromText(typed), value);
    }

    void dispositionReason_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        // Qt Test insists that a streamed value has exactly the column's type, hence the
        // spelled-out std::optional<QString> in the rows.
        QTest::addColumn<std::optional<QString>>("sent");
        QTest::newRow("write-off, empty: none") << "write_off"
                                                << "" << std::optional<QString>();
        QTest::newRow("write-off, blanks: none") << "write_off"
                                                 << "   " << std::optional<QString>();
        QTest::newRow("return, trimmed") << "return_to_supplier"
                                         << " Wrong lot " << std::optional<QString>("Wrong lot");
        // The action decides before the text does: "Fine" is dropped for a restock, while the
        // other two actions keep a reason that is not blank.
        QTest::newRow("restock never has one") << "restock"
                                               << "Fine" << std::optional<QString>();
    }
    void dispositionReason() {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, sent);
        QCOMPARE(dispositionReasonOf(action, typed), sent);
    }

    // Payloads are compared as serialised text, so key order counts as well as content. The
    // expected order is not alphabetical, so the JSON type must keep insertion order. The quantity
    // stays " 2 ", blanks included, because a draft holds what was typed.
    void drafts() {
        const OfflineCapture returned = customerReturnDraft(paperReturn(" 2 "));
        QCOMPARE(returned.commandType, QStringLiteral("exception_draft"));
        QCOMPARE(returned.resourceType, QStringLiteral("customer_return"));
        QCOMPARE(returned.resourceId, std::optional(shippedDispatch));
        QCOMPARE(returned.lastKnownVersion, qint64(3));
        QCOMPARE(QByteArray::fromStdString(returned.payload.dump()),
                 QByteArray(R"({"dispatchItemId":"a3000000-0000-4000-8000-000000000009",)"
                            R"("warehouseId":"e1000000-0000-4000-8000-000000000001",)"
                            R"("quarantineLocationId":"f1000000-0000-4000-8000-000000000107",)"
                            R"("quantity":" 2 ","reason":"Wet","serialIds":["S-1","S-2"]})"));

        const OfflineCapture restock =
            dispositionDraft({QStringLiteral("restock"), QStringLiteral("q-1"), std::nullopt,
                              QStringLiteral("bin-1")});
        QCOMPARE(restock.resourceType, QStringLiteral("quarantine_disposition"));
        QCOMPARE(restock.resourceId, std::optional<QString>(QStringLiteral("q-1")));
        // A disposition has no version among its fields; its draft carries 1.
        QCOMPARE(restock.lastKnownVersion, qint64(1));
        QCOMPARE(QByteArray::fromStdString(restock.payload.dump()),
                 QByteArray(R"({"action":"restock","stockLocationId":"bin-1"})"));
        const OfflineCapture writeOff = dispositionDraft(
            {QStringLiteral("write_off"), QStringLiteral("q-1"), QStringLiteral("Crushed")});
        QCOMPARE(QByteArray::fromStdString(writeOff.payload.dump()),
                 QByteArray(R"({"action":"write_off","reason":"Crushed"})"));
        // A missing reason or location leaves its key out altogether; it is not written as null.
        const OfflineCapture bare =
            dispositionDraft({QStringLiteral("write_off"), QStringLiteral("q-1")});
        QCOMPARE(QByteArray::fromStdString(bare.payload.dump()),
                 QByteArray(R"({"action":"write_off"})"));
    }

    // Each failure goes through both text functions. Their results differ in one row, the
    // unreadable answer: for a write it means that the service may have done the work, which
    // "Request failed" would hide.
    void failureTexts_data() {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("writeText");
        const auto answer = [](int status, Json body) {
            ApiResponse response;
            response.statusCode = status;
            response.body = std::move(body);
            return response;
        };
        const ApiResponse refused =
            answer(422, Json::parse(R"({"error":{"code":"X","message":"No."}})"));
        QTest::newRow("refused: the service's message")
            << std::make_exception_ptr(
                   TransportFailure(TransportFailure::Kind::ErrorStatus, refused))
            << "No."
            << "No.";
        // The body is valid JSON but has an object under "detail" and no message text, so the
        // general sentence is used instead of showing raw JSON.
        const ApiResponse structure = answer(422, Json::parse(R"({"detail":{"field":"qty"}})"));
        QTest::newRow("refused with a structure and no message: the sentence")
            << std::make_exception_ptr(
                   TransportFailure(TransportFailure::Kind::ErrorStatus, structure))
            << "Request failed"
            << "Request failed";
        QTest::newRow("no answer, the client's message")
            << std::make_exception_ptr(TransportFailure(TransportFailure::Kind::ConnectTimeout,
                                                        std::nullopt, QStringLiteral("Timed out")))
            << "Timed out"
            << "Timed out";
        QTest::newRow("no answer, no message")
            << std::make_exception_ptr(TransportFailure(TransportFailure::Kind::ConnectionFailure))
            << "Request failed"
            << "Request failed";
        // Status 201 with an empty body: the service reports success, yet there is nothing to
        // read.
        QTest::newRow("unreadable answer")
            << std::make_exception_ptr(
                   TransportFailure(TransportFailure::Kind::UnreadableAnswer, answer(201, Json())))
            << "Request failed" << unreadableWriteAnswerMessage;
        QTest::newRow("rule failure")
            << std::make_exception_ptr(StateError(QStringLiteral("Nope"))) << "Bad state: Nope"
            << "Bad state: Nope";
        QTest::newRow("quantity") << std::make_exception_ptr(QuantityTextError())
                                  << quantityNotANumberMessage << quantityNotANumberMessage;
    }
    void failureTexts() {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, text);
        QFETCH(QString, writeText);
        QCOMPARE(exceptionFailureText(failure), text);
        QCOMPARE(exceptionWriteFailureText(failure), writeText);
    }

    // Without any answer the return and the disposition wait offline, as typed, with the keys
    // they were sent with (their connections lost after sending, they may have been made); a
    // refusal or an unreadable quantity is never captured.
    void unansweredWritesAreCaptured() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        // The fault is persistent, so a repeated attempt is dropped as well and the write ends
        // without an answer.
        f.server.addFault("POST", InventoryExceptionRepository::returnsPath,
                          StandInFault::drop().persistent());
        // A disposition is filed as an approval request, so it needs a fault on a different path
        // from the return's.
        f.server.addFault("POST", ApprovalRepository::requestsPath,
                          StandInFault::drop().persistent());

        QCOMPARE(runToEnd(receiveCustomerReturn(f.container, paperReturn(" 2 "))),
                 ExceptionWriteOutcome::DraftQueuedUnconfirmed);
        QCOMPARE(runToEnd(submitDisposition(
                     f.container, {QStringLiteral("write_off"), seededQuarantine, std::nullopt})),
                 ExceptionWriteOutcome::DraftQueuedUnconfirmed);
        const QList<OfflineCommand>& commands = f.state().commands;
        QCOMPARE(commands.size(), 2);
        QCOMPARE(commands[0].commandType, QStringLiteral("exception_draft"));
        QCOMPARE(commands[0].lastKnownVersion, qint64(3));
        QCOMPARE(toQString(commands[0].payload->at("quantity")), QStringLiteral(" 2 "));
        QCOMPARE(commands[1].resourceType, QStringLiteral("quarantine_disposition"));
        // The payload also holds the key of the online attempt, which is taken out here and
        // checked on its own below.
        QCOMPARE(payloadWithoutOnlineKey(commands[1]), QByteArray(R"({"action":"write_off"})"));
        // The captured key must equal the one in the request that was sent. If the service did
        // make the return before the connection was lost, a replay under a new key could make it
        // twice.
        QCOMPARE(toStd(onlineKeyOf(commands[0])),
                 f.requestsTo(InventoryExceptionRepository::returnsPath)
                     .last()
                     .json()
                     ->at("idempotency_key"));
        QVERIFY(onlineKeyOf(commands[1]).startsWith("desktop-disposition-" + seededQuarantine));

        // Not a number: nothing is sent or kept.
        f.server.clearRequests();
        // The drop fault is still in force: if this quantity were sent, the write would end as a
        // capture and give "(no failure)" instead of the message.
        QCOMPARE(writeFailure(receiveCustomerReturn(f.container, paperReturn("two"))),
                 quantityNotANumberMessage);
        QVERIFY(f.requestsTo(InventoryExceptionRepository::returnsPath).isEmpty());

        // Answered with a refusal: shown, never captured.
        f.server.clearFaults();
        QVERIFY(writeFailure(receiveCustomerReturn(f.container, paperReturn("500")))
                    .contains("not above what is still out"));
        QCOMPARE(f.state().commands.size(), 2);

        // The replay hands them on.
        runToEnd(f.continuity().replay());
        // This relies on clearFaults() above. The entries follow the order of capture, the return
        // listed under its dispatch id and the disposition under its quarantine id.
        QCOMPARE(statesOf(f.state()),
                 (QStringList{shippedDispatch + "=applied", seededQuarantine + "=applied"}));
    }

    // A capture the continuity refuses (the offline authorization expired) says why.
    void refusedCaptureShowsTheRefusal() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        // An expiry one minute in the past means that the grant has already run out when the
        // dropped request leads to the capture.
        f.setGrantExpiry(f.container, QDateTime::currentDateTimeUtc().addSecs(-60));
        f.server.addFault("POST", InventoryExceptionRepository::returnsPath,
                          StandInFault::drop().persistent());
        // The refusal surfaces as a StateError, hence the "Bad state: " in front of the message.
        QCOMPARE(writeFailure(receiveCustomerReturn(f.container, paperReturn("1"))),
                 "Bad state: " + ContinuityNotifier::authorizationExpiredMessage);
        QVERIFY(f.state().commands.isEmpty());
    }

    // Returns come back only from dispatched orders, at most what is still out of them.
    void serviceKeepsReturnsWithinTheDispatch() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // 15 go back and 5 remain out, so 6 are refused with "(5.0)" in the text. The refused
        // attempt uses nothing up: exactly 5 are still accepted afterwards.
        QCOMPARE(runToEnd(receiveCustomerReturn(f.container, paperReturn("15"))),
                 ExceptionWriteOutcome::Sent);
        QVERIFY(
            writeFailure(receiveCustomerReturn(f.container, paperReturn("6"))).contains("(5.0)"));
        QCOMPARE(runToEnd(receiveCustomerReturn(f.container, paperReturn("5"))),
                 ExceptionWriteOutcome::Sent);
        CustomerReturn picking = paperReturn("1");
        picking.dispatchId = QStringLiteral("a2000000-0000-4000-8000-000000000001");
        picking.dispatchItemId = QStringLiteral("a3000000-0000-4000-8000-000000000001");
        QVERIFY(writeFailure(receiveCustomerReturn(f.container, picking))
                    .contains("No such line on a dispatched order."));
        // Nothing is left on the line by now, as 15 + 5 have gone back. Getting the bin's message
        // and not the quantity's shows that the bin is checked first.
        CustomerReturn shelf = paperReturn("1");
        shelf.quarantineLocationId = aisleA;
        QVERIFY(writeFailure(receiveCustomerReturn(f.container, shelf))
                    .contains("must be a quarantine bin"));
    }
};

QTEST_GUILESS_MAIN(TestInventoryExceptionWrites)
#include "TestInventoryExceptionWrites.moc"
