#pragma once

#include "core/widgets/WindowControlChannel.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kiv {

namespace state {
class ProviderContainer;
}
struct AuthState;
class AnimatedWaveBackground;
class LoginCard;
class SessionTakeoverDialog;
class SignInButton;
class SignInErrorBox;
class SignInField;
class SignInLinkButton;

// The "Forgot Password?" text for the demo account's build settings: only what is set, and
// nothing when neither is.
std::optional<QString> demoCredentialsHint(const QString& email, const QString& password);

// The page at "/login": e-mail and password, an authenticator or recovery code when the
// service asks for one, the confirmation of a session takeover, the last sign-in error, and a
// title bar of its own over the animated wave background. Every replacement of the sign-in
// state starts the form afresh (empty fields, password hidden), as a new page would; a theme
// switch keeps it. It never navigates: the router leaves "/login" once someone is signed in.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~LoginScreen() override;

    bool isTakeoverDialogOpen() const { return m_takeoverDialogOpen; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTitleBar(QWidget* parent);
    QWidget* buildCard(QWidget* parent);
    SignInField* addField(QLayout* column, const QString& label, const char* name,
                          QLabel** errorLabel);

    void authStateReplaced();
    void showAuthState(const AuthState& auth);
    void resetForm();
    void applyLook();
    void drawErrorIcon();
    void setFieldError(QLineEdit* field, QLabel* message, const QString& text);
    bool validate();
    void setPasswordHidden(bool hidden);
    void showDemoCredentials();
    void toggleTheme();

    QCoro::Task<> handleLogin();
    void scheduleTakeoverIfRequired();
    void takeOverSession();
    SessionTakeoverDialog* confirmSessionTakeover();
    QCoro::Task<> answerTakeover(bool confirmed);

    state::ProviderContainer& m_container;
    WindowControlChannel m_channel;
    bool m_passwordHidden = true;
    bool m_takeoverDialogOpen = false;
    bool m_dark = false;
    // The look the error box's icon was last drawn in.
    std::optional<bool> m_errorIconDark;

    AnimatedWaveBackground* m_background = nullptr;
    QToolButton* m_themeButton = nullptr;
    QLabel* m_titleIcon = nullptr;
    QLabel* m_titleBarTitle = nullptr;
    LoginCard* m_card = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    SignInErrorBox* m_errorBox = nullptr;
    QLabel* m_errorIcon = nullptr;
    QLabel* m_errorText = nullptr;
    SignInField* m_email = nullptr;
    SignInField* m_password = nullptr;
    SignInField* m_code = nullptr;
    QList<QLabel*> m_captions;
    QWidget* m_codeSection = nullptr;
    QLabel* m_emailError = nullptr;
    QLabel* m_passwordError = nullptr;
    QLabel* m_codeError = nullptr;
    QAction* m_emailIcon = nullptr;
    QAction* m_passwordIcon = nullptr;
    QAction* m_codeIcon = nullptr;
    QAction* m_passwordToggle = nullptr;
    SignInLinkButton* m_forgotPassword = nullptr;
    SignInButton* m_signIn = nullptr;
    QLabel* m_secureIcon = nullptr;
    QLabel* m_secureText = nullptr;
    QPointer<SessionTakeoverDialog> m_takeoverDialog;
};

} // namespace kiv
