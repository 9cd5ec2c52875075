#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace kiv {

// The line icons of the sign-in screen, drawn in one colour.
enum class LoginIcon {
    Mail,
    Lock,
    Eye,
    EyeOff,
    Shield,
    Sun,
    Moon,
    Minimize,
    Maximize,
    Close,
    Error,
};

QPixmap loginIconPixmap(LoginIcon icon, const QColor& colour, int size, qreal devicePixelRatio);
// Sharp at the usual scale factors.
QIcon loginIcon(LoginIcon icon, const QColor& colour, int size);

// The application's icon at size pixels: the branding asset when the build carries it,
// otherwise a plain mark in the brand gradient.
QPixmap appIconPixmap(int size, qreal devicePixelRatio);

} // namespace kiv
