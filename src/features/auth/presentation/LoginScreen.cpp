/*
 * Builds and runs a sign-in page: a title bar and a scrollable card laid over an animated
 * background, both driven by two providers in the shared container. A replaced sign-in state
 * clears the form and then sets the error box, the code section and which controls are enabled; a
 * changed theme mode only restyles what is there. Submitting checks the fields and hands copies of
 * them to the auth notifier, and the outcome comes back as a new state, not as a return value.
 * When that state asks for a session takeover, a dialog is opened from the event loop and its
 * answer goes to the same notifier. The widgets must all be built before the first styling, which
 * touches nearly every one of them.
 */
#include "features/auth/presentation/LoginScreen.h"

#include "core/config/AppConfig.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/theme/ThemeController.h"
#include "core/theme/ThemeMode.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"
#include "features/auth/data/AuthNotifier.h"
#include "features/auth/presentation/AnimatedWaveBackground.h"
#include "features/auth/presentation/LoginCard.h"
#include "features/auth/presentation/LoginIcons.h"
#include "features/auth/presentation/SessionTakeoverDialog.h"
#include "features/auth/presentation/SignInButton.h"
#include "features/auth/presentation/SignInControls.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiv {

namespace {

// The demo-credentials hint floats above the bottom edge at this width.
constexpr int demoHintWidth = 380;

// The screen's texts, as users see them.
namespace text {
const QString windowTitle = QStringLiteral("Orvane KIV - Portal");
const QString title = QStringLiteral("Orvane KIV");
const QString subtitle = QStringLiteral("Inventory and warehouse management");
const QString emailLabel = QStringLiteral("Email Address");
const QString passwordLabel = QStringLiteral("Password");
const QString passwordHint = QStringLiteral("••••••••");
const QString codeLabel = QStringLiteral("Authenticator or recovery code");
const QString codeHint = QStringLiteral("6-digit code or recovery code");
const QString forgotPassword = QStringLiteral("Forgot Password?");
const QString signIn = QStringLiteral("Sign In");
const QString secureConnection = QStringLiteral("Secure SSL Connection");
const QString toggleTheme = QStringLiteral("Toggle Theme");
const QString minimize = QStringLiteral("Minimize");
const QString maximize = QStringLiteral("Maximize");
const QString close = QStringLiteral("Close");
const QString showPassword = QStringLiteral("Show password");
const QString hidePassword = QStringLiteral("Hide password");
const QString enterEmail = QStringLiteral("Please enter your email");
const QString enterPassword = QStringLiteral("Please enter your password");
const QString enterCode = QStringLiteral("Enter your authenticator or recovery code");
const QString demoCredentials = QStringLiteral("Use demo credentials: ");
const QString demoSeparator = QStringLiteral(" / ");
} // namespace text

// Also added to the card's bottom margin, so a change here moves both together.
constexpr int titleBarHeight = 48;
constexpr int cardWidth = 440;

// Colour of the messages under the fields: a lighter red on the dark look, a deeper one on the
// light look.
QColor validationColour(bool dark) {
    return dark ? QColor(0xF87171) : QColor(0xDC2626);
}

} // namespace

std::optional<QString> demoCredentialsHint(const QString& email, const QString& password) {
    if (email.isEmpty() && password.isEmpty())
        return std::nullopt;
    if (password.isEmpty())
        return text::demoCredentials + email;
    if (email.isEmpty())
        return text::demoCredentials + password;
    return text::demoCredentials + email + text::demoSeparator + password;
}

