/*
 * Styles checkable buttons as choice rows through a sheet built from the current theme, and makes
 * the caption and divider that go with them. Both row classes call makeFilterChoiceRow when
 * constructed and widen hitButton to their whole rectangle. The sheet holds fixed colours, so a
 * row keeps them until the function is called again, which FilterCheckRow does when its palette
 * changes.
 */
#include "core/widgets/FilterChoiceRow.h"

#include "core/widgets/WidgetTheme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace kiv {

namespace {

constexpr int markPixels = 20;

// Writes the alpha out, which QColor::name() leaves off by default: black at 0.12 becomes "rgba(0,
// 0, 0, 0.12)".
QString rgba(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 2);
}

} // namespace

void makeFilterChoiceRow(QAbstractButton* button, const QColor& accent) {
    if (!button)
        return;
    const WidgetTheme theme = WidgetTheme::of(button);
    const QColor chosen = accent.isValid() ? accent : theme.primary;
    // The row's own sheet wins over the application's, whatever the button's variant.
    const QString kind = button->inherits("QRadioButton")  ? QStringLiteral("QRadioButton")
                         : button->inherits("QCheckBox")   ? QStringLiteral("QCheckBox")
                         : button->inherits("QPushButton") ? QStringLiteral("QPushButton")
                                                           : QStringLiteral("QAbstractButton");
    // The args fill the lowest free placeholders in turn, so their order must follow the numbers.
    // min-height leaves out the 2px border at top and bottom: 36 - 4 = 32 here, and 32 + 4 gives
    // the full row height. The border is transparent until focused, so focus changes its colour
    // without moving the label.
    button->setStyleSheet(
        QStringLiteral("%1 { color: %2; background-color: transparent; border: 2px solid "
                       "transparent; border-radius: 8px; padding: 0px 8px; text-align: left; "
                       "font-weight: 400; min-height: %3px; }"
                       "%1:hover { background-color: %4; }"
                       "%1:focus { border-color: %5; }"
                       "%1:checked { color: %6; background-color: %7; font-weight: 600; }"
                       "%1::indicator { width: %8px; height: %8px; }")
            .arg(kind, theme.text.name())
            .arg(filterChoiceRowHeight - 4)
            .arg(rgba(WidgetTheme::withAlpha(theme.text, 0.06)), theme.primary.name(),
                 chosen.name(), rgba(WidgetTheme::withAlpha(chosen, 0.12)))
            .arg(markPixels));
    button->setIconSize(QSize(markPixels, markPixels));
    button->setMinimumHeight(filterChoiceRowHeight);
    button->setCursor(Qt::PointingHandCursor);
}

FilterRadioRow::FilterRadioRow(const QString& label, const QColor& accent, QWidget* parent)
    : QRadioButton(label, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    makeFilterChoiceRow(this, accent);
}

bool FilterRadioRow::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

FilterCheckRow::FilterCheckRow(const QString& label, const QColor& accent, QWidget* parent)
    : QCheckBox(label, parent)
    , m_accent(accent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    makeFilterChoiceRow(this, accent);
}

void FilterCheckRow::changeEvent(QEvent* event) {
    QCheckBox::changeEvent(event);
    // Setting a style sheet can itself bring a PaletteChange; m_styling stops that from starting
    // another round.
    if (event->type() != QEvent::PaletteChange || m_styling)
        return;
    m_styling = true;
    // m_accent is kept as it was given, so an invalid one picks up the new theme's primary colour
    // here.
    makeFilterChoiceRow(this, m_accent);
    m_styling = false;
}

bool FilterCheckRow::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

// Shows the text as passed; capitals are up to the caller.
QLabel* filterSectionCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = WidgetTheme::font(TextRole::BodyMedium, 700, 11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label->setFont(font);
    label->setObjectName(QStringLiteral("filterSectionLabel"));
    return label;
}

QFrame* filterDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    // Fixes the line at one pixel, whatever height the layout has to spare.
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("filterDivider"));
    return line;
}

} // namespace kiv
