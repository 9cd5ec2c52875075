/*
 * Turns a light or dark set of colours into what Qt needs to draw with it: fonts, a QPalette and
 * one application-wide style sheet. The palette and the sheet are both derived from the same theme
 * fields, so a colour changed in a factory function reaches both. One type scale table feeds the
 * fonts handed out in code and the label rules of the sheet. Labels pick their rule through
 * dynamic properties, and the setters polish a label again when it was polished before. The font
 * and icon resources are set up by two functions whose work runs once per process.
 */
#include "core/theme/AppTheme.h"

#include "core/theme/FontDatabaseLookAhead.h"

#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <array>
#include <utility>

// Stays outside the namespace on purpose: Q_INIT_RESOURCE declares an external function, and
// inside kiv that declaration would name a function in kiv which does not exist, so linking would
// fail. The argument has to match the base name of the resource collection.
static void registerWidgetResources() {
    Q_INIT_RESOURCE(resources);
}

namespace kiv {

namespace {

const QString interFamily = QStringLiteral("Inter");

// One row of the type scale. The role is how C++ code asks for the style, and the key is the same
// style's name as the value of the textRole property in the sheet. The colour is not stored here
// because it depends on the theme: muted chooses between the theme's two text colours.
struct TypeScaleEntry {
    TextRole role;
    const char* key;
    int pixelSize;
    int weight;
    bool muted;
};

// The standard Material type scale with the client's four replaced styles.
constexpr std::array<TypeScaleEntry, 15> typeScale{{
    {TextRole::DisplayLarge, "displayLarge", 57, 400, false},
    {TextRole::DisplayMedium, "displayMedium", 45, 400, false},
    {TextRole::DisplaySmall, "displaySmall", 36, 400, false},
    {TextRole::HeadlineLarge, "headlineLarge", 32, 400, false},
    {TextRole::HeadlineMedium, "headlineMedium", 28, 400, false},
    {TextRole::HeadlineSmall, "headlineSmall", 24, 400, false},
    {TextRole::TitleLarge, "titleLarge", 22, 700, false},
    {TextRole::TitleMedium, "titleMedium", 16, 600, false},
    {TextRole::TitleSmall, "titleSmall", 14, 500, false},
    {TextRole::BodyLarge, "bodyLarge", 14, 400, false},
    {TextRole::BodyMedium, "bodyMedium", 13, 400, true},
    {TextRole::BodySmall, "bodySmall", 12, 400, false},
    {TextRole::LabelLarge, "labelLarge", 14, 500, false},
    {TextRole::LabelMedium, "labelMedium", 12, 500, false},
    {TextRole::LabelSmall, "labelSmall", 11, 500, false},
}};

// Searches by role, so a role that has a row is found wherever the row stands. The fallback is
// different: it uses the enum value as an index, 9 for BodyLarge, and is right as long as row 9 of
// the table is the body large row. The reference points into a table of static lifetime and stays
// valid.
const TypeScaleEntry& entryFor(TextRole role) {
    for (const auto& entry : typeScale) {
        if (entry.role == role)
            return entry;
    }
    return typeScale[static_cast<size_t>(TextRole::BodyLarge)];
}

// Sizes are in pixels, not points, so a font made here has the same size as a label styled by the
// sheet, whose rules use px.
QFont interFont(int pixelSize, int weight) {
    QFont font;
    font.setFamilies({interFamily});
    // The hint matters when Inter cannot be found: Qt then looks for a sans-serif face instead.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Blends each channel linearly: t = 0 gives from, t = 1 gives to, and t should stay within that
// range. Alpha is not carried over, so the result is opaque even for translucent input. For the
// light theme's hover colour, red goes from 25 towards 255 by 0.08, which gives 43.
QColor mix(const QColor& from, const QColor& to, qreal t) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t);
}

// Takes the colour by value, so the theme field passed in keeps its own alpha.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

// Writes a colour in the form Qt style sheets read. Qt puts alpha first, unlike CSS on the web:
// the light primary at 0.08 has alpha 20 and becomes "#141967d2". Opaque colours take the shorter
// six-digit form.
QString css(const QColor& color) {
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

} // namespace

// Sizes such as cardRadius are not set here and keep the defaults of the struct. Several colours
// are held twice, for example primaryColor and colorScheme.primary, or textColor and onSurface.
// The palette and the sheet read some from one place and some from the other, so both copies must
// change together.
AppTheme AppTheme::lightTheme() {
    AppTheme t;
    t.brightness = ThemeMode::Light;
    // Six digits are enough: this QColor constructor ignores the alpha byte and makes the colour
    // opaque.
    t.primaryColor = QColor(0x1967D2);
    t.scaffoldBackgroundColor = QColor(0xF8FAFC);
    t.cardColor = QColor(Qt::white);
    t.cardBorderColor = QColor(0xE2E8F0);
    t.dividerColor = QColor(0xE2E8F0);
    // Designated initialisers must follow the order in which ColorScheme declares its fields. A
    // field left out would be an invalid QColor rather than a compile error.
    t.colorScheme = {
        .primary = QColor(0x1967D2),
        .onPrimary = QColor(Qt::white),
        .secondary = QColor(0x1967D2),
        .onSecondary = QColor(Qt::black),
        .error = QColor(0xB00020),
        .onError = QColor(Qt::white),
        .errorContainer = QColor(0xFDECEC),
        .onErrorContainer = QColor(0x8C1D18),
        .surface = QColor(Qt::white),
        .onSurface = QColor(0x0F172A),
        .background = QColor(0xF8FAFC),
        .onBackground = QColor(0x0F172A),
    };
    t.textColor = QColor(0x0F172A);
    t.mutedTextColor = QColor(0x475569);
    return t;
}

AppTheme AppTheme::darkTheme() {
    AppTheme t;
    t.brightness = ThemeMode::Dark;
    // Lighter than the light theme's: text in it must read on the dark surfaces.
    t.primaryColor = QColor(0x60A5FA);
    t.scaffoldBackgroundColor = QColor(0x0F172A);
    t.cardColor = QColor(0x1E293B);
    t.cardBorderColor = QColor(0x334155);
    t.dividerColor = QColor(0x334155);
    // What is drawn on the primary colour is black here and white in the light theme. The hover
    // and pressed shades are mixed towards onPrimary, so a filled button gets darker under the
    // pointer in this theme and lighter in the other.
    t.colorScheme = {
        .primary = QColor(0x60A5FA),
        .onPrimary = QColor(Qt::black),
        .secondary = QColor(0x60A5FA),
        .onSecondary = QColor(Qt::black),
        .error = QColor(0xF28B9A),
        .onError = QColor(Qt::black),
        .errorContainer = QColor(0x4A1C24),
        .onErrorContainer = QColor(0xFFDAD6),
        .surface = QColor(0x1E293B),
        .onSurface = QColor(0xF8FAFC),
        .background = QColor(0x0F172A),
        .onBackground = QColor(0xF8FAFC),
    };
    t.textColor = QColor(0xF8FAFC);
    t.mutedTextColor = QColor(0x94A3B8);
    return t;
}

// Whatever is not Dark gets the light theme, so a mode that follows the system has to be resolved
// by the caller first.
AppTheme AppTheme::forMode(ThemeMode mode) {
    return mode == ThemeMode::Dark ? darkTheme() : lightTheme();
}

// Size and weight come from the shared table and are the same in both themes; the colour comes
// from this theme. The result is a snapshot: a widget given this font and colour directly does not
// follow a later theme change, while a label styled with setTextRole does.
TextStyle AppTheme::textStyle(TextRole role) const {
    const auto& entry = entryFor(role);
    return {interFont(entry.pixelSize, entry.weight), entry.muted ? mutedTextColor : textColor};
}

QFont AppTheme::defaultFont() const {
    return textStyle(TextRole::BodyLarge).font;
}

// Kept apart from cardBorderColor because it contrasts more with the surface: darker than the card
// border in the light theme, lighter than it in the dark one.
QColor AppTheme::outlineColor() const {
    return brightness == ThemeMode::Dark ? QColor(0x475569) : QColor(0xCBD5E1);
}

QPalette AppTheme::palette() const {
    const auto& cs = colorScheme;
    QPalette p;
    // The text colour at 38% opacity, the same strength the sheet uses for disabled controls.
    const QColor disabledText = withAlpha(textColor, 0.38);
    // setColor without a colour group sets the active, inactive and disabled groups at once. Every
    // call of this form therefore has to come before the disabled overrides at the end, or it
    // would wipe them out.
    p.setColor(QPalette::Window, scaffoldBackgroundColor);
    p.setColor(QPalette::WindowText, textColor);
    p.setColor(QPalette::Base, cs.surface);
    // Sixty percent of the way from the surface to the window background. In the dark theme red
    // goes from 30 towards 15 and ends at 21.
    p.setColor(QPalette::AlternateBase, mix(cs.surface, scaffoldBackgroundColor, 0.6));
    p.setColor(QPalette::Text, cs.onSurface);
    p.setColor(QPalette::PlaceholderText, mutedTextColor);
    p.setColor(QPalette::Button, cs.surface);
    p.setColor(QPalette::ButtonText, textColor);
    p.setColor(QPalette::BrightText, cs.error);
    // Tooltips use the inverse surface, as Material does.
    p.setColor(QPalette::ToolTipBase, cs.onSurface);
    p.setColor(QPalette::ToolTipText, cs.surface);
    p.setColor(QPalette::Highlight, primaryColor);
    p.setColor(QPalette::HighlightedText, cs.onPrimary);
    p.setColor(QPalette::Link, primaryColor);
    p.setColor(QPalette::LinkVisited, primaryColor.darker(120));
    // The light theme's surface is already white, so this changes nothing there; in the dark theme
    // it gives a shade halfway to white.
    p.setColor(QPalette::Light, mix(cs.surface, Qt::white, 0.5));
    p.setColor(QPalette::Midlight, mix(cs.surface, dividerColor, 0.5));
    p.setColor(QPalette::Mid, dividerColor);
    // Mixed towards the text colour, so it contrasts more than Mid in both themes. In the dark
    // theme that makes this role lighter than Mid, despite its name.
    p.setColor(QPalette::Dark, mix(dividerColor, textColor, 0.3));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 80));
    // Replaces the full-strength text colours set above, for the disabled group alone.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    // A selection in a disabled widget loses the primary colour and becomes a faint tint of the
    // text colour, with the dimmed text on top.
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(textColor, 0.12));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

