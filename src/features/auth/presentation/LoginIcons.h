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
// Drawn when shown, sharp at whatever size and scale factor it is shown at.
QIcon loginIcon(LoginIcon icon, const QColor& colour);

// The application's icon at size pixels: the branding asset when the build carries it,
// otherwise a plain mark in the brand gradient.
QPixmap appIconPixmap(int size, qreal devicePixelRatio);

} // namespace kiv