// The order matters: the background comes first because the card is given a pointer to it, both
// builders run before applyLook, which uses their widgets unchecked, and applyLook runs before
// showAuthState, which may draw the error icon in the look held by m_dark.
LoginScreen::LoginScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_channel(container, this) {
    setObjectName(QStringLiteral("LoginScreen"));
    initWidgetResources();
    // Every control draws its own look, so the screen may show before the style sheet is in.
    ThemeController::markDrawnWithoutStyleSheet(this);

    m_background = new AnimatedWaveBackground(this);

    // Built from the top down, and nothing shown before the window is: a widget polished and
    // then moved under another parent is polished again, and the page moves once more into the
    // window, so every subtree that moved with its children polished cost a polish of them all.
    auto* front = new QWidget(this);
    front->setObjectName(QStringLiteral("loginForeground"));
    auto* column = new QVBoxLayout(front);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar(front));

    auto* scroll = new QScrollArea(front);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    column->addWidget(scroll, 1);
    // Given while still empty: the scroll area shows its page, which polishes what it holds.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("loginScrollPage"));
    scroll->setWidget(page);
    // The waves show through the whole scrolling area.
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which turns automatic background filling on for the widget it is
    // given.
    page->setAutoFillBackground(false);
    auto* centre = new QVBoxLayout(page);
    // The bottom margin is 24 + 48 = 72 against 24 at the top. The extra 48 balances the title bar
    // above the scroll area, so the card is centred on the whole screen and not just on the part
    // below the bar.
    centre->setContentsMargins(24, 24, 24, 24 + titleBarHeight);
    centre->addWidget(buildCard(page), 0, Qt::AlignCenter);

    // Both fill the screen; the foreground was added last and lies above the waves.
    auto* layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(m_background, 0, 0);
    layers->addWidget(front, 0, 0);

    // The listeners handle later changes; the calls after them put on the look and state that
    // already hold when the page is created.
    m_container.listen(authProvider, this, [this] { authStateReplaced(); });
    m_container.listen(themeModeProvider, this, [this] { applyLook(); });
    applyLook();
    showAuthState(m_container.read(authProvider));
    scheduleTakeoverIfRequired();
}

LoginScreen::~LoginScreen() = default;

// Creates the bar with its icon, title and four buttons. The title icon and the theme button's
// icon stay empty here, since applyLook sets them.
QWidget* LoginScreen::buildTitleBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedHeight(titleBarHeight);
    new WindowDragArea(m_container, bar);

    m_titleIcon = new QLabel(bar);
    m_titleIcon->setObjectName(QStringLiteral("titleBarIcon"));
    m_titleIcon->setFixedSize(18, 18);
    // Mouse events pass through the icon and the title to the bar beneath, so a press on them acts
    // like one on the bar's empty parts.
    m_titleIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleBarTitle = new QLabel(text::windowTitle, bar);
    m_titleBarTitle->setObjectName(QStringLiteral("titleBarTitle"));
    m_titleBarTitle->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(10);
    row->addWidget(m_titleIcon);
    row->addWidget(m_titleBarTitle);
    row->addStretch();

    // The name does double duty: it becomes the object name, and "closeButton" alone makes the
    // first constructor argument true. Renaming that button therefore changes how it is built.
    auto addButton = [&](const char* name, const QString& tooltip) {
        auto* button = new TitleBarButton(qstrcmp(name, "closeButton") == 0, bar);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(tooltip);
        button->setAccessibleName(tooltip);
        button->setFixedSize(40, 32);
        button->setIconSize(QSize(18, 18));
        // Keeps the bar's buttons out of the Tab order and leaves the cursor in the form when one
        // is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        return button;
    };
    m_themeButton = addButton("themeToggleButton", text::toggleTheme);
    connect(m_themeButton, &QToolButton::clicked, this, &LoginScreen::toggleTheme);

    auto* minimize = addButton("minimizeButton", text::minimize);
    // White in both looks, so applyLook need not redraw the three window buttons; only the theme
    // button's icon depends on the mode.
    minimize->setIcon(loginIcon(LoginIcon::Minimize, Qt::white));
    connect(minimize, &QToolButton::clicked, this,
            [this] { m_channel.invoke(WindowControlChannel::minimize); });
    auto* maximize = addButton("maximizeButton", text::maximize);
    maximize->setIcon(loginIcon(LoginIcon::Maximize, Qt::white));
    connect(maximize, &QToolButton::clicked, this,
            [this] { m_channel.invoke(WindowControlChannel::maximize); });
    auto* close = addButton("closeButton", text::close);
    close->setIcon(loginIcon(LoginIcon::Close, Qt::white));
    connect(close, &QToolButton::clicked, this,
            [this] { m_channel.invoke(WindowControlChannel::close); });
    return bar;
}

