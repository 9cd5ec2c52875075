/*
 * Builds an icon from a named glyph in the theme's colours, the two-tone base first and the
 * checked look added to it.
 */
#include "core/widgets/ThemedIcon.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"

#include <QWidget>

namespace kiv {

QIcon themedIcon(const QString& name, QSize size, const QWidget* widget) {
    const WidgetTheme theme = WidgetTheme::of(widget);
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    const QIcon glyph = AppIcon::named(name);
    QIcon result = AppIcon::twoTone(glyph, size, theme.text, theme.mutedText, ratio);
    const QPixmap checked = AppIcon::tinted(glyph, size, theme.primary, ratio);
    // Added for Active as well as Normal, so a checked button keeps the primary colour under the
    // mouse.
    result.addPixmap(checked, QIcon::Normal, QIcon::On);
    result.addPixmap(checked, QIcon::Active, QIcon::On);
    return result;
}

} // namespace kiv
