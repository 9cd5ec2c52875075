#include "features/auth/presentation/LoginScreen.h"

namespace kiv {

LoginScreen::LoginScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("LoginScreen"), QStringLiteral("Sign in"), parent) {
}

} // namespace kiv