// Builds the sheet in two passes: first the whole text is put together with "@name@" tokens in
// place of colours, then each token is replaced. The result depends on this theme's fields alone,
// so a theme change needs a newly built sheet.
QString AppTheme::styleSheet() const {
    const auto& cs = colorScheme;
    // Besides choosing the icon files, this raises two opacities in the dark theme: @selection@
    // goes from 0.12 to 0.28 and @primary24@ from 0.24 to 0.32. The number in the latter's name
    // thus holds for the light theme.
    const bool dark = brightness == ThemeMode::Dark;
    // Ends up in the icon paths: the combo box arrow becomes ":/icons/chevron-down-light.svg" in
    // the light theme. An icon used with @variant@ needs a file for both suffixes.
    const QString iconSuffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QColor outline = outlineColor();

    // Tokens of the template below; every "@name@" is replaced by its value.
    const std::pair<const char*, QString> tokens[] = {
        {"@primary@", css(primaryColor)},
        {"@onPrimary@", css(cs.onPrimary)},
        {"@primaryHover@", css(mix(primaryColor, cs.onPrimary, 0.08))},
        {"@primaryPressed@", css(mix(primaryColor, cs.onPrimary, 0.16))},
        {"@primary8@", css(withAlpha(primaryColor, 0.08))},
        {"@primary12@", css(withAlpha(primaryColor, 0.12))},
        {"@primary24@", css(withAlpha(primaryColor, dark ? 0.32 : 0.24))},
        {"@selection@", css(withAlpha(primaryColor, dark ? 0.28 : 0.12))},
        {"@surface@", css(cs.surface)},
        {"@onSurface@", css(cs.onSurface)},
        {"@onSurface4@", css(withAlpha(cs.onSurface, 0.04))},
        {"@onSurface8@", css(withAlpha(cs.onSurface, 0.08))},
        {"@onSurface12@", css(withAlpha(cs.onSurface, 0.12))},
        {"@onSurface38@", css(withAlpha(cs.onSurface, 0.38))},
        {"@scaffold@", css(scaffoldBackgroundColor)},
        {"@card@", css(cardColor)},
        {"@cardBorder@", css(cardBorderColor)},
        {"@divider@", css(dividerColor)},
        {"@outline@", css(outline)},
        {"@error@", css(cs.error)},
        {"@text@", css(textColor)},
        {"@muted@", css(mutedTextColor)},
        {"@scrollHandle@", css(withAlpha(mutedTextColor, 0.45))},
        {"@scrollHandleHover@", css(withAlpha(mutedTextColor, 0.7))},
        {"@icons@", QStringLiteral(":/icons/")},
        {"@variant@", iconSuffix},
    };

    // The text roles first, and on labels only (the only widgets that take one): a rule without
    // a type is tried on every widget a window styles, and reads the property of each. Qualified
    // by a type they rank just above where they would stand without it, so they come before
    // every other rule here: what outranked the roles still does, now by coming later, and what
    // they outranked they still do. A weight asked for comes after the roles and wins over the
    // role's.
    QString sheet;
    for (const auto& entry : typeScale) {
        // Title large gives a rule for textRole "titleLarge" with 22px, weight 700 and @text@ as
        // its colour. The colour stays a token here and is filled in by the replacement loop at
        // the end. No family is named, so a label keeps the family of the font it already has.
        sheet += QStringLiteral(
                     "QLabel[textRole=\"%1\"] { font-size: %2px; font-weight: %3; color: %4; }\n")
                     .arg(QLatin1String(entry.key), QString::number(entry.pixelSize),
                          QString::number(entry.weight),
                          entry.muted ? QStringLiteral("@muted@") : QStringLiteral("@text@"));
    }
    // The single argument fills both places marked %1. The nine steps are exactly the values
    // setTextWeight can write; a value outside them would match no rule.
    for (int weight = 100; weight <= 900; weight += 100)
        sheet += QStringLiteral("QLabel[textWeight=\"%1\"] { font-weight: %1; }\n").arg(weight);
    // With equal specificity the later rule wins, so order matters below. Focused inputs go from a
    // 1px to a 2px border and give up 1px of padding on each side (1 + 7 = 2 + 6), so their text
    // does not move; change border and padding together, including the separate right paddings.
    // Frame shapes 4 and 5 are QFrame's HLine and VLine. In kiv--StickyTableView the two dashes
    // stand for the "::" of the C++ class name. The raw string ends at the first closing
    // parenthesis followed by a quote, so the rules must not contain that pair.
    sheet += QStringLiteral(R"(
QToolTip {
    color: @surface@; background-color: @onSurface@; border: none; border-radius: 4px;
    padding: 4px 8px;
}

QFrame[card="true"] {
    background-color: @card@; border: 1px solid @cardBorder@; border-radius: 12px;
}
QFrame[frameShape="4"] { border: none; background-color: @divider@; max-height: 1px; min-height: 1px; }
QFrame[frameShape="5"] { border: none; background-color: @divider@; max-width: 1px; min-width: 1px; }

QPushButton {
    background-color: transparent; color: @primary@; border: 1px solid @outline@;
    border-radius: 18px; padding: 0px 20px; min-height: 34px; font-weight: 500;
}
QPushButton:hover { background-color: @primary8@; }
QPushButton:pressed { background-color: @primary12@; }
QPushButton:focus { border-color: @primary@; }
QPushButton:disabled { color: @onSurface38@; border-color: @onSurface12@; background-color: transparent; }
QPushButton:default, QPushButton[variant="filled"] {
    background-color: @primary@; color: @onPrimary@; border: 1px solid @primary@;
}
QPushButton:default:hover, QPushButton[variant="filled"]:hover {
    background-color: @primaryHover@; border-color: @primaryHover@;
}
QPushButton:default:pressed, QPushButton[variant="filled"]:pressed {
    background-color: @primaryPressed@; border-color: @primaryPressed@;
}
QPushButton:default:disabled, QPushButton[variant="filled"]:disabled {
    background-color: @onSurface12@; color: @onSurface38@; border-color: transparent;
}
QPushButton[variant="text"] { border-color: transparent; padding: 0px 12px; }
QPushButton[variant="text"]:hover { background-color: @primary8@; }
QPushButton[variant="text"]:pressed { background-color: @primary12@; }
QPushButton[variant="text"]:disabled { border-color: transparent; }

QToolButton {
    background-color: transparent; color: @text@; border: 2px solid transparent;
    border-radius: 8px; padding: 4px;
}
QToolButton:focus { border-color: @primary@; }
QToolButton:hover { background-color: @onSurface8@; }
QToolButton:pressed { background-color: @onSurface12@; }
QToolButton:checked { background-color: @primary12@; color: @primary@; }
QToolButton:disabled { color: @onSurface38@; }

QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox {
    background-color: @surface@; color: @onSurface@; border: 1px solid @outline@;
    border-radius: 8px; padding: 7px 11px;
    selection-background-color: @primary@; selection-color: @onPrimary@;
}
QTextEdit, QPlainTextEdit { padding: 3px 7px; }
QLineEdit:hover, QTextEdit:hover, QPlainTextEdit:hover, QAbstractSpinBox:hover, QComboBox:hover {
    border-color: @muted@;
}
QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {
    border: 2px solid @primary@; padding: 6px 10px;
}
QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid @primary@; padding: 2px 6px; }
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"],
QAbstractSpinBox[error="true"], QComboBox[error="true"] {
    border-color: @error@;
}
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QAbstractSpinBox:disabled,
QComboBox:disabled {
    color: @onSurface38@; border-color: @onSurface12@; background-color: transparent;
}
QLineEdit:read-only { background-color: @scaffold@; }
QLineEdit[ownFrame="true"], QLineEdit[ownFrame="true"]:hover, QLineEdit[ownFrame="true"]:focus,
QLineEdit[ownFrame="true"]:disabled, QLineEdit[ownFrame="true"]:read-only {
    border: none; padding: 0px; background: transparent;
}
QComboBox { padding-right: 32px; }
QComboBox:focus { padding-right: 31px; }
QComboBox::drop-down {
    subcontrol-origin: border; subcontrol-position: center right; width: 32px; border: none;
}
QComboBox::down-arrow { image: url(@icons@chevron-down-@variant@.svg); width: 18px; height: 18px; }
QComboBox::down-arrow:disabled { image: none; }
/* The pager's page size box: 36 px high, its own 18 px arrow painted 10 px from the right. */
QComboBox#pageSizeBox {
    background-color: @surface@; color: @text@; border: 1px solid @divider@;
    border-radius: 8px; padding: 0px 34px 0px 10px; min-height: 34px; max-height: 34px;
}
QComboBox#pageSizeBox:focus { border: 2px solid @primary@; padding: 0px 33px 0px 9px; }
QComboBox#pageSizeBox::drop-down {
    subcontrol-origin: border; subcontrol-position: center right; width: 28px; border: none;
}
QComboBox#pageSizeBox::down-arrow { image: none; }
QComboBox { combobox-popup: 0; }
QComboBoxPrivateContainer { background: transparent; border: none; margin: 0px; padding: 0px; }
QComboBox QAbstractItemView {
    background-color: @surface@; color: @onSurface@; border: 1px solid @cardBorder@;
    border-radius: 10px; selection-background-color: @primary12@; selection-color: @onSurface@;
    outline: 0; padding: 4px;
}
QComboBox QAbstractItemView::item { min-height: 34px; padding: 0px 10px; border-radius: 6px; }
QComboBox QAbstractItemView::item:selected { background-color: @primary12@; color: @onSurface@; }
QAbstractSpinBox { padding-right: 26px; }
QAbstractSpinBox:focus { padding-right: 25px; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {
    subcontrol-origin: border; width: 24px; border: none; background: transparent;
}
QAbstractSpinBox::up-button { subcontrol-position: top right; margin: 3px 3px 0px 0px; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; margin: 0px 3px 3px 0px; }
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover {
    background-color: @onSurface8@; border-radius: 4px;
}
QAbstractSpinBox::up-arrow { image: url(@icons@chevron-up-@variant@.svg); width: 14px; height: 14px; }
QAbstractSpinBox::down-arrow { image: url(@icons@chevron-down-@variant@.svg); width: 14px; height: 14px; }
QAbstractSpinBox::up-arrow:disabled, QAbstractSpinBox::up-arrow:off,
QAbstractSpinBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:off { image: none; }

QCheckBox, QRadioButton { spacing: 8px; color: @text@; }
QCheckBox:disabled, QRadioButton:disabled { color: @onSurface38@; }
QCheckBox::indicator, QAbstractItemView::indicator {
    width: 14px; height: 14px; border: 2px solid @muted@; border-radius: 3px;
    background-color: transparent;
}
QCheckBox::indicator:hover, QAbstractItemView::indicator:hover { border-color: @onSurface@; }
QCheckBox::indicator:checked, QAbstractItemView::indicator:checked {
    background-color: @primary@; border-color: @primary@;
    image: url(@icons@check-@variant@.svg);
}
QCheckBox::indicator:indeterminate, QAbstractItemView::indicator:indeterminate {
    background-color: @primary@; border-color: @primary@;
    image: url(@icons@dash-@variant@.svg);
}
QCheckBox::indicator:disabled, QAbstractItemView::indicator:disabled { border-color: @onSurface38@; }
QCheckBox::indicator:checked:disabled, QCheckBox::indicator:indeterminate:disabled {
    background-color: @onSurface38@; border-color: transparent;
}
QRadioButton::indicator {
    width: 14px; height: 14px; border: 2px solid @muted@; border-radius: 9px;
    background-color: transparent;
}
QRadioButton::indicator:hover { border-color: @onSurface@; }
QRadioButton::indicator:checked {
    border-color: @primary@;
    background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
        stop: 0 @primary@, stop: 0.55 @primary@, stop: 0.65 transparent, stop: 1 transparent);
}
QRadioButton::indicator:disabled { border-color: @onSurface38@; }

