#pragma once

#include "core/theme/ThemeMode.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;

namespace kiv {

// The named text styles of the Material type scale. Four of them (title large, title medium,
// body large, body medium) carry the client's own sizes; the rest keep the standard scale.
enum class TextRole {
    DisplayLarge,
    DisplayMedium,
    DisplaySmall,
    HeadlineLarge,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
};

struct TextStyle {
    QFont font;
    QColor color;
};

struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    // The quiet fill of failure cards and strips, and the text drawn on it.
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor background;
    QColor onBackground;
};

// One of the client's two looks. Built anew on every call of lightTheme()/darkTheme();
// installed on the application by ThemeController.
struct AppTheme {
    ThemeMode brightness = ThemeMode::Light;
    QColor primaryColor;
    QColor scaffoldBackgroundColor;
    QColor cardColor;
    qreal cardElevation = 0;
    qreal cardRadius = 12;
    QColor cardBorderColor;
    qreal cardBorderWidth = 1;
    QColor dividerColor;
    qreal dividerThickness = 1;
    qreal dividerSpace = 1;
    ColorScheme colorScheme;
    QColor textColor;
    QColor mutedTextColor;

    static AppTheme lightTheme();
    static AppTheme darkTheme();
    static AppTheme forMode(ThemeMode mode);

    // Font (Inter, pixel size, weight) and colour of a named style.
    TextStyle textStyle(TextRole role) const;
    // The application font: body large.
    QFont defaultFont() const;
    // The outline of fields and outlined buttons.
    QColor outlineColor() const;
    QPalette palette() const;
    // Material-like look of the standard controls, to be installed over the Fusion style.
    // Variants are chosen by dynamic properties: "card" (QFrame), "variant" = "filled" /
    // "outlined" / "text" (QPushButton), "error" (inputs), "textRole" and "textWeight" (labels,
    // see setTextRole), "ownFrame" (a QLineEdit that draws its own frame: no border, padding or
    // background from the sheet, in any state). Set them before the widget is first shown; a
    // later change needs a re-polish.
    QString styleSheet() const;
};

// The stylesheet key of a role, e.g. "titleLarge".
QString textRoleKey(TextRole role);

// Gives a label the font and colour of a text style through the theme's stylesheet, so the
// label follows later theme changes. Labels only: the sheet matches the roles on labels alone,
// which spares every other widget trying them.
void setTextRole(QLabel* label, TextRole role);
// Gives a label with a text role its style's font at another weight (100-900 in steps of 100),
// also through the stylesheet: a weight set with setFont gives way to the role's. Kept when the
// role is set again.
void setTextWeight(QLabel* label, int weight);

// Makes the Inter typeface available: uses the installed family when fontconfig knows it,
// otherwise registers the font files found in the usual places. Returns whether Inter is
// usable; without it the text styles fall back to the platform's sans-serif face.
bool ensureInterFont();

// Registers the icons compiled into the widget layer. Being a static library, its resources
// are dropped by the linker unless code that runs refers to them.
void initWidgetResources();

} // namespace kiv
