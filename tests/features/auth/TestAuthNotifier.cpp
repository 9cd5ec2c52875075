#include "StandInFixture.h"

#include "core/api/StoreScope.h"
#include "core/api/StoreSelection.h"
#include "features/auth/data/AuthNotifier.h"

#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

// The accounts differ in how a correct password is met: the first signs in at once, the second is
// asked for a code, and the third is refused until the takeover is confirmed.
const QString demo = QStringLiteral("demo@kiv.test");
const QString mfaUser = QStringLiteral("mfa@kiv.test");
const QString elsewhere = QStringLiteral("elsewhere@kiv.test");
// Ids the workspace is expected to hold. The central store belongs to the retail company and comes
// first in the list, so sign-in selects it; the north store belongs to the wholesale company, so
// switching to it changes both ids.
const QString centralId = QStringLiteral("c1000000-0000-4000-8000-000000000001");
const QString northId = QStringLiteral("c1000000-0000-4000-8000-000000000003");
const QString retailId = QStringLiteral("b1000000-0000-4000-8000-000000000001");
const QString wholesaleId = QStringLiteral("b1000000-0000-4000-8000-000000000002");
const QString tenantId = QStringLiteral("a1000000-0000-4000-8000-000000000001");

// Request lines have the form "METHOD path", the form in which the fixture's log is compared. A
// change of spacing or of a path here breaks the comparisons, not the requests.
const QString loginLine = QStringLiteral("POST /api/v1/auth/login");
const QString storesLine = QStringLiteral("GET /api/v1/stores");
const QString checkLine = QStringLiteral("POST /api/v1/authorization/check");
const QString grantLine = QStringLiteral("POST /api/v1/kiv/offline-authorization");
const QString eventsLine = QStringLiteral("GET /api/v1/auth/events");
const QString logoutLine = QStringLiteral("POST /api/v1/auth/logout");
// The full order of a successful sign-in. Lists are compared with order and repeats, so both
// permission checks must appear. This list copies the strings above, and objects of one file are
// initialised in the order they are written, so it has to stay below them.
const QStringList signInLines{loginLine, storesLine, checkLine, checkLine, grantLine, eventsLine};

// How a scenario bends the stand-in before the sign-in.
enum class Setup {
    None,
    NoPermittedStore,
    GrantRefused,
    GrantMistyped,
    LoginAnswerMistyped,
    LoginAnswerText,
    LoginJsonMalformed,
    StoresNotAList,
    CheckFails,
    LoginUnreachable,
};

// Has to run before the login it is meant for. A status fault is used up by one request, as later
// tests rely on when they sign in after a refused store request, whereas a replaced route goes on
// answering.
void apply(Setup setup, StandInFixture& f) {
    auto& server = f.server;
    switch (setup) {
    case Setup::None:
        break;
    case Setup::NoPermittedStore:
        // Iterates by reference so that the server's own workspace changes. The store list is
        // still served; it is the permission checks that then turn the stores down, which is why
        // the matching row still expects both check requests.
        for (Json& user : server.state().workspace()["users"])
            user["store_permissions"] = Json::array();
        break;
    case Setup::GrantRefused:
        server.addFault("POST", "/api/v1/kiv/offline-authorization",
                        StandInFault::status(403, standin::errorBody("OFFLINE_NOT_ALLOWED",
                                                                     "Offline work is off here.")));
        break;
    case Setup::GrantMistyped:
        // Both fields are strings, but "soon" cannot be read as a time, so this tests the reading
        // of the value and not just its JSON type.
        server.route("POST", "/api/v1/kiv/offline-authorization", [](const StandInRequest&) {
            return StandInReply::json({{"offline_authorization", "g"}, {"expires_at", "soon"}});
        });
        break;
    case Setup::LoginAnswerMistyped:
        // The token is a number among otherwise well-typed fields. It must be refused and not
        // turned into the text "5".
        server.route("POST", "/api/v1/auth/login", [](const StandInRequest&) {
            return StandInReply::json({{"access_token", 5}, {"user_id", "u"}, {"tenant_id", "t"}});
        });
        break;
    case Setup::LoginAnswerText:
        // A readable answer that is no JSON ends in the message for an invalid login answer, while
        // the broken JSON of the next case ends in the general request failure. The two cases keep
        // those paths apart.
        server.route("POST", "/api/v1/auth/login", [](const StandInRequest&) {
            return StandInReply::bytes("welcome", "text/plain");
        });
        break;
    case Setup::LoginJsonMalformed:
        server.addFault("POST", "/api/v1/auth/login", StandInFault::malformedJson());
        break;
    case Setup::StoresNotAList:
        // An object wrapping an empty list, where the client expects the bare array. Taking it for
        // an empty list would wrongly end in the message about having no store.
        server.route("GET", "/api/v1/stores", [](const StandInRequest&) {
            return StandInReply::json({{"data", Json::array()}});
        });
        break;
    case Setup::CheckFails:
        // Fails one check request. The scenario still expects two checks in the log, so one
        // failing does not keep the other from being sent, and the sign-in as a whole ends with
        // the service's message.
        server.addFault(
            "POST", "/api/v1/authorization/check",
            StandInFault::status(
                500, standin::errorBody("INTERNAL", "Permission service unavailable.")));
        break;
    case Setup::LoginUnreachable:
        // The drop is persistent so that a repeated connection attempt fails as well and cannot
        // let the login through.
        server.addFault("POST", "/api/v1/auth/login", StandInFault::drop().persistent());
        break;
    }
}

AuthNotifier& authOf(state::ProviderContainer& container) {
    return authProvider.notifier(container);
}

// Returns login's own result: a refusal comes back as false with the reason in the auth state. A
// true result does not mean that the event stream is open yet.
bool signIn(StandInFixture& f, const QString& email = demo,
            std::optional<QString> code = std::nullopt) {
    return runToEnd(authOf(f.container).login(email, standInPassword, code));
}