QTableView, QTreeView, QListView {
    background-color: @surface@; alternate-background-color: @scaffold@; color: @onSurface@;
    border: 1px solid @cardBorder@; border-radius: 12px; gridline-color: @divider@;
    selection-background-color: @selection@; selection-color: @onSurface@; outline: 0;
}
/* The sticky tables draw their own rows and frame inside a card that gives the border. */
kiv--StickyTableView { border: none; border-radius: 0px; }
QTableView::item:hover, QTreeView::item:hover, QListView::item:hover {
    background-color: @onSurface4@;
}
QTableView::item:selected, QTreeView::item:selected, QListView::item:selected {
    background-color: @selection@; color: @onSurface@;
}
QHeaderView { background-color: transparent; border: none; }
QHeaderView::section {
    background-color: transparent; color: @muted@; font-weight: 600; border: none;
    padding: 8px 12px;
}
QHeaderView::section:horizontal { border-bottom: 1px solid @divider@; }
QHeaderView::section:vertical { border-right: 1px solid @divider@; }
QTableCornerButton::section { background-color: transparent; border: none; border-bottom: 1px solid @divider@; }

QScrollArea { border: none; background-color: transparent; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; border: none; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; border: none; }
QScrollBar::handle:vertical { background-color: @scrollHandle@; border-radius: 3px; min-height: 32px; }
QScrollBar::handle:horizontal { background-color: @scrollHandle@; border-radius: 3px; min-width: 32px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background-color: @scrollHandleHover@; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QMenu {
    background-color: @surface@; color: @onSurface@; border: 1px solid @cardBorder@; padding: 4px;
}
QMenu::item { padding: 8px 24px 8px 12px; border-radius: 6px; background-color: transparent; }
QMenu::item:selected { background-color: @onSurface8@; }
QMenu::item:disabled { color: @onSurface38@; }
QMenu::separator { height: 1px; background-color: @divider@; margin: 4px 8px; }

QDialog, QMessageBox { background-color: @surface@; }

QTabWidget::pane { border: none; border-top: 1px solid @divider@; }
QTabBar::tab {
    background-color: transparent; color: @muted@; padding: 10px 16px; border: none;
    border-bottom: 2px solid transparent; font-weight: 500;
}
QTabBar::tab:selected { color: @primary@; border-bottom-color: @primary@; }
QTabBar::tab:hover:!selected { color: @text@; background-color: @onSurface4@; }

QProgressBar {
    background-color: @primary24@; border: none; border-radius: 2px; max-height: 4px;
    min-height: 4px;
}
QProgressBar::chunk { background-color: @primary@; border-radius: 2px; }

QSplitter::handle { background-color: @divider@; }
QSplitter::handle:horizontal { width: 1px; }
QSplitter::handle:vertical { height: 1px; }
)");

    // Replaces every occurrence of each token. The order of the table does not matter: the closing
    // @ is part of the name, so "@primary@" is not found inside "@primary8@", and no value
    // contains an @ that a later round could match. A token missing from the table would stay in
    // the sheet as plain text and spoil its declaration.
    for (const auto& [token, value] : tokens) {
        sheet.replace(QLatin1String(token), value);
    }
    return sheet;
}