// Appends a caption, an input and a hidden message label to the column, and hands the message
// label back through errorLabel. The name is a prefix: "email" gives emailLabel, emailField and
// emailError. The widgets are made without a parent and get one from the layout, so the column
// must already belong to a widget.
SignInField* LoginScreen::addField(QLayout* column, const QString& label, const char* name,
                                   QLabel** errorLabel) {
    auto* caption = new QLabel(label);
    caption->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    // Collected so that applyLook can style the captions, which have no members of their own.
    m_captions.append(caption);

    auto* field = new SignInField;
    field->setObjectName(QLatin1String(name) + QStringLiteral("Field"));
    field->setAccessibleName(label);
    field->setMinimumHeight(46);
    // Ties the caption to its input, so assistive tools can relate the two and a mnemonic in the
    // caption would focus the field.
    caption->setBuddy(field);

    auto* error = new QLabel;
    error->setObjectName(QLatin1String(name) + QStringLiteral("Error"));
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->hide();
    *errorLabel = error;

    column->addWidget(caption);
    column->addWidget(field);
    column->addWidget(error);
    return field;
}

// Fills the card from top to bottom; the order of the addWidget calls is the order on screen.
// Parts that depend on the sign-in state start hidden and are shown by showAuthState, while
// colours, fonts and icons wait for applyLook.
QWidget* LoginScreen::buildCard(QWidget* parent) {
    m_card = new LoginCard(m_background, parent);
    m_card->setObjectName(QStringLiteral("loginCard"));
    // With the width fixed, long messages wrap and make the card taller, not wider. The side
    // margins of 36 leave 440 - 72 = 368 pixels for the content.
    m_card->setFixedWidth(cardWidth);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(36, 36, 36, 28);
    column->setSpacing(6);

    m_logo = new QLabel;
    m_logo->setObjectName(QStringLiteral("loginLogo"));
    m_logo->setFixedSize(64, 64);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    m_title = new QLabel(text::title);
    m_title->setObjectName(QStringLiteral("loginTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_subtitle = new QLabel(text::subtitle);
    m_subtitle->setObjectName(QStringLiteral("loginSubtitle"));
    m_subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(m_subtitle);
    column->addSpacing(20);

    m_errorBox = new SignInErrorBox;
    m_errorBox->setObjectName(QStringLiteral("errorBox"));
    auto* errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    errorRow->setSpacing(10);
    m_errorIcon = new QLabel;
    m_errorIcon->setObjectName(QStringLiteral("errorIcon"));
    m_errorIcon->setFixedSize(20, 20);
    // Service messages are shown as they are, never as markup.
    m_errorText = new QLabel;
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorRow->addWidget(m_errorIcon, 0, Qt::AlignTop);
    errorRow->addWidget(m_errorText, 1);
    m_errorBox->hide();
    column->addWidget(m_errorBox);
    column->addSpacing(8);

    m_email = addField(column, text::emailLabel, "email", &m_emailError);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase |
                                 Qt::ImhNoPredictiveText);
    m_email->setPlaceholderText(demoAccountEmail());
    m_emailIcon = m_email->addAction(QIcon(), QLineEdit::LeadingPosition);
    // Return moves on to the password instead of submitting. The lambda looks up m_password when
    // the key is pressed, so it does not matter that the field is created further down.
    connect(m_email, &QLineEdit::returnPressed, this, [this] { m_password->setFocus(); });
    column->addSpacing(10);

    m_password = addField(column, text::passwordLabel, "password", &m_passwordError);
    m_password->setPlaceholderText(text::passwordHint);
    m_passwordIcon = m_password->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_passwordToggle = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_passwordToggle->setObjectName(QStringLiteral("passwordVisibilityToggle"));
    connect(m_passwordToggle, &QAction::triggered, this,
            [this] { setPasswordHidden(!m_passwordHidden); });
    // Return submits unless a code is asked for, in which case it leads to the code field, where
    // Return submits. The state is read at each press because the need for a code can arise after
    // the card is built.
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (m_container.read(authProvider).mfaRequired)
            m_code->setFocus();
        else
            handleLogin();
    });

    // The code's caption, field and message share one container, so a single call shows or hides
    // them all, together with the 10 pixels of space above them.
    m_codeSection = new QWidget;
    m_codeSection->setObjectName(QStringLiteral("codeSection"));
    auto* codeColumn = new QVBoxLayout(m_codeSection);
    codeColumn->setContentsMargins(0, 10, 0, 0);
    codeColumn->setSpacing(6);
    m_code = addField(codeColumn, text::codeLabel, "code", &m_codeError);
    m_code->setPlaceholderText(text::codeHint);
    m_code->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText |
                                Qt::ImhSensitiveData);
    m_codeIcon = m_code->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(m_code, &QLineEdit::returnPressed, this, [this] { handleLogin(); });
    m_codeSection->hide();
    column->addWidget(m_codeSection);

    m_forgotPassword = new SignInLinkButton(text::forgotPassword);
    m_forgotPassword->setObjectName(QStringLiteral("forgotPasswordButton"));
    clickOnEnter(m_forgotPassword);
    connect(m_forgotPassword, &QPushButton::clicked, this, &LoginScreen::showDemoCredentials);
    column->addSpacing(4);
    column->addWidget(m_forgotPassword, 0, Qt::AlignRight);
    // Without a demo account there is nothing to hint at. Otherwise it shows with the card: shown
    // now, it would be polished before the card has found its place.
    if (!demoCredentialsHint(demoAccountEmail(), demoAccountPassword()))
        m_forgotPassword->hide();
    column->addSpacing(12);

    m_signIn = new SignInButton(text::signIn);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    clickOnEnter(m_signIn);
    connect(m_signIn, &QPushButton::clicked, this, [this] { handleLogin(); });
    column->addWidget(m_signIn);
    column->addSpacing(18);

    auto* secure = new QWidget;
    auto* secureRow = new QHBoxLayout(secure);
    secureRow->setContentsMargins(0, 0, 0, 0);
    secureRow->setSpacing(6);
    m_secureIcon = new QLabel;
    m_secureIcon->setFixedSize(14, 14);
    m_secureText = new QLabel(text::secureConnection);
    m_secureText->setObjectName(QStringLiteral("secureConnectionText"));
    secureRow->addStretch();
    secureRow->addWidget(m_secureIcon);
    secureRow->addWidget(m_secureText);
    secureRow->addStretch();
    column->addWidget(secure);

    // Tab order is set at the end, when every field is inside the card, because Qt links only
    // widgets of the same window. Hidden or disabled ones are skipped, so without a code section
    // Tab goes from the password to the link or the button.
    setTabOrder(m_email, m_password);
    setTabOrder(m_password, m_code);
    setTabOrder(m_code, m_forgotPassword);
    setTabOrder(m_forgotPassword, m_signIn);
    return m_card;
}

