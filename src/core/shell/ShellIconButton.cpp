/*
 * Renders the theme's colours into the button's icon, so the icon has to be made again whenever
 * its name, its own colour, the palette or the style changes. Each of these paths ends in
 * retint(), which works from the stored name and optional colour.
 */
#include "core/shell/ShellIconButton.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QEvent>

namespace kiv {

ShellIconButton::ShellIconButton(const QString& iconName, int iconSize, QWidget* parent)
    : QToolButton(parent)
    , m_iconName(iconName) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // Must come before retint(), which renders the icon at iconSize().
    setIconSize(QSize(iconSize, iconSize));
    clickOnEnter(this);
    retint();
}

void ShellIconButton::setIconName(const QString& name) {
    if (name == m_iconName)
        return;
    m_iconName = name;
    retint();
}

// An empty optional gives the icon back to the theme's muted text colour.
void ShellIconButton::setIconColor(std::optional<QColor> color) {
    m_color = std::move(color);
    retint();
}

void ShellIconButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        retint();
}

void ShellIconButton::retint() {
    const WidgetTheme theme = WidgetTheme::of(this);
    const QColor normal = m_color.value_or(theme.mutedText);
    setIcon(AppIcon::twoTone(AppIcon::named(m_iconName), iconSize(), normal,
                             WidgetTheme::withAlpha(theme.text, 0.38), devicePixelRatioF()));
}

} // namespace kiv
