#include "core/widgets/WidgetTheme.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <array>

namespace kiv {

WidgetTheme WidgetTheme::of(const QWidget* widget) {
    // The application's palette is the theme's; a widget's own palette may have been
    // rewritten by style sheet rules (a transparent header, a tinted selection).
    const QPalette p = QApplication::palette(widget);
    WidgetTheme t;
    t.scaffold = p.color(QPalette::Window);
    t.dark = t.scaffold.lightness() < 128;
    t.primary = p.color(QPalette::Highlight);
    t.surface = p.color(QPalette::Base);
    t.divider = p.color(QPalette::Mid);
    t.text = p.color(QPalette::WindowText);
    t.mutedText = p.color(QPalette::PlaceholderText);
    t.error = p.color(QPalette::BrightText);
    // The palette has no role for them, so they come from the theme of the same mode.
    const ColorScheme scheme =
        AppTheme::forMode(t.dark ? ThemeMode::Dark : ThemeMode::Light).colorScheme;
    t.errorContainer = scheme.errorContainer;
    t.onErrorContainer = scheme.onErrorContainer;
    return t;
}

QFont WidgetTheme::font(TextRole role, int weight, int pixelSize) {
    // Fonts are the same in both modes, so one table serves both.
    static const auto fonts = [] {
        const AppTheme theme = AppTheme::lightTheme();
        std::array<QFont, size_t(TextRole::LabelSmall) + 1> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = theme.textStyle(static_cast<TextRole>(i)).font;
        return all;
    }();
    QFont f = fonts[size_t(role)];
    if (weight > 0)
        f.setWeight(static_cast<QFont::Weight>(weight));
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    return f;
}

QFont WidgetTheme::scaled(QFont font, qreal factor) {
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

QColor WidgetTheme::withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

QColor WidgetTheme::over(const QColor& top, const QColor& below) {
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                            top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

} // namespace kiv