// Covers a page whose state already asks for a code before it is shown; authStateReplaced sets the
// focus when this happens on a visible page. isVisibleTo asks whether the section itself is
// unhidden, whatever the state of the page's own parents.
void LoginScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_codeSection->isVisibleTo(this))
        m_code->setFocus(Qt::OtherFocusReason);
}

// Runs on every replacement, including the one that reports loading, so typed text does not
// outlive a submit. The form is reset before the new state is shown, and the code field can take
// the focus only after showAuthState has unhidden and enabled it.
void LoginScreen::authStateReplaced() {
    resetForm();
    const AuthState& auth = m_container.read(authProvider);
    showAuthState(auth);
    if (auth.mfaRequired && isVisible())
        m_code->setFocus(Qt::OtherFocusReason);
    scheduleTakeoverIfRequired();
}

void LoginScreen::resetForm() {
    for (QLineEdit* field : {m_email, m_password, m_code})
        field->clear();
    // Messages from an earlier check go too; otherwise "Please enter your email" could stand
    // beside an error from the service.
    setFieldError(m_email, m_emailError, {});
    setFieldError(m_password, m_passwordError, {});
    setFieldError(m_code, m_codeError, {});
    setPasswordHidden(true);
}

// Puts a state on the widgets without touching what was typed. The constructor can therefore use
// it alone, while authStateReplaced clears the form first.
void LoginScreen::showAuthState(const AuthState& auth) {
    m_errorText->setText(auth.error.value_or(QString()));
    // The icon may never have been drawn, or only in the other look, so it is brought up to date
    // before the box appears.
    if (auth.error)
        drawErrorIcon();
    m_errorBox->setVisible(auth.error.has_value());
    m_codeSection->setVisible(auth.mfaRequired);
    // While a sign-in runs, the fields, the link and the button are all disabled, so neither
    // Return nor a click can start a second one.
    const bool editable = !auth.isLoading;
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_email, m_password, m_code, m_forgotPassword, m_signIn})
        control->setEnabled(editable);
    m_signIn->setLoading(auth.isLoading);
}