// Reads the key from the same table that writes the selectors, so a property set from it matches a
// rule. A role without a row gives "bodyLarge".
QString textRoleKey(TextRole role) {
    return QLatin1String(entryFor(role).key);
}

namespace {

// Property selectors are matched at polish time only. A widget not polished yet takes the
// property when it is; polishing it now as well would be work done twice.
void polishAgainIfPolished(QWidget* widget) {
    // Qt sets this attribute when it polishes a widget, normally just before the first show.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    // Unpolishing first lets the style drop what it worked out from the old property values;
    // polishing then matches the selectors afresh. Setting the property alone would leave the
    // label looking as it did.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// A null label is ignored. The textWeight property is not touched, which is why a weight asked for
// earlier survives a change of role.
void setTextRole(QLabel* label, TextRole role) {
    if (!label)
        return;
    // The property has to be set before the label is polished again, since that is when the
    // selectors read it.
    label->setProperty("textRole", textRoleKey(role));
    polishAgainIfPolished(label);
}

// A weight outside 100 to 900 is ignored, not clamped, and the label keeps the weight it had.
void setTextWeight(QLabel* label, int weight) {
    if (!label || weight < 100 || weight > 900)
        return;
    // Integer division rounds down to a full hundred, because the sheet has rules for those alone:
    // 650 becomes 600, and 900 stays 900.
    label->setProperty("textWeight", QString::number(weight / 100 * 100));
    polishAgainIfPolished(label);
}

bool ensureInterFont() {
    // Comes before the first query of the font database below, and is called each time, outside
    // the part that runs once.
    waitForFontDatabaseLookAhead();
    // The search runs on the first call and its result is kept for the life of the process. A
    // failure is kept too, so a font installed later is not noticed until the next start.
    // Initialisation of a local static is thread-safe, so calls that arrive at the same time wait
    // for one search.
    static const bool available = [] {
        // The installed families as they are: hasFamily would first run the name through the
        // system's alias rules, a font match of its own, for a name no rule replaces.
        if (QFontDatabase::families().contains(interFamily, Qt::CaseInsensitive))
            return true;
        // Searched in this order, the application's own resources first. A directory that does not
        // exist lists no files and is simply passed over.
        const QStringList dirs{QStringLiteral(":/fonts"),
                               QStringLiteral("/usr/share/fonts/opentype/inter"),
                               QStringLiteral("/usr/share/fonts/truetype/inter")};
        // The dash matters: "Inter-Bold.otf" matches, while a related family's
        // "InterDisplay-Bold.otf" does not. The last two patterns take single files that hold the
        // whole family.
        const QStringList patterns{QStringLiteral("Inter-*.otf"), QStringLiteral("Inter-*.ttf"),
                                   QStringLiteral("Inter.ttf"), QStringLiteral("Inter.ttc")};
        bool loaded = false;
        for (const auto& dirPath : dirs) {
            const QDir dir(dirPath);
            // Goes through all matching files without stopping at the first success, because
            // separate weights usually come as separate files and each has to be registered.
            for (const auto& file : dir.entryList(patterns, QDir::Files)) {
                // Returns -1 when the file cannot be loaded; the check below then leaves the
                // result as it was and the loop goes on.
                const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
                // Once true it stays true, so a later file that fails does not undo an earlier
                // success. Registering a file is not enough: it must also provide a family named
                // exactly "Inter", the name interFont asks for.
                loaded =
                    loaded ||
                    (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(interFamily));
            }
            // Checked after the whole directory is done. Stopping here keeps the same faces from
            // being registered again from the next directory.
            if (loaded)
                break;
        }
        return loaded;
    }();
    return available;
}

// The sheet refers to its icons by ":/icons/" paths, so call this before widgets are drawn with
// it. Calling it again does nothing.
void initWidgetResources() {
    // The value itself means nothing: the lambda returns true so that there is a static to
    // initialise, which is what limits the registration to one run.
    static const bool registered = [] {
        registerWidgetResources();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace kiv
