#pragma once

#include <QString>

#include <optional>

namespace kiv {

// The sign-in state watched by the router, the shell and the sign-in screen.
struct AuthState {
    bool isAuthenticated = false;
    std::optional<QString> email = {}; // trimmed, lower case
    std::optional<QString> name = {};  // the part of the e-mail before the first "@"
    std::optional<QString> error = {}; // of the last failed or refused sign-in, or remote sign-out
    bool isLoading = false;
    bool sessionTakeoverRequired = false; // the account is active in another application
    bool mfaRequired = false;             // the sign-in form asks for an authenticator code

    struct Changes {
        std::optional<bool> isLoading = {};
        std::optional<bool> mfaRequired = {};
        bool clearError = false;
    };

    // Keeps isAuthenticated, email and name; always clears sessionTakeoverRequired.
    AuthState copyWith(const Changes& changes) const {
        AuthState copy = *this;
        if (changes.isLoading)
            copy.isLoading = *changes.isLoading;
        if (changes.mfaRequired)
            copy.mfaRequired = *changes.mfaRequired;
        if (changes.clearError)
            copy.error.reset();
        copy.sessionTakeoverRequired = false;
        return copy;
    }
    AuthState copyWith() const { return copyWith(Changes{}); }

    static AuthState signedOut(std::optional<QString> message = std::nullopt) {
        return AuthState{.error = std::move(message)};
    }

    bool operator==(const AuthState&) const = default;
};

// The service's codes that ask for (another) authenticator or recovery code.
inline bool isMfaChallengeCode(const QString& code) {
    return code == QLatin1String("MFA_REQUIRED") || code == QLatin1String("MFA_CODE_INVALID") ||
           code == QLatin1String("MFA_CODE_REPLAYED");
}

} // namespace kiv