// Restyles the existing widgets in place, so typed text, messages and the password's visibility
// survive a theme switch. Any mode other than Dark counts as light.
void LoginScreen::applyLook() {
    // Set first, because drawErrorIcon and setPasswordHidden take the look from m_dark and not
    // from the container.
    m_dark = m_container.read(themeModeProvider) == ThemeMode::Dark;
    const AppTheme theme = AppTheme::forMode(m_dark ? ThemeMode::Dark : ThemeMode::Light);
    const qreal ratio = devicePixelRatioF();

    m_background->setDark(m_dark);
    m_themeButton->setIcon(loginIcon(m_dark ? LoginIcon::Sun : LoginIcon::Moon, Qt::white));
    // The pixmap sizes repeat the fixed sizes of their labels: 18 for the title icon, 64 for the
    // logo, 14 for the lock at the bottom. A change to one needs the same change in the other.
    m_titleIcon->setPixmap(appIconPixmap(18, ratio));
    m_logo->setPixmap(appIconPixmap(64, ratio));

    m_card->setDark(m_dark);

    // Fonts and colours set here, not by the style sheet's text roles (see SignInControls.h).
    // Latin text is set without OpenType shaping (kerning, contextual forms): no face's layout
    // tables are then copied and compiled before the first frame. Scripts that need shaping
    // still get it.
    const auto face = [](TextRole role, int weight = -1) {
        QFont font = WidgetTheme::font(role, weight);
        font.setStyleStrategy(QFont::PreferNoShaping);
        return font;
    };
    // The screen's own font reaches every control, so none measures itself (an empty label
    // does too) in the platform's default face, which would then be loaded for it alone.
    setFont(face(TextRole::BodyLarge));
    // Three faces in all: the small texts take the fields' face, in their own colours.
    setSignInText(m_titleBarTitle, face(TextRole::BodyLarge), Qt::white);
    setSignInText(m_title, face(TextRole::HeadlineMedium, QFont::Bold), theme.textColor);
    for (QLabel* text : {m_subtitle, m_secureText})
        setSignInText(text, face(TextRole::BodyLarge), theme.mutedTextColor);
    for (QLabel* caption : std::as_const(m_captions))
        setSignInText(caption, face(TextRole::LabelLarge), theme.textColor);
    for (QLabel* message : {m_emailError, m_passwordError, m_codeError})
        setSignInText(message, face(TextRole::BodySmall), validationColour(m_dark));
    // The buttons' face: the application's font at medium weight.
    const QFont buttonFont = face(TextRole::BodyLarge, QFont::Medium);
    const SignInColours colours = SignInColours::forTheme(theme);
    m_forgotPassword->setFont(buttonFont);
    m_forgotPassword->setColours(colours);
    m_signIn->setFont(buttonFont);
    for (SignInField* field : {m_email, m_password, m_code})
        field->setColours(colours);

    m_errorBox->setDark(m_dark);
    setSignInText(m_errorText, face(TextRole::BodyLarge), SignInErrorBox::textColour(m_dark));
    // A hidden box is left alone: showAuthState draws the icon when an error next appears, by then
    // in the current look.
    if (m_errorBox->isVisibleTo(this))
        drawErrorIcon();

    const QColor iconColour = theme.mutedTextColor;
    m_emailIcon->setIcon(loginIcon(LoginIcon::Mail, iconColour));
    m_passwordIcon->setIcon(loginIcon(LoginIcon::Lock, iconColour));
    m_codeIcon->setIcon(loginIcon(LoginIcon::Shield, iconColour));
    m_secureIcon->setPixmap(loginIconPixmap(LoginIcon::Lock, iconColour, 14, ratio));
    // Called with the present value, so the field stays as it is and only the eye icon is drawn
    // again in the new colour.
    setPasswordHidden(m_passwordHidden);
}

