#include "RecordingNativeWindow.h"
#include "StandInFixture.h"

#include "core/config/AppConfig.h"
#include "core/theme/SnackBar.h"
#include "core/theme/ThemeController.h"
#include "core/theme/ThemeMode.h"
#include "features/auth/data/AuthNotifier.h"
#include "features/auth/presentation/AnimatedWaveBackground.h"
#include "features/auth/presentation/LoginScreen.h"
#include "features/auth/presentation/SessionTakeoverDialog.h"
#include "features/auth/presentation/SignInButton.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

using namespace kiv;
using standin::StandInFault;
using standin::StandInSessions;

// QtTest stores the cells of a data table by their meta type, and two of the tables below have
// ThemeMode columns.
Q_DECLARE_METATYPE(kiv::ThemeMode)

namespace {

// Used both to count the recorded sign-in requests and to plant faults, so the two always speak of
// the same endpoint.
const QString loginPath = QStringLiteral("/api/v1/auth/login");
const QString plainAccount = QStringLiteral("demo@kiv.test");
// Signing in without a code leaves this account at mfaRequired; a second request that carries the
// code completes it.
const QString codeAccount = QStringLiteral("mfa@kiv.test");
// The first sign-in of this account ends in sessionTakeoverRequired, which opens the takeover
// dialog.
const QString busyAccount = QStringLiteral("elsewhere@kiv.test");

// A sign-in screen in its own window, against the stand-in, with the window channel recorded.
struct Screen {
    // Declared first because the members below depend on it: the recorder is installed in its
    // container, and on destruction the screen goes before the container it reads from.
    testing::StandInFixture service;
    // Installed by a member initialiser, so the recorder is in the container before the
    // constructor body builds the screen.
    std::shared_ptr<testing::RecordingNativeWindow::Log> windowCalls =
        testing::recordWindowCalls(service.container);
    // Held by pointer so that a test can destroy the screen early and still look at the container.
    std::unique_ptr<LoginScreen> screen;

    // Showing the window and asking for activation does not mean it is active yet. Tests that
    // check or rely on keyboard focus call qWaitForWindowActive first.
    Screen() {
        screen = std::make_unique<LoginScreen>(service.container);
        screen->resize(1100, 860);
        screen->show();
        screen->activateWindow();
    }

    // Looks a child up by object name and type, and gives null when either does not match. Most
    // callers use the result unchecked, so renaming an object in the screen crashes the test
    // rather than failing it politely.
    template <class W = QWidget> W* find(const QString& name) const {
        return screen->findChild<W*>(name);
    }
    QLineEdit* email() const { return find<QLineEdit>(QStringLiteral("emailField")); }
    QLineEdit* password() const { return find<QLineEdit>(QStringLiteral("passwordField")); }
    QLineEdit* code() const { return find<QLineEdit>(QStringLiteral("codeField")); }
    SignInButton* signIn() const { return find<SignInButton>(QStringLiteral("signInButton")); }
    // isVisibleTo asks whether the section would show if the screen did, so the answer does not
    // depend on the window system having mapped the window.
    bool codeShown() const {
        return find(QStringLiteral("codeSection"))->isVisibleTo(screen.get());
    }
    // Skips hidden dialogs, because a dialog that has closed can still be a child of the screen
    // for a while. Gives null when none is open; with several open it gives the last one found,
    // which is why tests that care about duplicates ask openDialogs as well.
    SessionTakeoverDialog* dialog() const {
        SessionTakeoverDialog* open = nullptr;
        for (auto* d : screen->findChildren<SessionTakeoverDialog*>()) {
            if (d->isVisible())
                open = d;
        }
        return open;
    }
    int openDialogs() const {
        int count = 0;
        for (auto* d : screen->findChildren<SessionTakeoverDialog*>())
            count += d->isVisible() ? 1 : 0;
        return count;
    }

    // Reads the provider anew at each call, which is what lets the QTRY macros poll it. The result
    // is a reference into the container, so copy out a value that must survive the next state
    // change.
    const AuthState& auth() { return service.container.read(authProvider); }
    int loginRequests() const { return service.requestsTo(loginPath).size(); }

