#pragma once

#include "standin/StandInReply.h"
#include "standin/StandInServer.h"

#include <QString>
#include <QTest>

namespace kiv::testing {

// The ways a list load can fail in transport or in its answer's syntax, as rows of a table:
// the fault's name and the message the load must end with ("" for the operation's own
// sentence). Records the strict readers refuse are rows of each test, as they differ per list.
inline void addLoadFaultRows() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("unreachable") << "unreachable"
                                 << "";
    QTest::newRow("refused with text") << "text refusal"
                                       << "The list is resting.";
    QTest::newRow("refused with an error body") << "error body"
                                                << "Down for maintenance.";
    QTest::newRow("refused with a structure holding no message") << "structure refusal"
                                                                 << "";
    QTest::newRow("refused with a top-level message") << "message refusal"
                                                      << "Back in a minute.";
    QTest::newRow("refused without a body") << "empty refusal"
                                            << "";
    QTest::newRow("malformed json") << "malformed json"
                                    << "";
    QTest::newRow("answer that is no list") << "not a list"
                                            << "";
}

inline void applyLoadFault(standin::StandInServer& server, const QString& path,
                           const QString& fault) {
    using standin::StandInFault;
    if (fault == u"unreachable")
        server.addFault("GET", path, StandInFault::drop().persistent());
    else if (fault == u"text refusal")
        server.addFault("GET", path,
                        StandInFault::status(500, "The list is resting.", "text/plain"));
    else if (fault == u"error body")
        server.addFault(
            "GET", path,
            StandInFault::status(503, standin::errorBody("DOWN", "Down for maintenance.")));
    else if (fault == u"structure refusal")
        server.addFault("GET", path,
                        StandInFault::status(503, standin::Json{{"detail", {{"retry", 30}}}}));
    else if (fault == u"message refusal")
        server.addFault("GET", path,
                        StandInFault::status(503, standin::Json{{"message", "Back in a minute."}}));
    else if (fault == u"empty refusal")
        server.addFault("GET", path, StandInFault::status(500, QByteArray(), QByteArray()));
    else if (fault == u"malformed json")
        server.addFault("GET", path, StandInFault::malformedJson());
    else if (fault == u"not a list")
        server.route("GET", path, [](const standin::StandInRequest&) {
            return standin::StandInReply::json({{"data", standin::Json::array()}});
        });
}

// Replaces the list endpoint by one that answers these records.
inline void answerList(standin::StandInServer& server, const QString& path, standin::Json records) {
    server.route("GET", path, [records](const standin::StandInRequest&) {
        return standin::StandInReply::json(records);
    });
}

} // namespace kiv::testing