// The remembered look is empty until the first drawing, and an empty optional equals neither true
// nor false, so the first call draws. After that only a change of look does.
void LoginScreen::drawErrorIcon() {
    // Drawn when the box shows, in the look of that moment: most starts never show it.
    if (m_errorIconDark == m_dark)
        return;
    m_errorIconDark = m_dark;
    m_errorIcon->setPixmap(loginIconPixmap(LoginIcon::Error, SignInErrorBox::textColour(m_dark), 20,
                                           devicePixelRatioF()));
}

// Shows or clears one field's message; an empty text means no error. The "error" property marks
// the field as failed, and the field is repainted only when that mark changes. A property not yet
// set reads as false, so clearing an untouched field costs no repaint.
void LoginScreen::setFieldError(QLineEdit* field, QLabel* message, const QString& text) {
    message->setText(text);
    message->setVisible(!text.isEmpty());
    const bool failed = !text.isEmpty();
    if (field->property("error").toBool() != failed) {
        field->setProperty("error", failed);
        field->update();
    }
}

// All three checks run before any result is returned, so every missing entry is marked in one go
// and messages for entries since filled in disappear. An e-mail of spaces alone counts as empty.
bool LoginScreen::validate() {
    const bool codeAsked = m_container.read(authProvider).mfaRequired;
    const QString emailError = m_email->text().trimmed().isEmpty() ? text::enterEmail : QString();
    // White space is a password like any other.
    const QString passwordError = m_password->text().isEmpty() ? text::enterPassword : QString();
    // The code is checked only while the state asks for one, so the empty field in the hidden
    // section cannot block a sign-in.
    const QString codeError =
        codeAsked && m_code->text().trimmed().isEmpty() ? text::enterCode : QString();
    setFieldError(m_email, m_emailError, emailError);
    setFieldError(m_password, m_passwordError, passwordError);
    setFieldError(m_code, m_codeError, codeError);
    return emailError.isEmpty() && passwordError.isEmpty() && codeError.isEmpty();
}

// Keeps the flag, the echo mode, the icon and the tooltip in step, so visibility should be changed
// only through here. The icon shows the present state and the tooltip the next action: a hidden
// password has the crossed-out eye and "Show password".
void LoginScreen::setPasswordHidden(bool hidden) {
    m_passwordHidden = hidden;
    m_password->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    const QColor iconColour =
        AppTheme::forMode(m_dark ? ThemeMode::Dark : ThemeMode::Light).mutedTextColor;
    m_passwordToggle->setIcon(loginIcon(hidden ? LoginIcon::EyeOff : LoginIcon::Eye, iconColour));
    m_passwordToggle->setToolTip(hidden ? text::showPassword : text::hidePassword);
}

