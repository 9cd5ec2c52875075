/*
 * Checks how a TransportFailure becomes an ApiException with a code and a message fit for display.
 * The data rows pair a failure, either an HTTP refusal with a JSON body or a failure without a
 * response, with the two texts expected from it. One test function converts the failure of the
 * current row and compares both. Together the rows fix the order of fallbacks: the inner error
 * object comes first, then the top-level message, and fixed texts stand in when nothing usable was
 * given.
 */
#include "core/api/ApiException.h"

#include <QTest>

using namespace kiv;

namespace {

using Kind = TransportFailure::Kind;

// Builds an ErrorStatus failure around a response that carries only a status and a body. The
// optional message is the client's own text, kept apart from the body, so a row can show which of
// the two ends up in the exception.
TransportFailure refusal(int status, Json body, std::optional<QString> message = std::nullopt) {
    ApiResponse response;
    response.statusCode = status;
    response.body = std::move(body);
    return TransportFailure(Kind::ErrorStatus, response, std::move(message));
}

} // namespace

// QTest carries column values in QVariant, so the type must be known to the meta-type system. The
// macro specializes a Qt template and therefore stands outside the anonymous namespace.
Q_DECLARE_METATYPE(TransportFailure)

class TestApiException : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromHttpError_data() {
        QTest::addColumn<TransportFailure>("failure");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        QTest::newRow("error object with code and message")
            << refusal(409, Json::parse(R"({"error": {"code": "CONCURRENT_LOGIN_DENIED",
                                                      "message": "Active elsewhere."}})"))
            << "CONCURRENT_LOGIN_DENIED"
            << "Active elsewhere.";
        // Code and message are looked up independently: the code comes from the inner object
        // although the message has to come from the outer one.
        QTest::newRow("code without message beside a top-level message")
            << refusal(401, Json::parse(R"({"error": {"code": "MFA_REQUIRED"},
                                            "message": "Enter a code."})"))
            << "MFA_REQUIRED"
            << "Enter a code.";
        QTest::newRow("error message wins over the top-level message")
            << refusal(400, Json::parse(R"({"error": {"message": "Inner."}, "message": "Outer."})"))
            << "NETWORK_ERROR"
            << "Inner.";
        // A number is accepted as a code and turned into its text, so 4031 becomes "4031" and does
        // not fall back to NETWORK_ERROR.
        QTest::newRow("numeric code")
            << refusal(500, Json::parse(R"({"error": {"code": 4031, "message": "No."}})")) << "4031"
            << "No.";
        // An explicit null counts as absent. Turning it into text, as is done with 42 further
        // down, would show the user "null".
        QTest::newRow("null code and message fall through")
            << refusal(500, Json::parse(R"({"error": {"code": null, "message": null},
                                            "message": "Top."})"))
            << "NETWORK_ERROR"
            << "Top.";
        QTest::newRow("error that is not an object")
            << refusal(500, Json::parse(R"({"error": "broken", "message": "Top."})"))
            << "NETWORK_ERROR"
            << "Top.";
        QTest::newRow("non-text message in text form")
            << refusal(500, Json::parse(R"({"error": {"message": 42}})")) << "NETWORK_ERROR"
            << "42";
        QTest::newRow("text body trimmed")
            << refusal(502, Json("  Bad gateway \n")) << "NETWORK_ERROR"
            << "Bad gateway";
        // Trimming leaves nothing of this body, so it must not win as an empty message; the
        // client's text is used.
        QTest::newRow("white-space body ignored")
            << refusal(502, Json("  \n "), QStringLiteral("Client said so.")) << "NETWORK_ERROR"
            << "Client said so.";
        QTest::newRow("empty body, client message")
            << refusal(500, Json(), QStringLiteral("Client said so.")) << "NETWORK_ERROR"
            << "Client said so.";
        QTest::newRow("empty body, no message") << refusal(500, Json()) << "NETWORK_ERROR"
                                                << "The server request failed.";
        // An array has no named fields and is not text either, so both values take their defaults.
        QTest::newRow("list body") << refusal(500, Json::parse("[1, 2]")) << "NETWORK_ERROR"
                                   << "The server request failed.";
        QTest::newRow("connection failure")
            << TransportFailure(Kind::ConnectionFailure) << "NETWORK_ERROR"
            << "Cannot connect to Core QEL.";
        QTest::newRow("connection failure with a message of its own")
            << TransportFailure(Kind::ConnectionFailure, std::nullopt, QStringLiteral("Refused."))
            << "NETWORK_ERROR"
            << "Refused.";
        // Of the failures without a response, the connection failure has a default text of its
        // own; a time-out gets the general one.
        QTest::newRow("time-out") << TransportFailure(Kind::ReceiveTimeout) << "NETWORK_ERROR"
                                  << "The server request failed.";
        QTest::newRow("cancelled with reason")
            << TransportFailure(Kind::Cancelled, std::nullopt, QStringLiteral("Stopped."))
            << "NETWORK_ERROR"
            << "Stopped.";
    }

    void fromHttpError() {
        QFETCH(TransportFailure, failure);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const ApiException exception = ApiException::fromHttpError(failure);
        QCOMPARE(exception.code, code);
        QCOMPARE(exception.message, message);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below it, after
// the full declaration.
QTEST_GUILESS_MAIN(TestApiException)
#include "TestApiException.moc"