    // Replaces the texts of all three fields. The keys are sent to each field directly, so the
    // focus does not matter here, and an empty text leaves the field cleared. With the default
    // code text the code field is only cleared, which suits tests where it is not shown.
    void fill(const QString& emailText, const QString& passwordText,
              const QString& codeText = {}) const {
        for (auto [field, text] :
             {std::pair{email(), emailText}, {password(), passwordText}, {code(), codeText}}) {
            field->clear();
            if (!text.isEmpty())
                QTest::keyClicks(field, text);
        }
    }
    // Signs in through the form and waits for the answer.
    void signInWith(const QString& emailText, const QString& passwordText,
                    const QString& codeText = {}) {
        fill(emailText, passwordText, codeText);
        QTest::mouseClick(signIn(), Qt::LeftButton);
        // The loading flag is already up when the click returns, so this cannot pass before the
        // sign-in has begun. If the form refuses the input nothing starts, and the wait ends at
        // once. On a timeout the macro returns from this helper only, not from the calling test.
        QTRY_VERIFY(!auth().isLoading);
    }
};

// The screen as it is drawn now, once every pending layout and polish has run.
QImage drawn(QWidget* screen) {
    // Delivers the posted layout and style events without running the event loop.
    QCoreApplication::sendPostedEvents();
    // The common 32-bit format has a constant alpha byte, so comparing whole pixels compares
    // colour alone.
    return screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where two pictures of one size differ, and in how many pixels; empty when they are the same.
QString difference(const QImage& a, const QImage& b) {
    // Both loops below run to the size of the first picture, so a smaller second one would be read
    // past its end.
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    // Starts as a null rectangle; uniting it with the first differing pixel gives just that pixel,
    // and later ones stretch it.
    QRect area;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Reading a row as QRgb values relies on a format of 32 bits a pixel, which drawn
        // guarantees.
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] != rb[x]) {
                ++count;
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    if (count == 0)
        return {};
    // If only the pixels (3,4) and (10,6) differ, this reads "2 pixels differ within 3,4 8x3":
    // columns 3 to 10 and rows 4 to 6, both ends counted.
    return QStringLiteral("%1 pixels differ within %2,%3 %4x%5")
        .arg(count)
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

// A hidden label counts as no message even if it still holds an old text, so the data tables can
// write an empty string for "nothing shown".
QString shownMessage(const Screen& s, const QString& name) {
    const auto* label = s.find<QLabel>(name);
    return label->isVisibleTo(s.screen.get()) ? label->text() : QString();
}

} // namespace

// QtTest runs each private slot as a test, once for each row when a slot of the same name ending
// in _data fills a table. Tests that use a Screen build a new one in every row, so request counts,
// sign-in state and theme mode do not carry over.
class TestLoginScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty message column means that the label must not show. A row with all three empty is a
    // valid form and must lead to a request.
    void validationMessages_data() {
        QTest::addColumn<bool>("codeAsked");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("emailMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<QString>("codeMessage");

        const QString noEmail = QStringLiteral("Please enter your email");
        const QString noPassword = QStringLiteral("Please enter your password");
        const QString noCode = QStringLiteral("Enter your authenticator or recovery code");
        const QString pw = testing::standInPassword;
        QTest::newRow("all empty") << false << ""
                                   << ""
                                   << "" << noEmail << noPassword << "";
        // Spaces alone count as no e-mail, unlike in the password, where they are kept.
        QTest::newRow("e-mail of spaces") << false << "   " << pw << "" << noEmail << ""
                                          << "";
        QTest::newRow("no password") << false << plainAccount << ""
                                     << ""
                                     << "" << noPassword << "";
        // Any e-mail that is not blank passes the form; judging the address is left to the
        // service.
        QTest::newRow("e-mail form not checked") << false << "not an address" << pw << ""
                                                 << ""
                                                 << ""
                                                 << "";
        // The three spaces must arrive at the service as typed, since the request's password is
        // compared with this column untrimmed.
        QTest::newRow("password of spaces is sent") << false << plainAccount << "   "
                                                    << ""
                                                    << ""
                                                    << ""
                                                    << "";
        QTest::newRow("code asked, none") << true << codeAccount << pw << ""
                                          << ""
                                          << "" << noCode;
        // A blank code is treated like a missing one and stopped before any request.
        QTest::newRow("code asked, spaces") << true << codeAccount << pw << "   "
                                            << ""
                                            << "" << noCode;
        QTest::newRow("code asked, all missing") << true << ""
                                                 << ""
                                                 << "" << noEmail << noPassword << noCode;
        QTest::newRow("code asked and given")
            << true << codeAccount << pw << StandInSessions::authenticatorCode << ""
            << ""
            << "";
    }
    // Each row ends in one of two ways: a refused form that starts nothing and keeps its texts, or
    // exactly one more request whose body matches the input.
    void validationMessages() {
        QFETCH(bool, codeAsked);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(QString, emailMessage);
        QFETCH(QString, passwordMessage);
        QFETCH(QString, codeMessage);
        Screen s;
        QVERIFY(s.service.started);
        // The code is only required once the service has asked for it, so these rows first sign in
        // without one to reach that state.
        if (codeAsked) {
            s.signInWith(codeAccount, testing::standInPassword);
            QVERIFY(s.auth().mfaRequired);
        }
        // This is 1 in the rows that were asked for a code and 0 in the others, so the row with a
        // valid code expects 2 requests in the end.
        const int before = s.loginRequests();

        s.fill(email, password, code);
        QTest::mouseClick(s.signIn(), Qt::LeftButton);
        QCOMPARE(shownMessage(s, QStringLiteral("emailError")), emailMessage);
        QCOMPARE(shownMessage(s, QStringLiteral("passwordError")), passwordMessage);
        QCOMPARE(shownMessage(s, QStringLiteral("codeError")), codeMessage);

        // The outcome follows from the expected messages, so the table needs no separate column
        // for it.
        const bool valid =
            emailMessage.isEmpty() && passwordMessage.isEmpty() && codeMessage.isEmpty();
        if (!valid) {
            // Nothing started (a sign-in sets the loading flag at once), and the texts stay for
            // the user to correct.
            QVERIFY(!s.auth().isLoading);
            QCOMPARE(s.email()->text(), email);
            QCOMPARE(s.password()->text(), password);
            return;
        }
        // Checked before the event loop runs again, while the answer cannot have been handled yet.
        QVERIFY(s.auth().isLoading);
        QTRY_VERIFY(!s.auth().isLoading);
        const auto sent = s.service.requestsTo(loginPath);
        // Also guards the next line, which takes the last request and needs the list not to be
        // empty.
        QCOMPARE(sent.size(), before + 1);
        const Json body = *sent.last().json();
        QCOMPARE(QString::fromStdString(body["password"].get<std::string>()), password);
        // The key is left out altogether when no code was given, rather than sent empty.
        QCOMPARE(body.contains("mfa_code"), !code.trimmed().isEmpty());
    }

    // The form is emptied and locked within the click, before any answer. The sign-in still
    // succeeds afterwards, so the credentials are taken from the fields before they are cleared.
    void startingSignInEmptiesAndLocksTheForm() {
        Screen s;
        QVERIFY(s.service.started);
        s.fill(plainAccount, testing::standInPassword);
        QTest::mouseClick(s.signIn(), Qt::LeftButton);

        QVERIFY(s.auth().isLoading);
        QVERIFY(s.signIn()->isLoading());
        // The code field is locked too, although it is not shown for this account.
        for (QWidget* control :
             std::initializer_list<QWidget*>{s.email(), s.password(), s.code(), s.signIn(),
                                             s.find(QStringLiteral("forgotPasswordButton"))}) {
            // Names the control in the failure message, since the loop would otherwise not tell
            // which one was still enabled.
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        }
        QCOMPARE(s.email()->text(), QString());
        QCOMPARE(s.password()->text(), QString());

        // Once the answer is in, the button must stop showing progress and be usable again.
        QTRY_VERIFY(s.auth().isAuthenticated);
        QVERIFY(!s.signIn()->isLoading());
        QVERIFY(s.signIn()->isEnabled());
    }

    void enterMovesOnOrSignsIn() {
        Screen s;
        QVERIFY(s.service.started);
        // hasFocus is only true inside the active window, so the focus check below needs this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(s.screen.get()));
        s.email()->setFocus();
        QTest::keyClick(s.email(), Qt::Key_Return);
        QVERIFY(s.password()->hasFocus());

        s.fill(plainAccount, testing::standInPassword);
        QTest::keyClick(s.password(), Qt::Key_Return);
        QVERIFY(s.auth().isLoading);
        QTRY_VERIFY(s.auth().isAuthenticated);
        // One request in all: Enter in the e-mail field moved the focus and sent nothing.
        QCOMPARE(s.loginRequests(), 1);
    }

    // Enter on the focused Sign In button signs in, as Space does; once, however often pressed.
    void enterOnTheSignInButton() {
        Screen s;
        QVERIFY(s.service.started);
        QVERIFY(QTest::qWaitForWindowActive(s.screen.get()));
        s.fill(plainAccount, testing::standInPassword);
        s.signIn()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(s.signIn(), Qt::Key_Return);
        QVERIFY(s.auth().isLoading);
        // The first sign-in is still under way here; the count of one at the end shows that this
        // key press started no second request.
        QTest::keyClick(s.signIn(), Qt::Key_Return);
        QTRY_VERIFY(s.auth().isAuthenticated);
        QCOMPARE(s.loginRequests(), 1);
    }

    // Walks through a whole sign-in with a code: the field is hidden at first, appears when the
    // service asks, stays after a wrong code and goes once signed in.
    void codeFieldOnlyWhenAsked() {
        Screen s;
        QVERIFY(s.service.started);
        QVERIFY(QTest::qWaitForWindowActive(s.screen.get()));
        QVERIFY(!s.codeShown());
        QVERIFY(!s.find(QStringLiteral("errorBox"))->isVisibleTo(s.screen.get()));

        s.signInWith(codeAccount, testing::standInPassword);
        QVERIFY(s.auth().mfaRequired);
        QVERIFY(s.codeShown());
        QVERIFY(s.code()->hasFocus());
        QCOMPARE(s.code()->placeholderText(), QStringLiteral("6-digit code or recovery code"));
        QVERIFY(s.find(QStringLiteral("errorBox"))->isVisibleTo(s.screen.get()));
        // The request for a code reaches the user through the same error box as a failure does.
        QCOMPARE(s.find<QLabel>(QStringLiteral("errorText"))->text(), *s.auth().error);
        QCOMPARE(s.email()->text(), QString());
        QCOMPARE(s.password()->text(), QString());

        // While a code is asked, Enter in the password field moves on instead of signing in.
        s.fill(codeAccount, testing::standInPassword);
        // Nothing may be sent here, because the code is still missing; the request count at the
        // end would show it.
        QTest::keyClick(s.password(), Qt::Key_Return);
        QVERIFY(s.code()->hasFocus());
        QVERIFY(!s.auth().isLoading);
        QCOMPARE(s.code()->text(), QString());

        // A wrong code asks again; the right one, entered with Enter, signs in.
        QTest::keyClicks(s.code(), QStringLiteral("000000"));
        // The e-mail and password typed above are still in their fields, as moving the focus
        // clears nothing, so this sends all three.
        QTest::keyClick(s.code(), Qt::Key_Return);
        QTRY_VERIFY(!s.auth().isLoading);
        QVERIFY(s.codeShown());
        QCOMPARE(s.code()->text(), QString());

        // Each started sign-in empties the form, so everything has to be typed again.
        s.fill(codeAccount, testing::standInPassword, StandInSessions::authenticatorCode);
        QTest::keyClick(s.code(), Qt::Key_Return);
        QTRY_VERIFY(s.auth().isAuthenticated);
        QVERIFY(!s.codeShown());
        // The three are the sign-in without a code, the wrong code and the right one.
        QCOMPARE(s.loginRequests(), 3);
    }

    // A service message is shown letter by letter, with tags and entities intact. A QLabel left to
    // detect the format itself would take this text for rich text and render it.
    void serviceErrorIsPlainText() {
        Screen s;
        QVERIFY(s.service.started);
        const QString message = QStringLiteral("<b>Locked</b> &amp; <i>closed</i>");
        s.service.server.addFault(
            QStringLiteral("POST"), loginPath,
            StandInFault::status(423, standin::errorBody(QStringLiteral("LOCKED"), message)));
        s.signInWith(plainAccount, testing::standInPassword);
        const auto* text = s.find<QLabel>(QStringLiteral("errorText"));
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), message);
        // An error other than the session conflict must not bring up the takeover question.
        QVERIFY(!s.dialog());
    }

    // The answer column picks the branch in takeoverDialog. Confirming is the only answer that
    // signs in; the other three are ways to refuse and must all end alike.
    void takeoverDialog_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("sign out other app") << QStringLiteral("confirm") << true;
        QTest::newRow("cancel") << QStringLiteral("cancel") << false;
        QTest::newRow("click beside it") << QStringLiteral("beside") << false;
        QTest::newRow("escape") << QStringLiteral("escape") << false;
    }
    // Opens the question by signing in with the busy account, answers it as the row says, and
    // checks that the dialog closes and what the answer did to the sign-in state.
    void takeoverDialog() {
        QFETCH(QString, answer);
        QFETCH(bool, signedIn);
        Screen s;
        QVERIFY(s.service.started);
        s.signInWith(busyAccount, testing::standInPassword);
        QVERIFY(s.auth().sessionTakeoverRequired);
        // Copied now, because auth returns a reference and the state changes once the dialog is
        // answered.
        const QString serviceMessage = *s.auth().error;

        // The dialog may open a little after the state that calls for it, so it is polled for.
        QTRY_VERIFY(s.dialog());
        SessionTakeoverDialog* dialog = s.dialog();
        QVERIFY(s.screen->isTakeoverDialogOpen());
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("takeoverDialogTitle"))->text(),
                 QStringLiteral("Switch active application?"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("takeoverDialogText"))->text(),
                 serviceMessage +
                     QStringLiteral("\n\nContinuing will sign out the other application and "
                                    "move the session to KIV Desktop."));

        if (answer == QLatin1String("confirm")) {
            QTest::mouseClick(
                dialog->findChild<QPushButton*>(QStringLiteral("takeoverConfirmButton")),
                Qt::LeftButton);
        } else if (answer == QLatin1String("cancel")) {
            QTest::mouseClick(
                dialog->findChild<QPushButton*>(QStringLiteral("takeoverCancelButton")),
                Qt::LeftButton);
        } else if (answer == QLatin1String("beside")) {
            // The dialog widget reaches beyond its visible box, so a point near its corner lies
            // inside the widget but beside the box.
            QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        // Checked without waiting: the dialog must be hidden by the click or key itself, not by
        // the service's answer.
        QCOMPARE(s.openDialogs(), 0);

        if (signedIn) {
            QTRY_VERIFY(s.auth().isAuthenticated);
            const auto sent = s.service.requestsTo(loginPath);
            // The refused sign-in and the takeover that repeats it.
            QCOMPARE(sent.size(), 2);
            // The form was emptied when the first sign-in started, so the e-mail and password in
            // this request must come from the remembered attempt.
            const Json retry = *sent.last().json();
            QVERIFY(retry["take_over_existing_session"] == Json(true));
            QVERIFY(retry["email"] == Json(busyAccount.toStdString()));
            QVERIFY(retry["password"] == Json(testing::standInPassword.toStdString()));
        } else {
            // Refused: the service's message stays, the dialog does not come back.
            QCOMPARE(s.auth().error, std::optional(serviceMessage));
            QVERIFY(!s.auth().sessionTakeoverRequired);
            QVERIFY(!s.auth().isLoading);
            // Gives a dialog that was about to open again the chance to do so before they are
            // counted.
            QCoreApplication::processEvents();
            QCOMPARE(s.openDialogs(), 0);
            QCOMPARE(s.loginRequests(), 1);
        }
        // Polled, as the screen may take longer to drop its own record of the dialog than the
        // dialog takes to hide.
        QTRY_VERIFY(!s.screen->isTakeoverDialogOpen());
    }

    void takeoverRefusedAgainAsksAgain() {
        Screen s;
        QVERIFY(s.service.started);
        s.signInWith(busyAccount, testing::standInPassword);
        // Planted after the first sign-in, so that it is the takeover request that meets this
        // refusal.
        s.service.server.addFault(
            QStringLiteral("POST"), loginPath,
            StandInFault::status(409, standin::errorBody(QStringLiteral("CONCURRENT_LOGIN_DENIED"),
                                                         QStringLiteral("Still in use."))));
        QTRY_VERIFY(s.dialog());
        QTest::mouseClick(
            s.dialog()->findChild<QPushButton*>(QStringLiteral("takeoverConfirmButton")),
            Qt::LeftButton);

        // Refused again: the question comes back at once, now with the new message.
        QTRY_VERIFY(s.dialog());
        // The new text proves that this dialog stems from the second refusal and does not still
        // show the first message.
        QVERIFY(s.dialog()
                    ->findChild<QLabel*>(QStringLiteral("takeoverDialogText"))
                    ->text()
                    .startsWith(QStringLiteral("Still in use.\n\n")));
        QCOMPARE(s.openDialogs(), 1);
        // The remembered sign-in is gone by now, so confirming asks for the credentials.
        QTest::mouseClick(
            s.dialog()->findChild<QPushButton*>(QStringLiteral("takeoverConfirmButton")),
            Qt::LeftButton);
        QTRY_COMPARE(s.auth().error,
                     std::optional(QStringLiteral(
                         "Enter your email and password again to switch sessions.")));
        // The first sign-in and the refused takeover; the second confirmation sent nothing.
        QCOMPARE(s.loginRequests(), 2);
        QCOMPARE(s.openDialogs(), 0);
    }

    // Theme switches while the question is open must neither lose the dialog nor stack a second
    // one on it.
    void oneDialogAcrossRebuilds() {
        Screen s;
        QVERIFY(s.service.started);
        s.signInWith(busyAccount, testing::standInPassword);
        QTRY_VERIFY(s.dialog());
        themeModeProvider.set(s.service.container, ThemeMode::Dark);
        themeModeProvider.set(s.service.container, ThemeMode::Light);
        QCoreApplication::processEvents();
        QCOMPARE(s.openDialogs(), 1);
    }

    // Destroying the screen takes the dialog along without answering for the user, so the takeover
    // stays pending in the container.
    void dialogGoesWithTheScreen() {
        Screen s;
        QVERIFY(s.service.started);
        s.signInWith(busyAccount, testing::standInPassword);
        QTRY_VERIFY(s.dialog());
        // From here on the helper's lookups must not be used, as they go through the destroyed
        // screen.
        s.screen.reset();
        QCoreApplication::processEvents();
        // Nothing answered: the takeover is neither done nor cancelled.
        QVERIFY(s.service.container.read(authProvider).sessionTakeoverRequired);
        QVERIFY(!s.service.container.read(authProvider).isLoading);
    }

    void themeToggle_data() {
        QTest::addColumn<ThemeMode>("from");
        QTest::addColumn<ThemeMode>("to");
        QTest::newRow("light to dark") << ThemeMode::Light << ThemeMode::Dark;
        QTest::newRow("dark to light") << ThemeMode::Dark << ThemeMode::Light;
    }
    // The mode is set explicitly before the click, so each row tests one direction whatever mode
    // the container starts in.
    void themeToggle() {
        QFETCH(ThemeMode, from);
        QFETCH(ThemeMode, to);
        Screen s;
        themeModeProvider.set(s.service.container, from);
        s.fill(plainAccount, QStringLiteral("typed"));
        auto* toggle = s.find<QToolButton>(QStringLiteral("themeToggleButton"));
        QCOMPARE(toggle->toolTip(), QStringLiteral("Toggle Theme"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(s.service.container.read(themeModeProvider), to);
        const auto* background =
            s.find<AnimatedWaveBackground>(QStringLiteral("AnimatedWaveBackground"));
        // The background keeps its own dark flag, so the new mode must have reached it as well as
        // the provider.
        QCOMPARE(background->isDark(), to == ThemeMode::Dark);
        // A theme switch is no new sign-in state: the form keeps its texts.
        QCOMPARE(s.email()->text(), plainAccount);
        QCOMPARE(s.password()->text(), QStringLiteral("typed"));
    }

    // The call column holds the name that the recorder logs, which for the maximize button is a
    // toggle.
    void windowButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("call");
        QTest::newRow("minimize") << "minimizeButton"
                                  << "Minimize"
                                  << "minimize";
        QTest::newRow("maximize") << "maximizeButton"
                                  << "Maximize"
                                  << "toggleMaximized";
        QTest::newRow("close") << "closeButton"
                               << "Close"
                               << "close";
    }
    void windowButtons() {
        QFETCH(QString, button);
        QFETCH(QString, tooltip);
        QFETCH(QString, call);
        Screen s;
        auto* control = s.find<QToolButton>(button);
        QCOMPARE(control->toolTip(), tooltip);
        QTest::mouseClick(control, Qt::LeftButton);
        // Comparing the whole log also catches a button that makes a second call.
        QCOMPARE(s.windowCalls->calls, QStringList{call});
        // The screen is a top-level window here, so it is itself the window the call must name.
        QCOMPARE(s.windowCalls->windows, QList<QWidget*>{s.screen.get()});
    }

    void titleBarMovesAndMaximises() {
        Screen s;
        QWidget* bar = s.find(QStringLiteral("titleBar"));
        QCOMPARE(bar->height(), 48);
        QWidget* title = s.find(QStringLiteral("titleBarTitle"));
        QCOMPARE(qobject_cast<QLabel*>(title)->text(), QStringLiteral("Orvane KIV - Portal"));

        // The label's geometry is in its parent's coordinates, which fits the bar as long as the
        // label is its direct child.
        const QPoint at = title->geometry().center();
        // The events are built by hand because a drag needs a move with the left button held down,
        // and they are sent to the bar itself.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(bar->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        // The move covers 60 + 20 = 80 pixels, well over Qt's default drag distance of 10.
        const QPoint to = at + QPoint(60, 20);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(bar->mapToGlobal(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QCOMPARE(s.windowCalls->calls, QStringList{QStringLiteral("startSystemMove")});

        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, 24));
        // A simulated double click contains ordinary presses too; the list shows that they start
        // no further window move.
        QCOMPARE(s.windowCalls->calls, (QStringList{QStringLiteral("startSystemMove"),
                                                    QStringLiteral("toggleMaximized")}));
    }

    void passwordVisibility() {
        Screen s;
        // The toggle is a QAction and not a widget, which the lookup allows because it searches by
        // any QObject type.
        QAction* toggle = s.find<QAction>(QStringLiteral("passwordVisibilityToggle"));
        QVERIFY(toggle);
        QCOMPARE(s.password()->echoMode(), QLineEdit::Password);
        toggle->trigger();
        QCOMPARE(s.password()->echoMode(), QLineEdit::Normal);
        toggle->trigger();
        QCOMPARE(s.password()->echoMode(), QLineEdit::Password);

        // A new sign-in state hides it again.
        toggle->trigger();
        // No takeover is pending here; the call only serves to bring about a new sign-in state
        // without a request.
        authProvider.notifier(s.service.container).cancelTakeover();
        QCOMPARE(s.password()->echoMode(), QLineEdit::Password);
    }

    // Pages are built while another page is on screen; building one must not open a window
    // of its own (which would take the activation, and the keyboard, from the app's window).
    void buildingTheScreenOpensNoWindow() {
        // A bare container is enough, since this test signs nobody in.
        state::ProviderContainer container;
        QWidget window;
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Taken once the page on screen is up, so any increase comes from building the login
        // screen.
        const int windows = QGuiApplication::allWindows().size();

        // Built without a parent and never shown. Were a native window created for it, even
        // briefly, the count or the active window below could change.
        LoginScreen screen(container);
        QCoreApplication::processEvents();
        QCOMPARE(QGuiApplication::allWindows().size(), windows);
        QCOMPARE(QApplication::activeWindow(), &window);
        QVERIFY(!screen.isVisible());
    }

    // The separator appears only when both parts are present, and with neither there is no hint at
    // all.
    void demoCredentialsHint_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("hint"); // empty: none
        QTest::newRow("both") << "demo@example.com"
                              << "pw"
                              << "Use demo credentials: demo@example.com / pw";
        QTest::newRow("e-mail only") << "demo@example.com"
                                     << ""
                                     << "Use demo credentials: demo@example.com";
        QTest::newRow("password only") << ""
                                       << "pw"
                                       << "Use demo credentials: pw";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void demoCredentialsHint() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, hint);
        // The namespace is spelled out because this slot has the same name and would hide the free
        // function. A missing hint becomes an empty string, to match the last row.
        QCOMPARE(kiv::demoCredentialsHint(email, password).value_or(QString()), hint);
    }

    void forgotPasswordShowsTheHint_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("clicked") << false;
        QTest::newRow("Enter with focus") << true;
    }
    // Ties the button to the build's demo account: with one, the button shows and brings up the
    // hint; without one, it is hidden and the rest is skipped.
    void forgotPasswordShowsTheHint() {
        QFETCH(bool, byEnter);
        Screen s;
        auto* button = s.find<QPushButton>(QStringLiteral("forgotPasswordButton"));
        QCOMPARE(button->text(), QStringLiteral("Forgot Password?"));
        const auto hint = kiv::demoCredentialsHint(demoAccountEmail(), demoAccountPassword());
        QCOMPARE(button->isVisibleTo(s.screen.get()), hint.has_value());
        QCOMPARE(s.email()->placeholderText(), demoAccountEmail());
        if (!hint)
            QSKIP("This build has no demo account.");
        if (byEnter) {
            // Only this row needs an active window, as it goes through the keyboard focus.
            QVERIFY(QTest::qWaitForWindowActive(s.screen.get()));
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Return);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        SnackBar* toast = SnackBarHost::of(s.screen.get())->current();
        QVERIFY(toast);
        QCOMPARE(toast->kind(), std::nullopt);
        QCOMPARE(toast->message(), *hint);
        QCOMPARE(SnackBarHost::of(s.screen.get())->displayTime(), 4000);
    }

    // The screen shows before the application's style sheet is in; the sheet, when it comes,
    // must not change a pixel of it, in any state the screen can be in.
    void sameLookWithAndWithoutTheStyleSheet_data() {
        // Two modes times five states give ten rows.
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QString>("state");
        for (const auto& [mode, name] :
             {std::pair{ThemeMode::Light, "light"}, std::pair{ThemeMode::Dark, "dark"}}) {
            // These names are compared as strings in the test. "empty" matches no branch there and
            // leaves the screen as built, so a renamed state has to be changed in both places.
            for (const char* state : {"empty", "field errors", "code and service error",
                                      "focus in a field", "signing in"}) {
                QTest::addRow("%s, %s", name, state) << mode << QString::fromLatin1(state);
            }
        }
    }
    // Brings the screen into the row's state with the style sheet held back, takes a picture, lets
    // the sheet in, takes another and compares the two.
    void sameLookWithAndWithoutTheStyleSheet() {
        QFETCH(ThemeMode, mode);
        QFETCH(QString, state);
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        const QString sheetBefore = app->styleSheet();
        const QPalette paletteBefore = QApplication::palette();
        const QFont fontBefore = QApplication::font();
        // The sheet, palette and font belong to the whole application and would leak into later
        // tests. The guard also runs when a check fails and returns early, and, being declared
        // before the theme controller and the screen, it runs after both are gone.
        auto restore = qScopeGuard([&] {
            app->setStyleSheet(sheetBefore);
            QApplication::setPalette(paletteBefore);
            QApplication::setFont(fontBefore);
        });
        app->setStyleSheet(QString());
        // The sheet is held until this widget's first frame. It is never shown, so that moment
        // does not come and the test alone decides when the sheet goes in.
        QWidget neverShown;
        ThemeController theme(app);
        // Has to come before apply, or the sheet would go in right away and both pictures would be
        // taken with it.
        theme.holdStyleSheetUntilFirstFrame(&neverShown);
        theme.apply(mode);

        Screen s;
        QVERIFY(s.service.started);
        // The screen reads its mode from the container, so that must agree with the mode applied
        // to the application.
        themeModeProvider.set(s.service.container, mode);
        QVERIFY(QTest::qWaitForWindowActive(s.screen.get()));
        // Away from every control, so that nothing shows a hover look.
        QTest::mouseMove(s.screen.get(), QPoint(2, s.screen->height() - 2));
        if (state == QLatin1String("field errors")) {
            // Clicking with an empty form marks the fields as wrong without sending anything.
            QTest::mouseClick(s.signIn(), Qt::LeftButton);
            QVERIFY(s.email()->property("error").toBool());
        } else if (state == QLatin1String("code and service error")) {
            s.signInWith(codeAccount, testing::standInPassword);
            QVERIFY(s.codeShown());
        } else if (state == QLatin1String("focus in a field")) {
            s.password()->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(s.password(), QStringLiteral("typed"));
        } else if (state == QLatin1String("signing in")) {
            // Holds the answer back, so that the screen is still signing in when the pictures are
            // taken.
            s.service.server.addFault(QStringLiteral("POST"), loginPath, StandInFault::delay(3000));
            s.fill(plainAccount, testing::standInPassword);
            QTest::mouseClick(s.signIn(), Qt::LeftButton);
            QVERIFY(s.auth().isLoading);
        }
        // The screen draws the same while the spinner turns; only its circle moves.
        s.signIn()->setLoading(false);

        const QImage without = drawn(s.screen.get());
        theme.releaseStyleSheet();
        // Without this, a sheet that never went in would give two equal pictures and a test that
        // passes for nothing.
        QVERIFY(!app->styleSheet().isEmpty());
        const QImage with = drawn(s.screen.get());
        const QString differs = difference(without, with);
        if (!differs.isEmpty()) {
            // Leaves both pictures in the temporary folder for comparison by eye. The names are
            // fixed, so a later failing row overwrites those of an earlier one.
            const QString folder = QDir::temp().filePath(QStringLiteral("kiv-sign-in-look"));
            QDir().mkpath(folder);
            without.save(folder + QStringLiteral("/without.png"));
            with.save(folder + QStringLiteral("/with.png"));
        }
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }
};

// Creates a QApplication before running the slots, which the widgets need and the cast in the
// style sheet test relies on. The include after it brings in the moc output, needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestLoginScreen)
#include "TestLoginScreen.moc"