std::optional<Json> bodyOf(const StandInRequest& request) {
    return request.json();
}

// Answers the session-event stream so that the test can write to it; keeps each one opened.
void keepEventStreams(StandInFixture& f, QList<QPointer<standin::StandInStream>>& streams) {
    // Replaces the server's own event route, so a revocation reaches the client here only when the
    // test writes one. Streams are appended in the order they are opened, which lets a test
    // address the first session's stream as the first entry.
    f.server.route("GET", "/api/v1/auth/events", [&streams](const StandInRequest&) {
        // The body stays open after this callback. The list holds QPointers, so an entry turns
        // null once its stream object is destroyed, and a test can see that the client has let go.
        return StandInReply::stream("text/event-stream",
                                    [&streams](standin::StandInStream* s) { streams.append(s); });
    });
}

} // namespace

// Lets the enum travel through the test table as a column. The macro specialises a Qt template, so
// it has to stand outside any namespace and after the enum's definition.
Q_DECLARE_METATYPE(Setup)

class TestAuthNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this table with the test method by name. Values are streamed by position, so
    // every row must follow the column order below, with exactly the types that QFETCH later asks
    // for.
    void signInScenarios_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password"); // empty: the stand-in's password
        QTest::addColumn<QString>("code");     // null: no code given
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("mfaRequired");
        QTest::addColumn<bool>("takeoverRequired");
        QTest::addColumn<QStringList>("requests"); // empty: not compared

        // A null string, as opposed to "". The test turns null into "no code given", while an
        // empty or blank string is passed on as a code that was typed.
        const QString none;
        const QString recovery = standin::StandInSessions::recoveryCodes.first();
        const QString invalid = AuthNotifier::invalidLoginResponseMessage;

        QTest::newRow("plain sign-in")
            << demo << "" << none << Setup::None << true << "" << false << false << signInLines;
        QTest::newRow("e-mail with spaces and capitals")
            << "  Demo@KIV.test "
            << "" << none << Setup::None << true << "" << false << false << signInLines;
        // A refused login stops there: the log holds the login alone, with no store request after
        // it.
        QTest::newRow("code asked for") << mfaUser << "" << none << Setup::None << false
                                        << "Enter the code from your authenticator app." << true
                                        << false << QStringList{loginLine};
        QTest::newRow("authenticator code")
            << mfaUser << ""
            << "246810" << Setup::None << true << "" << false << false << signInLines;
        QTest::newRow("code with spaces around it")
            << mfaUser << ""
            << " 246810\t" << Setup::None << true << "" << false << false << signInLines;
        // Three spaces trim to nothing, so the user gets the prompt for a code and not the message
        // that the code is not valid.
        QTest::newRow("blank code is no code")
            << mfaUser << ""
            << "   " << Setup::None << false << "Enter the code from your authenticator app."
            << true << false << QStringList{loginLine};
        // The prompt stays up after a wrong code, so another one can be entered without starting
        // over.
        QTest::newRow("invalid code")
            << mfaUser << ""
            << "111111" << Setup::None << false << "The code is not valid. Try again." << true
            << false << QStringList{loginLine};
        QTest::newRow("recovery code") << mfaUser << "" << recovery << Setup::None << true << ""
                                       << false << false << signInLines;
        QTest::newRow("active elsewhere")
            << elsewhere << "" << none << Setup::None << false
            << "This account is already signed in in another application." << false << true
            << QStringList{loginLine};
        QTest::newRow("wrong password")
            << demo << "wrong" << none << Setup::None << false
            << "The email or password is incorrect." << false << false << QStringList{loginLine};
        // The login itself succeeded, so the server holds a session that is of no use without a
        // store. The trailing logout ends it, and no grant is asked for.
        QTest::newRow("no permitted store")
            << demo << "" << none << Setup::NoPermittedStore << false
            << AuthNotifier::noStoreMessage << false << false
            << QStringList{loginLine, storesLine, checkLine, checkLine, logoutLine};
        // Unlike the row before, no logout follows: the list stops at the grant, and the server's
        // session stays live. The check on live sessions in the test depends on this.
        QTest::newRow("offline authorization refused")
            << demo << "" << none << Setup::GrantRefused << false << "Offline work is off here."
            << false << false
            << QStringList{loginLine, storesLine, checkLine, checkLine, grantLine};
        QTest::newRow("offline authorization of the wrong shape")
            << demo << "" << none << Setup::GrantMistyped << false << invalid << false << false
            << QStringList{loginLine, storesLine, checkLine, checkLine, grantLine};
        QTest::newRow("login answer of the wrong types")
            << demo << "" << none << Setup::LoginAnswerMistyped << false << invalid << false
            << false << QStringList{loginLine};
        QTest::newRow("login answer as text")
            << demo << "" << none << Setup::LoginAnswerText << false << invalid << false << false
            << QStringList{loginLine};
        QTest::newRow("malformed login json")
            << demo << "" << none << Setup::LoginJsonMalformed << false
            << "The server request failed." << false << false << QStringList{loginLine};
        QTest::newRow("store list that is no list")
            << demo << "" << none << Setup::StoresNotAList << false << invalid << false << false
            << QStringList{loginLine, storesLine};
        QTest::newRow("permission check fails")
            << demo << "" << none << Setup::CheckFails << false << "Permission service unavailable."
            << false << false << QStringList{loginLine, storesLine, checkLine, checkLine};
        // The empty list switches off the comparison of requests, so the row makes no statement
        // about how often the dropped login was tried.
        QTest::newRow("service unreachable")
            << demo << "" << none << Setup::LoginUnreachable << false
            << "Cannot connect to Core QEL." << false << false << QStringList{};
    }

    // Checks both outcomes in one body. A success must fill the state, session and stores
    // together; a failure must leave the session and stores empty, whichever step it happened in.
    void signInScenarios() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(Setup, setup);
        QFETCH(bool, signedIn);
        QFETCH(QString, error);
        QFETCH(bool, mfaRequired);
        QFETCH(bool, takeoverRequired);
        QFETCH(QStringList, requests);
        StandInFixture f;
        QVERIFY(f.started);
        apply(setup, f);
        AuthNotifier& auth = authOf(f.container);
        // Attached before login is called so that the change to the loading state is counted.
        // Attached later, it could miss that first change and see the outcome alone.
        QSignalSpy replaced(&f.container.element(authProvider),
                            &state::ProviderElementBase::changed);

        // An empty password cell selects the valid one, so rows name a password only where it
        // matters. The code goes by isNull and not isEmpty, which keeps a blank code distinct from
        // none.
        const bool result =
            runToEnd(auth.login(email, password.isEmpty() ? standInPassword : password,
                                code.isNull() ? std::nullopt : std::optional<QString>(code)));

        QCOMPARE(result, signedIn);
        const AuthState& state = f.container.read(authProvider);
        QCOMPARE(state.isAuthenticated, signedIn);
        QVERIFY(!state.isLoading);
        // An empty cell means that no error is set at all; an error holding an empty string would
        // fail here.
        QCOMPARE(state.error, error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        QCOMPARE(state.mfaRequired, mfaRequired);
        QCOMPARE(state.sessionTakeoverRequired, takeoverRequired);
        // A lower bound, since further changes on the way are allowed.
        QVERIFY(replaced.count() >= 2); // signing in, then the outcome

        const auto& session = f.container.read(apiSessionProvider);
        const auto& stores = f.container.read(availableStoreScopesProvider);
        if (signedIn) {
            const QString normalised = email.trimmed().toLower();
            QCOMPARE(state.email, normalised);
            QCOMPARE(state.name, normalised.section(QLatin1Char('@'), 0, 0));
            QVERIFY(session);
            QCOMPARE(session->tenantId, tenantId);
            QCOMPARE(session->deviceId, QSysInfo::machineHostName());
            QCOMPARE(session->companyId, retailId);
            QCOMPARE(session->storeId, centralId);
            QVERIFY(session->offlineAuthorization && !session->offlineAuthorization->isEmpty());
            // The sign-in asks for 120 minutes. Requiring more than 110 leaves ten minutes of
            // slack for the run itself and for rounding of the time.
            QVERIFY(*session->offlineAuthorizationExpiresAt >
                    QDateTime::currentDateTimeUtc().addSecs(110 * 60));
            QVERIFY(!stores.isEmpty());
            QCOMPARE(stores.first().id, centralId);
            // Polled, because login returns without waiting for the stream to be opened.
            QTRY_COMPARE(f.server.openStreams().size(), 1);
        } else {
            QVERIFY(!state.email);
            QVERIFY(!session);
            QVERIFY(stores.isEmpty());
            // The four setups named here fail after the login was accepted, and no logout is sent,
            // so the server still counts a live session. In the other failures either the login
            // gave no session, or the logout for want of a permitted store has already ended it.
            QCOMPARE(f.sessions().liveSessions().isEmpty(),
                     setup != Setup::GrantRefused && setup != Setup::GrantMistyped &&
                         setup != Setup::CheckFails && setup != Setup::StoresNotAList);
        }
        // Polled because the event request, last in a successful list, can arrive after login has
        // returned.
        if (!requests.isEmpty())
            QTRY_COMPARE(f.requestLines(), requests);
    }

    // The expected bodies are compared as text, so the order of the keys counts, and so does a
    // key's absence.
    void loginRequestBody_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected"); // with "HOST" for the host name
        // The e-mail is trimmed and put in lower case, but the spaces in the password must
        // survive, as they may be part of it. Without a code there is no mfa_code key.
        QTest::newRow("no code")
            << " Someone@Example.COM "
            << "  pass word  " << QString()
            << R"({"email":"someone@example.com","password":"  pass word  ","device_id":"HOST",)"
               R"("device_label":"windows desktop","client_type":"kiv_desktop",)"
               R"("take_over_existing_session":false})";
        QTest::newRow("code trimmed")
            << "a@b.c"
            << "p"
            << " 123456 "
            << R"({"email":"a@b.c","password":"p","mfa_code":"123456","device_id":"HOST",)"
               R"("device_label":"windows desktop","client_type":"kiv_desktop",)"
               R"("take_over_existing_session":false})";
        // A code of blanks leaves the key out altogether; it is not sent as an empty string.
        QTest::newRow("blank code left out")
            << "a@b.c"
            << "p"
            << " \t "
            << R"({"email":"a@b.c","password":"p","device_id":"HOST",)"
               R"("device_label":"windows desktop","client_type":"kiv_desktop",)"
               R"("take_over_existing_session":false})";
    }

    // The login's result is ignored on purpose: these accounts need not exist, as only the bytes
    // that were sent are of interest.
    void loginRequestBody() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        StandInFixture f;
        QVERIFY(f.started);
        runToEnd(authOf(f.container)
                     .login(email, password,
                            code.isNull() ? std::nullopt : std::optional<QString>(code)));
        const StandInRequest request = f.requestsTo("/api/v1/auth/login").first();
        // The host name differs per machine, so it is put in place of HOST before the comparison.
        QCOMPARE(QString::fromUtf8(request.body),
                 QString(expected).replace("HOST", QSysInfo::machineHostName()));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    // Stores and checks go out before a store is chosen; the grant and the event stream after.
    void signInRequestHeaders() {
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signIn(f));
        // Waits for all six requests before walking the log. Otherwise the event request could be
        // missing from the loop, and its headers would go unchecked without any failure.
        QTRY_COMPARE(f.requestLines(), signInLines);
        const QByteArray bearer =
            "Bearer " + f.container.read(apiSessionProvider)->accessToken.toUtf8();
        for (const StandInRequest& request : f.server.requests()) {
            const QString line = request.method + QLatin1Char(' ') + request.path;
            // Holds for the event stream as well, although its answer has another content type.
            // The request line is the failure message, as the bare condition would not tell which
            // request was wrong.
            QVERIFY2(request.header("Accept") == "application/json", qPrintable(line));
            // No session exists yet at this point, so neither a token nor a tenant may be sent.
            if (line == loginLine) {
                QVERIFY(!request.hasHeader("Authorization"));
                QVERIFY(!request.hasHeader("X-Tenant-Id"));
                continue;
            }
            QCOMPARE(request.header("Authorization"), bearer);
            QCOMPARE(request.header("X-Tenant-Id"), tenantId.toUtf8());
            const bool storeChosen = line == grantLine || line == eventsLine;
            // Checked in both directions: the store headers must be missing before the choice of a
            // store, not merely empty or left over.
            QCOMPARE(request.hasHeader("X-Company-Id"), storeChosen);
            QCOMPARE(request.hasHeader("X-Store-Id"), storeChosen);
            if (storeChosen) {
                QCOMPARE(request.header("X-Company-Id"), retailId.toUtf8());
                QCOMPARE(request.header("X-Store-Id"), centralId.toUtf8());
            }
        }
        const Json grant = *f.requestsTo("/api/v1/kiv/offline-authorization").first().json();
        // The lifetime check in signInScenarios, at 110 minutes, rests on this figure; change the
        // two together.
        QCOMPARE(grant.at("requested_minutes").get<int>(), 120);
        QCOMPARE(QString::fromStdString(grant.at("device_id").get<std::string>()),
                 QSysInfo::machineHostName());
    }

    // The takeover call is given no credentials. The notifier has to repeat those it kept from the
    // refused login, with the takeover flag as the one thing this test expects to change.
    void takeoverConfirmed() {
        StandInFixture f;
        QVERIFY(f.started);
        AuthNotifier& auth = authOf(f.container);
        QVERIFY(!signIn(f, elsewhere));
        QVERIFY(f.container.read(authProvider).sessionTakeoverRequired);

        QVERIFY(runToEnd(auth.takeOverSession()));
        const AuthState& state = f.container.read(authProvider);
        QVERIFY(state.isAuthenticated);
        QVERIFY(!state.sessionTakeoverRequired);
        QCOMPARE(state.email, elsewhere);
        const auto logins = f.requestsTo("/api/v1/auth/login");
        QCOMPARE(logins.size(), 2);
        QCOMPARE(bodyOf(logins[0])->at("take_over_existing_session").get<bool>(), false);
        // Copies the value, because the optional returned by bodyOf is a temporary that is gone at
        // the end of the statement, while the lines below go on reading from it.
        Json second = *bodyOf(logins[1]);
        QCOMPARE(second.at("take_over_existing_session").get<bool>(), true);
        QCOMPARE(second.at("email").get<std::string>(), elsewhere.toStdString());
        QCOMPARE(second.at("password").get<std::string>(), standInPassword.toStdString());
    }

    // Cancelling takes away the prompt but keeps the message on screen, and it also forgets the
    // kept credentials.
    void takeoverCancelled() {
        StandInFixture f;
        QVERIFY(f.started);
        AuthNotifier& auth = authOf(f.container);
        QVERIFY(!signIn(f, elsewhere));
        // Taken as a copy, since it is compared with the state as it stands after cancelling.
        const std::optional<QString> error = f.container.read(authProvider).error;
        QVERIFY(error);

        auth.cancelTakeover();
        QVERIFY(!f.container.read(authProvider).sessionTakeoverRequired);
        QCOMPARE(f.container.read(authProvider).error, error);

        // With nothing kept, the takeover must fail on the client's side. The login count of one,
        // below, shows that no second request went out.
        QVERIFY(!runToEnd(auth.takeOverSession()));
        QCOMPARE(f.container.read(authProvider).error,
                 AuthNotifier::takeoverNeedsCredentialsMessage);
        QCOMPARE(f.requestsTo("/api/v1/auth/login").size(), 1);
    }

    // Which refusals keep the sign-in for a takeover: a code or takeover prompt does.
    void refusalKeepsOrForgetsTheSignIn_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("kept");
        QTest::newRow("code asked for") << mfaUser << standInPassword << QString() << true;
        QTest::newRow("invalid code") << mfaUser << standInPassword << "000000" << true;
        QTest::newRow("active elsewhere") << elsewhere << standInPassword << QString() << true;
        QTest::newRow("wrong password") << demo << "nope" << QString() << false;
    }

    // The kept credentials are not visible from outside, so the test probes for them by asking for
    // a takeover: a second login request means they were kept, and a single one, with the message
    // about missing credentials, means they were forgotten.
    void refusalKeepsOrForgetsTheSignIn() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(bool, kept);
        StandInFixture f;
        QVERIFY(f.started);
        AuthNotifier& auth = authOf(f.container);
        QVERIFY(!runToEnd(auth.login(email, password,
                                     code.isNull() ? std::nullopt : std::optional<QString>(code))));
        // The result is ignored because the repeated login may be refused again, for instance when
        // the code is still missing; what counts is whether it was sent.
        runToEnd(auth.takeOverSession());
        const auto logins = f.requestsTo("/api/v1/auth/login");
        QCOMPARE(logins.size(), kept ? 2 : 1);
        if (kept) {
            QCOMPARE(bodyOf(logins[1])->at("email").get<std::string>(), email.toStdString());
            // The default "" makes a missing key comparable: without a code both sides give "",
            // and with "000000" the same code must be sent again.
            QCOMPARE(bodyOf(logins[1])->value("mfa_code", ""),
                     bodyOf(logins[0])->value("mfa_code", ""));
        } else {
            QCOMPARE(f.container.read(authProvider).error,
                     AuthNotifier::takeoverNeedsCredentialsMessage);
        }
    }

    // The sign-out in between ends the first session, so the second refusal is about the used code
    // and not about an active session. The prompt stays up so that another code can be entered.
    void recoveryCodeWorksOnce() {
        StandInFixture f;
        QVERIFY(f.started);
        const QString recovery = standin::StandInSessions::recoveryCodes.first();
        QVERIFY(signIn(f, mfaUser, recovery));
        runToEnd(authOf(f.container).logout());
        QVERIFY(!signIn(f, mfaUser, recovery));
        const AuthState& state = f.container.read(authProvider);
        QCOMPARE(state.error, QStringLiteral("This code has already been used."));
        QVERIFY(state.mfaRequired);
        QVERIFY(!f.container.read(apiSessionProvider));
    }

    void remoteRevocationSignsOut() {
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signIn(f));
        // The stream must be open before the revocation, because that is the way the news reaches
        // the client.
        QTRY_COMPARE(f.server.openStreams().size(), 1);
        QCOMPARE(f.sessions().revokeSessionsOf(demo), 1);

        QTRY_COMPARE(f.container.read(authProvider).error, AuthNotifier::remoteSignOutMessage);
        QVERIFY(!f.container.read(authProvider).isAuthenticated);
        QVERIFY(!f.container.read(apiSessionProvider));
        QVERIFY(f.container.read(availableStoreScopesProvider).isEmpty());
        // The server has already ended the session, so the client clears its own side without
        // sending a logout.
        QVERIFY(!f.requestLines().contains(logoutLine));
    }

    // The same account signing in on another computer ends this session through the stream.
    void signInElsewhereRevokes() {
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signIn(f));
        QTRY_COMPARE(f.server.openStreams().size(), 1);

        // A second container has its own session and auth state but talks to the same server,
        // which makes it the other computer. The fixture's container must be signed out while this
        // one stays signed in.
        state::ProviderContainer other;
        other.overrideWith(apiClientOptionsProvider, [url = f.server.baseUrl()](state::Ref&) {
            return ApiClientOptions::forService(url);
        });
        QVERIFY(runToEnd(authOf(other).login(demo, standInPassword)));
        QTRY_COMPARE(f.container.read(authProvider).error, AuthNotifier::remoteSignOutMessage);
        QVERIFY(other.read(authProvider).isAuthenticated);
    }

    // A 401 on the event stream counts as a revocation: it shows the remote sign-out message and
    // empties the store list. A 401 on an ordinary request, in laterRefusal, does neither.
    void unauthorizedEventStreamSignsOut() {
        StandInFixture f;
        QVERIFY(f.started);
        f.server.addFault(
            "GET", "/api/v1/auth/events",
            StandInFault::status(401, standin::errorBody("UNAUTHORIZED", "Revoked.")));
        QVERIFY(signIn(f));
        // Polled, since the sign-in may report success before the refusal of the stream comes
        // back.
        QTRY_COMPARE(f.container.read(authProvider).error, AuthNotifier::remoteSignOutMessage);
        QVERIFY(!f.container.read(authProvider).isAuthenticated);
        QVERIFY(!f.container.read(apiSessionProvider));
        QVERIFY(f.container.read(availableStoreScopesProvider).isEmpty());
    }

    void otherEventStreamFailuresAreIgnored_data() {
        QTest::addColumn<int>("status"); // 0: no answer at all
        QTest::newRow("404") << 404;
        QTest::newRow("403") << 403;
        QTest::newRow("no answer") << 0;
    }

    // Losing the stream for a reason other than 401 says nothing about the session, so the user
    // must stay signed in.
    void otherEventStreamFailuresAreIgnored() {
        QFETCH(int, status);
        StandInFixture f;
        QVERIFY(f.started);
        f.server.addFault("GET", "/api/v1/auth/events",
                          status ? StandInFault::status(status, standin::errorBody("X", "No."))
                                 : StandInFault::drop().persistent());
        QVERIFY(signIn(f));
        QTRY_VERIFY(f.requestLines().contains(eventsLine));
        // Nothing visible marks the moment a failure is ignored, so a fixed wait is needed.
        // Without it the checks could pass before the client has seen the refusal.
        QTest::qWait(150); // lets the refusal reach the client
        QVERIFY(f.container.read(authProvider).isAuthenticated);
        QVERIFY(f.container.read(apiSessionProvider));
        // With no answer the count is left open, because a dropped connection may be tried again.
        if (status)
            QCOMPARE(f.requestLines().count(eventsLine), 1); // never reopened
    }

    void onlyTheExactEventLineActs_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<bool>("revokes");
        QTest::newRow("exact line") << QList<QByteArray>{"event: session.revoked\n"} << true;
        // The pieces join to "event: session.revoked" with a CRLF that is itself split. The client
        // must keep an unfinished line between chunks and cope with a line ending that arrives in
        // halves.
        QTest::newRow("split across chunks, crlf")
            << QList<QByteArray>{"event: sess", "ion.revoked\r", "\n"} << true;
        QTest::newRow("after other lines")
            << QList<QByteArray>{": keep-alive\n", "data: {}\n\nevent: session.revoked\n"} << true;
        // Lines are compared whole, without trimming: one extra blank makes a different line,
        // although the "\r" in the row above belongs to the line ending.
        QTest::newRow("trailing space") << QList<QByteArray>{"event: session.revoked \n"} << false;
        QTest::newRow("prefix") << QList<QByteArray>{"xevent: session.revoked\n"} << false;
        QTest::newRow("as data") << QList<QByteArray>{"data: event: session.revoked\n"} << false;
        QTest::newRow("another event") << QList<QByteArray>{"event: session.renewed\n"} << false;
    }

    void onlyTheExactEventLineActs() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(bool, revokes);
        StandInFixture f;
        QVERIFY(f.started);
        // Turns null when the client's sign-out closes the stream, which the loop below checks
        // before each write.
        QPointer<standin::StandInStream> events;
        f.server.route("GET", "/api/v1/auth/events", [&](const StandInRequest&) {
            return StandInReply::stream("text/event-stream",
                                        [&](standin::StandInStream* s) { events = s; });
        });
        QVERIFY(signIn(f));
        QTRY_VERIFY(events);
        for (const QByteArray& chunk : chunks) {
            // A line ended by "\r" may already have signed out and closed the stream.
            if (!events)
                break;
            events->writeChunk(chunk);
            QTest::qWait(20); // separate chunks on the wire
        }
        if (revokes) {
            QTRY_COMPARE(f.container.read(authProvider).error, AuthNotifier::remoteSignOutMessage);
        } else {
            // A line without effect gives no signal to wait for, so the test allows time for a
            // mistaken sign-out to show.
            QTest::qWait(150);
            QVERIFY(f.container.read(authProvider).isAuthenticated);
        }
    }

    // A sign-in answer whose head comes but whose body never does ends in the receive time-out,
    // so the form comes back.
    void stalledSignInAnswerTimesOut() {
        // The short time-out of 300 ms keeps the test quick.
        StandInFixture f(std::chrono::milliseconds(300));
        QVERIFY(f.started);
        f.server.route("POST", "/api/v1/auth/login", [](const StandInRequest&) {
            // The callback neither writes nor ends the stream, so the request remains unfinished
            // until the client gives up.
            return StandInReply::stream("application/json", [](standin::StandInStream*) {});
        });
        QVERIFY(!signIn(f));
        const AuthState& state = f.container.read(authProvider);
        QVERIFY(!state.isLoading);
        QVERIFY(!state.isAuthenticated);
        QCOMPARE(state.error, QStringLiteral("The service did not answer in time."));
        QVERIFY(!f.container.read(apiSessionProvider));
    }

    // A revocation line that comes together with the end of the stream still signs out.
    void revocationWithTheEndOfTheStream_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("breaksOff"); // else the answer ends properly
        QTest::newRow("line, then the connection breaks")
            << QByteArray("event: session.revoked\n") << true;
        QTest::newRow("line after others, then the connection breaks")
            << QByteArray(": keep-alive\nevent: session.revoked\r\n") << true;
        // Text left without a line ending has to be examined when the stream ends; waiting for a
        // "\n" would lose the revocation.
        QTest::newRow("unterminated line, then the connection breaks")
            << QByteArray("event: session.revoked") << true;
        QTest::newRow("line, then the answer ends")
            << QByteArray("event: session.revoked\n") << false;
    }

    // The line and the end are issued in one go, so the client may learn of both at once. It must
    // read what has arrived before it treats the stream as finished, or the sign-out would be
    // lost.
    void revocationWithTheEndOfTheStream() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, breaksOff);
        StandInFixture f;
        QVERIFY(f.started);
        f.server.route("GET", "/api/v1/auth/events", [bytes, breaksOff](const StandInRequest&) {
            return StandInReply::stream("text/event-stream",
                                        [bytes, breaksOff](standin::StandInStream* s) {
                                            s->writeChunk(bytes);
                                            if (breaksOff)
                                                s->breakOff();
                                            else
                                                s->end();
                                        });
        });
        QVERIFY(signIn(f));
        QTRY_COMPARE(f.container.read(authProvider).error, AuthNotifier::remoteSignOutMessage);
        QVERIFY(!f.container.read(apiSessionProvider));
    }

    // What belongs to a session that has ended never ends the next one: a late 401 of one of
    // its requests, a second sign-out that answers late, or a revocation line on its stream.
    void earlierSessionLeavesTheNextAlone_data() {
        QTest::addColumn<int>("scenario");
        QTest::newRow("late 401 of a request from before sign-out") << 0;
        QTest::newRow("second sign-out ending after the next sign-in") << 1;
        QTest::newRow("revocation line of the earlier stream during the next sign-in") << 2;
    }

    // Each scenario leaves something of the first session pending, signs in again and then lets
    // the leftover finish. The checks at the end are shared: the second session must be untouched.
    void earlierSessionLeavesTheNextAlone() {
        QFETCH(int, scenario);
        StandInFixture f;
        QVERIFY(f.started);
        QPointer<standin::StandInStream> held;
        QList<QPointer<standin::StandInStream>> eventStreams;
        keepEventStreams(f, eventStreams);
        // An answer that comes only when the test lets it.
        const auto holdAnswer = [&held](int status) {
            // The answer has a status but an open body, so the client's request stays pending
            // until the test writes to the held stream and ends it.
            StandInReply reply = StandInReply::stream(
                "application/json", [&held](standin::StandInStream* s) { held = s; });
            reply.status = status;
            return reply;
        };
        AuthNotifier& auth = authOf(f.container);
        QVERIFY(signIn(f));
        QTRY_COMPARE(eventStreams.size(), 1);
        // Kept so that the end of the test can tell a new session from a first one that merely
        // survived.
        const QString firstToken = f.container.read(apiSessionProvider)->accessToken;
        QStringList errorsShown;
        // Records each error as it is shown. A message that appeared for a moment and was then
        // replaced would not be seen in the final state.
        connect(&f.container.element(authProvider), &state::ProviderElementBase::changed, this,
                [&] {
                    if (const auto& error = f.container.read(authProvider).error)
                        errorsShown.append(*error);
                });

        // Declared outside the branches because the task must stay alive until the held answer has
        // been released, further down.
        std::optional<QCoro::Task<>> pending;
        if (scenario == 0) {
            f.server.route("GET", "/test/slow",
                           [&](const StandInRequest&) { return holdAnswer(401); });
            // The client is passed as a parameter and not captured: parameters are copied into the
            // coroutine's frame, whereas captures belong to the lambda object, which is gone after
            // this statement while the coroutine is still suspended. The expected 401 is caught so
            // that it does not escape from the task.
            pending.emplace([](std::shared_ptr<ApiClient> client) -> QCoro::Task<> {
                try {
                    co_await client->get("/test/slow");
                } catch (const TransportFailure&) {
                }
            }(f.client()));
            // The request must have reached the server under the first session before the
            // sign-out; otherwise it would not be a leftover of that session.
            QTRY_VERIFY(held);
            runToEnd(auth.logout());
            QVERIFY(signIn(f));
        } else if (scenario == 1) {
            int logouts = 0;
            // The first logout is answered at once and the second is held, so the second can
            // finish after the next sign-in.
            f.server.route("POST", "/api/v1/auth/logout", [&](const StandInRequest&) {
                return ++logouts == 1 ? StandInReply::noContent(204) : holdAnswer(200);
            });
            // The button pressed twice on a slow service.
            auto first = auth.logout();
            // A QCoro task begins to run when it is called, so both sign-outs are under way before
            // either is awaited.
            pending.emplace(auth.logout());
            runToEnd(std::move(first));
            QTRY_VERIFY(held);
            // The first sign-out has already cleared the client's side, even though the second
            // still waits for its answer.
            QVERIFY(!f.container.read(authProvider).isAuthenticated);
            QVERIFY(signIn(f));
        } else {
            // The first session is lost through a 401; its stream stays open.
            f.server.addFault("GET", "/api/v1/stores",
                              StandInFault::status(401, standin::errorBody("X", "Expired.")));
            // The 401 takes away the session but leaves the old event stream connected, which is
            // the leftover this scenario needs.
            QVERIFY(failureOf(f.client()->get("/api/v1/stores")));
            QVERIFY(!f.container.read(authProvider).isAuthenticated);
            // The line comes while the next sign-in has its session and looks for stores.
            f.server.addFault("GET", "/api/v1/stores", StandInFault::delay(300));
            // Started but not awaited, so that the test can act in the middle of the sign-in while
            // the store list is held back for 300 ms.
            auto next = auth.login(demo, standInPassword);
            // The third store request marks the moment: one came from the first sign-in, one was
            // the refused request above, and this one belongs to the sign-in now running.
            QTRY_COMPARE(f.requestLines().count(storesLine), 3);
            // The new sign-in may have closed the old stream by now, in which case there is
            // nothing left to write to.
            if (eventStreams.first())
                eventStreams.first()->writeLine("event: session.revoked");
            QVERIFY(runToEnd(std::move(next)));
        }
        // Releases the late answer of the first two scenarios; in the third nothing is held.
        if (held) {
            held->writeChunk("{}");
            held->end();
        }
        // Lets the leftover request run through the client's handling before the state is judged.
        if (pending)
            runToEnd(std::move(*pending));
        QTest::qWait(100); // lets anything late reach the client

        const AuthState& state = f.container.read(authProvider);
        QVERIFY(state.isAuthenticated);
        QVERIFY(!state.error);
        QCOMPARE(errorsShown, QStringList());
        const auto& session = f.container.read(apiSessionProvider);
        QVERIFY(session);
        // The token proves that the session in place is the one from the second sign-in.
        QVERIFY(session->accessToken != firstToken);
        QVERIFY(!f.container.read(availableStoreScopesProvider).isEmpty());
    }

    // Once its session is gone a stream is only a leftover: its lines change nothing.
    void streamOfALostSessionIsIgnored() {
        StandInFixture f;
        QVERIFY(f.started);
        QList<QPointer<standin::StandInStream>> streams;
        keepEventStreams(f, streams);
        QVERIFY(signIn(f));
        QTRY_COMPARE(streams.size(), 1);
        QPointer<standin::StandInStream> events = streams.first();
        f.server.addFault("GET", "/api/v1/stores",
                          StandInFault::status(401, standin::errorBody("X", "Expired.")));
        // After this the stream is still connected, but no session belongs to it.
        QVERIFY(failureOf(f.client()->get("/api/v1/stores")));
        // Compares the whole state, so a leftover message or prompt would fail here too.
        QCOMPARE(f.container.read(authProvider), AuthState::signedOut());

        events->writeLine("event: session.revoked");
        // Waiting for the stream to close shows that the client did read the line; the unchanged
        // state after it is then a real result and not one taken too early.
        QTRY_VERIFY(!events); // stopped once it spoke
        QCOMPARE(f.container.read(authProvider), AuthState::signedOut());
    }

    void laterRefusal_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("401") << 401 << true;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("500") << 500 << false;
    }

    // Status 401 on any later request signs out without a message; the store list and the
    // event stream stay until the next sign-in.
    void laterRefusal() {
        // The request goes through the shared client and not through the notifier, so this covers
        // requests made by any other feature.
        QFETCH(int, status);
        QFETCH(bool, signsOut);
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signIn(f));
        QTRY_COMPARE(f.server.openStreams().size(), 1);
        f.server.addFault("GET", "/api/v1/stores",
                          StandInFault::status(status, standin::errorBody("X", "Refused.")));
        QVERIFY(failureOf(f.client()->get("/api/v1/stores")));

        // Read without polling: the sign-out has to be complete by the time the failed request
        // returns to its caller.
        const AuthState& state = f.container.read(authProvider);
        QCOMPARE(state.isAuthenticated, !signsOut);
        QVERIFY(!state.error);
        QCOMPARE(f.container.read(apiSessionProvider).has_value(), !signsOut);
        QVERIFY(!f.container.read(availableStoreScopesProvider).isEmpty());
        QCOMPARE(f.server.openStreams().size(), 1);
    }

    void logoutSignsOutLocally_data() {
        QTest::addColumn<int>("fault"); // 0: none; -1: no answer; else a status
        QTest::newRow("service answers") << 0;
        QTest::newRow("service unreachable") << -1;
        QTest::newRow("session already ended") << 401;
        QTest::newRow("service fails") << 500;
    }

    // Signing out must succeed on the client whatever the service says. Neither a failure nor a
    // 401 may leave a message, as the comparison with the plain signed-out state shows.
    void logoutSignsOutLocally() {
        QFETCH(int, fault);
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signIn(f));
        QTRY_COMPARE(f.server.openStreams().size(), 1);
        // Read before the sign-out, since the session that holds the token is gone afterwards.
        const QByteArray bearer =
            "Bearer " + f.container.read(apiSessionProvider)->accessToken.toUtf8();
        if (fault == -1)
            f.server.addFault("POST", "/api/v1/auth/logout", StandInFault::drop().persistent());
        else if (fault > 0)
            f.server.addFault("POST", "/api/v1/auth/logout",
                              StandInFault::status(fault, standin::errorBody("X", "No.")));

        runToEnd(authOf(f.container).logout());
        QCOMPARE(f.container.read(authProvider), AuthState::signedOut());
        QVERIFY(!f.container.read(apiSessionProvider));
        QVERIFY(f.container.read(availableStoreScopesProvider).isEmpty());
        // Takes the last one, as a dropped request may have been logged more than once.
        const StandInRequest request = f.requestsTo("/api/v1/auth/logout").last();
        // The token must still go out with the logout although the client's session is being
        // cleared, or the service could not tell which session to end.
        QCOMPARE(request.header("Authorization"), bearer);
        QVERIFY(request.body.isEmpty());
        QTRY_COMPARE(f.server.openStreams().size(), 0);
        // Checked only where the service handled the request itself; under a fault its session may
        // well remain.
        if (fault == 0)
            QVERIFY(f.sessions().liveSessions().isEmpty());
    }

    void storeSwitch() {
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signIn(f));
        const QList<StoreScope> stores = f.container.read(availableStoreScopesProvider);
        QCOMPARE(stores.size(), 2);
        // A copy of the first store's grant, needed because the switch clears the field.
        const QString firstGrant = *f.container.read(apiSessionProvider)->offlineAuthorization;

        selectStoreScope(f.container, stores[1]);
        QCOMPARE(f.container.read(apiSessionProvider)->storeId, northId);
        // No event loop runs between the switch and this check, so the old grant must be dropped
        // at once. It was issued for the other store and may not be used while the new one is on
        // its way.
        QVERIFY(!f.container.read(apiSessionProvider)->offlineAuthorization);
        QTRY_VERIFY(f.container.read(apiSessionProvider)->offlineAuthorization);
        QVERIFY(*f.container.read(apiSessionProvider)->offlineAuthorization != firstGrant);
        const StandInRequest grant = f.requestsTo("/api/v1/kiv/offline-authorization").last();
        // Both headers change, since the second store belongs to another company.
        QCOMPARE(grant.header("X-Company-Id"), wholesaleId.toUtf8());
        QCOMPARE(grant.header("X-Store-Id"), northId.toUtf8());

        // An ordinary request made after the switch must carry the new store as well, not just the
        // grant request.
        runToEnd(f.client()->get("/api/v1/stores"));
        QCOMPARE(f.server.requests().last().header("X-Store-Id"), northId.toUtf8());
        QVERIFY(f.container.read(authProvider).isAuthenticated);
    }

    // Clears the session directly, without a logout or a 401, to show that the auth state follows
    // the session by itself and at once. The stores and the stream stay, as they do after a 401.
    void lostSessionFallsBackToSignedOut() {
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signIn(f));
        QTRY_COMPARE(f.server.openStreams().size(), 1);
        apiSessionProvider.set(f.container, std::nullopt);
        QCOMPARE(f.container.read(authProvider), AuthState::signedOut());
        QVERIFY(!f.container.read(availableStoreScopesProvider).isEmpty());
        QCOMPARE(f.server.openStreams().size(), 1);
    }

    void disposalEndsTheEventStream() {
        StandInFixture f;
        QVERIFY(f.started);
        // Uses a container of its own, so that it can be destroyed while the server lives on to
        // see the stream close.
        auto container = std::make_unique<state::ProviderContainer>();
        container->overrideWith(apiClientOptionsProvider, [url = f.server.baseUrl()](state::Ref&) {
            return ApiClientOptions::forService(url);
        });
        QVERIFY(runToEnd(authOf(*container).login(demo, standInPassword)));
        QTRY_COMPARE(f.server.openStreams().size(), 1);
        container.reset();
        QTRY_COMPARE(f.server.openStreams().size(), 0);
    }

    // Walks through sign-in, store switch, sign-out and a failed login while collecting each log
    // message, then looks for the passwords, the token and both grants in them.
    void nothingSecretIsLogged() {
        // Static, because the handler must be a plain function pointer, and a lambda that captures
        // anything does not convert to one.
        static QStringList messages;
        messages.clear();
        const auto previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                      const QString& message) { messages.append(message); });
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signIn(f));
        // A copy, as the token and first grant are still needed after the switch and the sign-out
        // have removed them.
        const ApiSession session = *f.container.read(apiSessionProvider);
        selectStoreScope(f.container, f.container.read(availableStoreScopesProvider).last());
        // The switch empties the grant, so a value here is the second one, which has to be
        // searched for as well.
        QTRY_VERIFY(f.container.read(apiSessionProvider)->offlineAuthorization);
        const QString secondGrant = *f.container.read(apiSessionProvider)->offlineAuthorization;
        runToEnd(authOf(f.container).logout());
        // Wrong on purpose: a password that was refused must appear neither in the log nor in the
        // error shown.
        runToEnd(authOf(f.container).login(demo, QStringLiteral("secret-typo")));
        // Put back before the checks, so that their own output is not added to the list while it
        // is being walked.
        qInstallMessageHandler(previous);

        for (const QString& message : std::as_const(messages)) {
            for (const QString& secret :
                 {standInPassword, QStringLiteral("secret-typo"), session.accessToken,
                  *session.offlineAuthorization, secondGrant})
                QVERIFY2(!message.contains(secret), qPrintable(message));
        }
        QVERIFY(!f.container.read(authProvider).error->contains(QStringLiteral("secret-typo")));
    }
};

// Provides a main with an event loop but no GUI, which the network code and timers need. As the
// class with Q_OBJECT is defined in this source file, the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestAuthNotifier)
#include "TestAuthNotifier.moc"
