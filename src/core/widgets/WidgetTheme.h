#pragma once

#include "core/theme/AppTheme.h"

#include <QColor>
#include <QFont>

class QWidget;

namespace kiv {

// The current theme as a widget sees it: colours read from the palette the theme installs,
// so custom-painted controls follow every change of mode.
struct WidgetTheme {
    bool dark = false;
    QColor primary;
    QColor surface;
    QColor scaffold;
    QColor divider;
    QColor text;
    QColor mutedText;
    QColor error;
    QColor errorContainer;
    QColor onErrorContainer;

    static WidgetTheme of(const QWidget* widget);

    // The font of a named text style, optionally at another weight or pixel size.
    static QFont font(TextRole role, int weight = -1, int pixelSize = -1);
    // font at factor times its size, in whichever unit it is set (a pixel-sized font has no
    // point size to scale).
    static QFont scaled(QFont font, qreal factor);

    static QColor withAlpha(QColor color, qreal alpha);
    // top (with its alpha) laid over the opaque colour below.
    static QColor over(const QColor& top, const QColor& below);
};

} // namespace kiv
