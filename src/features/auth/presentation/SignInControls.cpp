/*
 * Paints the sign-in field, link button, title bar button and error box directly, from colours
 * chosen by state. SignInColours::forTheme derives one set from a theme, setColours stores a copy
 * in a field or link, and paintEvent picks from that copy. The copy does not follow the theme, so
 * setColours has to run before the first paint and again whenever the theme changes. The title bar
 * button and error box use fixed colours instead, the box varying them with its dark flag.
 */
#include "features/auth/presentation/SignInControls.h"

#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QLabel>
#include <QPainter>

namespace kiv {

namespace {

// The rectangle a pen of width lies inside of rect with, for antialiased outlines.
QRectF inset(const QRect& rect, qreal width) {
    const qreal half = width / 2;
    // A stroke is centred on its line, so moving in by half its width keeps it within the widget.
    // For a 100 by 40 rect and width 2 the result is 98 by 38 starting at (1, 1), and the stroke's
    // outer edge meets the rect exactly.
    return QRectF(rect).adjusted(half, half, -half, -half);
}

} // namespace

SignInColours SignInColours::forTheme(const AppTheme& theme) {
    const QColor onSurface = theme.colorScheme.onSurface;
    return {
        .surface = theme.colorScheme.surface,
        .onSurface = onSurface,
        .onPrimary = theme.colorScheme.onPrimary,
        .outline = theme.outlineColor(),
        .hoverOutline = theme.mutedTextColor,
        .primary = theme.primaryColor,
        .error = theme.colorScheme.error,
        .disabledOutline = WidgetTheme::withAlpha(onSurface, 0.12),
        .disabledText = WidgetTheme::withAlpha(onSurface, 0.38),
        .primaryHover = WidgetTheme::withAlpha(theme.primaryColor, 0.08),
        .primaryPressed = WidgetTheme::withAlpha(theme.primaryColor, 0.12),
    };
}

void setSignInText(QLabel* label, const QFont& font, const QColor& colour) {
    label->setFont(font);
    // Starts from the label's present palette so that its other roles are kept. Without a group,
    // setColor covers all of them, so a disabled label has this colour too.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

SignInField::SignInField(QWidget* parent)
    : QLineEdit(parent) {
    setFrame(false);
    setProperty("ownFrame", true);
    // Makes Qt repaint the field when the mouse enters or leaves, which the underMouse() test in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    // Where the frame's border and padding put the text: 12 pixels in, 8 down.
    setTextMargins(12, 8, 12, 8);
}

void SignInField::setColours(const SignInColours& colours) {
    m_colours = colours;
    // The colours the style sheet's field rules give a line edit, so that the sheet changes
    // none of them; the frame's own fill lies under a transparent base.
    QPalette look = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // In eight bits a channel, as the sheet gives them.
        const QColor text = QColor::fromRgba(
            (group == QPalette::Disabled ? colours.disabledText : colours.onSurface).rgba());
        QColor placeholder = text;
        // Half the text's alpha, with odd values rounded up: 255 gives 128.
        placeholder.setAlpha((text.alpha() + 1) / 2);
        look.setColor(group, QPalette::Text, text);
        look.setColor(group, QPalette::PlaceholderText, placeholder);
        look.setColor(group, QPalette::Highlight, colours.primary);
        look.setColor(group, QPalette::HighlightedText, colours.onPrimary);
        for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
            look.setColor(group, role, Qt::transparent);
    }
    setPalette(look);
    update();
}

void SignInField::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before QLineEdit::paintEvent opens its own, since a
        // widget can have only one active painter at a time. The frame comes first so that text,
        // selection and cursor lie on top of it.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool enabled = isEnabled();
        const qreal width = enabled && hasFocus() ? 2 : 1;
        // The first match wins: disabled, error, focus, then hover. The width depends on focus
        // alone, so a focused field with an error is red and still two pixels wide.
        QColor outline = m_colours.outline;
        if (!enabled)
            outline = m_colours.disabledOutline;
        else if (property("error").toBool())
            outline = m_colours.error;
        else if (hasFocus())
            outline = m_colours.primary;
        else if (underMouse())
            outline = m_colours.hoverOutline;
        painter.setPen(QPen(outline, width));
        painter.setBrush(enabled ? QBrush(m_colours.surface) : QBrush(Qt::NoBrush));
        // Keeps the outer corner at radius 8 for both widths: the line itself has radius 7.5 at
        // one pixel and 7 at two, so the corners do not shift when focus arrives.
        const qreal radius = 8 - width / 2;
        painter.drawRoundedRect(inset(rect(), width), radius, radius);
    }
    QLineEdit::paintEvent(event);
}

SignInLinkButton::SignInLinkButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void SignInLinkButton::setColours(const SignInColours& colours) {
    m_colours = colours;
    update();
}

QSize SignInLinkButton::sizeHint() const {
    // Twelve pixels of padding and a pixel of border on each side, as the text buttons have.
    return {fontMetrics().horizontalAdvance(text()) + 26, 36};
}

void SignInLinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // Half the height rounds the ends fully, 18 at the hinted height of 36.
    const qreal radius = height() / 2.0;
    // A disabled link gets neither tint nor ring, even with the mouse over it.
    if (enabled && (isDown() || underMouse())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? m_colours.primaryPressed : m_colours.primaryHover);
        painter.drawRoundedRect(rect(), radius, radius);
    }
    if (enabled && hasFocus())
        FocusRing::paint(painter, QRectF(rect()), radius, m_colours.primary);
    painter.setPen(enabled ? m_colours.primary : m_colours.disabledText);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

TitleBarButton::TitleBarButton(bool closes, QWidget* parent)
    : QToolButton(parent)
    , m_closes(closes) {
    setAttribute(Qt::WA_Hover);
}

void TitleBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool down = isDown();
    if (down || underMouse()) {
        QColor tint;
        if (m_closes)
            tint = down ? QColor(220, 38, 38, 230) : QColor(239, 68, 68, 200);
        else
            tint = QColor(255, 255, 255, down ? 64 : 38);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(rect(), 6, 6);
    }
    // The icon keeps its set size and is centred, however large the button is. Only the tint and
    // the icon are painted, so a text set on the button would not show.
    QRect iconArea(QPoint(0, 0), iconSize());
    iconArea.moveCenter(rect().center());
    icon().paint(&painter, iconArea, Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

SignInErrorBox::SignInErrorBox(QWidget* parent)
    : QFrame(parent) {}

void SignInErrorBox::setDark(bool dark) {
    m_dark = dark;
    update();
}

// The box paints no text itself; this is the colour for text placed on it. The mode is passed in
// rather than read from the box, so after setDark the text has to be coloured again.
QColor SignInErrorBox::textColour(bool dark) {
    return dark ? QColor(0xFCA5A5) : QColor(0xB91C1C);
}

void SignInErrorBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint(0xEF4444);
    // One red at low alpha lets the background show through; both fill and edge are stronger in
    // dark mode.
    tint.setAlpha(m_dark ? 38 : 26);
    QColor edge(0xEF4444);
    edge.setAlpha(m_dark ? 90 : 70);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(tint);
    // The one-pixel edge runs half a pixel in, so radius 11.5 gives an outer corner of 12.
    painter.drawRoundedRect(inset(rect(), 1), 11.5, 11.5);
}

} // namespace kiv