void LoginScreen::showDemoCredentials() {
    if (const auto hint = demoCredentialsHint(demoAccountEmail(), demoAccountPassword()))
        showPlainSnackBar(this, *hint, demoHintWidth);
}

// Only sets the provider; the listener from the constructor then calls applyLook. A mode set
// elsewhere reaches the screen by the same path.
void LoginScreen::toggleTheme() {
    const bool dark = m_container.read(themeModeProvider) == ThemeMode::Dark;
    themeModeProvider.set(m_container, dark ? ThemeMode::Light : ThemeMode::Dark);
}

// Ends quietly when a sign-in is running or an entry is missing; in the second case validate has
// already put up the messages. No member is used after the co_await, since the page may be gone by
// then.
QCoro::Task<> LoginScreen::handleLogin() {
    const AuthState& auth = m_container.read(authProvider);
    if (auth.isLoading || !validate())
        co_return;
    // Copied before login is called, because the replaced state clears the fields. The code is
    // sent only when the state asks for one; otherwise login gets no value, not an empty string.
    const QString email = m_email->text();
    const QString password = m_password->text();
    const std::optional<QString> code =
        auth.mfaRequired ? std::optional<QString>(m_code->text()) : std::nullopt;
    // The sign-in replaces the state at once, which empties this form (or replaces the page).
    try {
        co_await authProvider.notifier(m_container).login(email, password, code);
    } catch (...) {
        // Sign-in failures arrive as state; nothing may reach the event loop.
    }
}

// Called when the page is created, after every state replacement and after an answered dialog. The
// timer has this page as its context, so it does not fire once the page is destroyed.
void LoginScreen::scheduleTakeoverIfRequired() {
    if (!m_container.read(authProvider).sessionTakeoverRequired || m_takeoverDialogOpen)
        return;
    // After the current frame, and only while this page is still the one shown.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            takeOverSession();
    });
}

// The flag is checked again because two state changes in a row can each queue a timer before the
// first one fires; the second then finds the dialog open and does nothing.
void LoginScreen::takeOverSession() {
    if (m_takeoverDialogOpen)
        return;
    m_takeoverDialogOpen = true;
    SessionTakeoverDialog* dialog = confirmSessionTakeover();
    // The answer arrives as a signal, so nothing waits here and the event loop goes on running
    // under the dialog.
    connect(dialog, &SessionTakeoverDialog::answered, this,
            [this](bool confirmed) { answerTakeover(confirmed); });
}

// The dialog takes its text from the error in the state at this moment; later changes of state do
// not alter it.
SessionTakeoverDialog* LoginScreen::confirmSessionTakeover() {
    m_takeoverDialog = new SessionTakeoverDialog(
        SessionTakeoverDialog::textFor(m_container.read(authProvider).error), this);
    m_takeoverDialog->open();
    return m_takeoverDialog;
}

// Confirming waits for the takeover, while declining cancels it at once; both then meet at the
// same clean-up. The open flag stays set during the wait, so state changes made by the takeover
// itself cannot bring up a second dialog.
QCoro::Task<> LoginScreen::answerTakeover(bool confirmed) {
    QPointer<LoginScreen> self(this);
    state::ProviderContainer& container = m_container;
    try {
        if (confirmed)
            co_await authProvider.notifier(container).takeOverSession();
        else
            authProvider.notifier(container).cancelTakeover();
    } catch (...) {
        // Sign-in failures arrive as state; anything else must not reach the event loop.
    }
    // The takeover may lead to the page being destroyed during the wait. The guarded pointer is
    // then null, and no member may be touched.
    if (!self)
        co_return;
    // Cleared before the call below, which would otherwise return early. If the state still asks
    // for a takeover, for instance after a failed attempt, the question is put again.
    m_takeoverDialogOpen = false;
    scheduleTakeoverIfRequired();
}

} // namespace kiv
