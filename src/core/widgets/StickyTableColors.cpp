/*
 * Derives the table's colours from the widget's current theme, tinting the theme's surface so that
 * light and dark themes share one set of roles.
 */
#include "core/widgets/StickyTableColors.h"

#include "core/widgets/WidgetTheme.h"

namespace kiv {

StickyTableColors StickyTableColors::of(const QWidget* widget) {
    const WidgetTheme t = WidgetTheme::of(widget);
    const QColor white(Qt::white);
    StickyTableColors c;
    c.header =
        t.dark ? t.scaffold : WidgetTheme::over(WidgetTheme::withAlpha(t.primary, 0.03), t.surface);
    c.row = t.surface;
    c.selectedRow = WidgetTheme::over(WidgetTheme::withAlpha(t.primary, 0.05), t.surface);
    c.divider = t.dark ? WidgetTheme::over(WidgetTheme::withAlpha(white, 0.08), t.surface)
                       : QColor(0xE2E8F0);
    // Keeps its alpha, unlike the divider, so it mixes with whatever header colour it is painted
    // on.
    c.resizeHandle = t.dark ? WidgetTheme::withAlpha(white, 0.14)
                            : WidgetTheme::withAlpha(QColor(0x94A3B8), 0.28);
    c.headerText = t.mutedText;
    return c;
}

} // namespace kiv
