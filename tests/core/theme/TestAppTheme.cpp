/*
 * Checks the light and dark themes from stored values up to painted pixels. Table-driven slots
 * compare theme fields, text styles, palette and style sheet with literal values, while later
 * slots drive a ThemeController and look at what the application, labels and grabbed windows then
 * show. Qt Test runs a slot's "_data" partner first and then the slot once per row. The tests
 * share one QApplication, so a sheet, palette or font set by one can still be there for the next,
 * and a test that depends on a starting state sets it first.
 */
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeController.h"
#include "core/widgets/CardColumn.h"
#include "core/widgets/ElidedLabel.h"
#include "core/widgets/OneLineLabel.h"
#include "core/widgets/WrappedLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace kiv;

using ColorOf = QColor (*)(const AppTheme&);
// Test tables keep their cells by metatype, so these types are declared at global scope, ahead of
// the addColumn and QFETCH calls that name them.
Q_DECLARE_METATYPE(ColorOf)
Q_DECLARE_METATYPE(kiv::TextRole)
Q_DECLARE_METATYPE(kiv::ThemeMode)

namespace {

// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// carry state. A test clears it before installing the handler.
QStringList styleWarnings;

// Keeps warnings and critical messages that mention "stylesheet" in any letter case, such as Qt's
// "Could not parse application stylesheet". Other messages are dropped rather than passed on, so
// the handler should stay installed only for a short stretch.
void collectStyleWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) &&
        message.contains(QLatin1String("stylesheet"), Qt::CaseInsensitive))
        styleWarnings << message;
}

// A window with a card and a divider, the two surfaces the shell colours from the theme.
struct SampleWindow {
    // Owns the card and the divider as its children; the two raw pointers are valid only as long
    // as this window lives.
    QWidget window;
    QFrame* card;
    QFrame* divider;

    SampleWindow() {
        auto* layout = new QVBoxLayout(&window);
        // The 20 pixel margin keeps the window's corner free of children, which is what lets
        // windowColour() read plain background at (5, 5).
        layout->setContentsMargins(20, 20, 20, 20);
        card = new QFrame(&window);
        card->setObjectName(QStringLiteral("card"));
        card->setProperty("card", true);
        // Gives the card an interior, so that its centre pixel lies well away from the border and
        // the rounded corners.
        card->setMinimumSize(200, 80);
        divider = new QFrame(&window);
        divider->setObjectName(QStringLiteral("divider"));
        divider->setFrameShape(QFrame::HLine);
        layout->addWidget(card);
        layout->addSpacing(10);
        layout->addWidget(divider);
        layout->addStretch();
        window.resize(300, 200);
    }

    // Paints the window into an image and reads the pixel under the widget's centre. The centre is
    // in logical coordinates and the image in device pixels, hence the scaling: a 260 by 80 card
    // at (20, 20) has its centre at (149, 59), which is read at (298, 118) when the ratio is 2.
    // The grab includes child widgets, so anything lying over the widget is what gets measured.
    // QColor ignores the alpha of the pixel, so the result compares equal to an opaque theme
    // colour.
    QColor pixelAt(QWidget* widget) {
        const QImage image = window.grab().toImage();
        const QPoint centre = widget->mapTo(&window, widget->rect().center());
        return QColor(image.pixel(image.devicePixelRatio() * centre));
    }
    QColor cardColour() { return pixelAt(card); }
    QColor dividerColour() { return pixelAt(divider); }
    QColor windowColour() { return QColor(window.grab().toImage().pixel(5, 5)); }
};

// Gives null if the running instance is not a QApplication; the tests pass the result on without
// checking it.
QApplication* app() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace

class TestAppTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs an accessor with its expected light and dark value. A function is used rather
    // than a member pointer so that fields nested in colorScheme fit the same column. The lambdas
    // are wrapped in ColorOf because a cell must have exactly the column's type, and a bare lambda
    // has a type of its own.
    void colours_data() {
        QTest::addColumn<ColorOf>("colourOf");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");

        // Built from six-digit RGB values or Qt's named colours, the expected colours are all
        // opaque, so a theme colour with any transparency would not match.
        const QColor white(Qt::white);
        const QColor black(Qt::black);
        QTest::newRow("primary") << ColorOf([](const AppTheme& t) { return t.primaryColor; })
                                 << QColor(0x1967D2) << QColor(0x60A5FA);
        QTest::newRow("scaffold") << ColorOf([](const AppTheme& t) {
            return t.scaffoldBackgroundColor;
        }) << QColor(0xF8FAFC) << QColor(0x0F172A);
        QTest::newRow("card") << ColorOf([](const AppTheme& t) { return t.cardColor; }) << white
                              << QColor(0x1E293B);
        QTest::newRow("card border") << ColorOf([](const AppTheme& t) { return t.cardBorderColor; })
                                     << QColor(0xE2E8F0) << QColor(0x334155);
        QTest::newRow("divider") << ColorOf([](const AppTheme& t) { return t.dividerColor; })
                                 << QColor(0xE2E8F0) << QColor(0x334155);
        QTest::newRow("scheme primary")
            << ColorOf([](const AppTheme& t) { return t.colorScheme.primary; }) << QColor(0x1967D2)
            << QColor(0x60A5FA);
        QTest::newRow("on primary")
            << ColorOf([](const AppTheme& t) { return t.colorScheme.onPrimary; }) << white << black;
        QTest::newRow("secondary")
            << ColorOf([](const AppTheme& t) { return t.colorScheme.secondary; })
            << QColor(0x1967D2) << QColor(0x60A5FA);
        // Secondary has the same values as primary in both modes, yet the colour on it is black in
        // light mode too, where the colour on primary is white. The two pairs therefore cannot
        // share one expectation.
        QTest::newRow("on secondary")
            << ColorOf([](const AppTheme& t) { return t.colorScheme.onSecondary; }) << black
            << black;
        QTest::newRow("error") << ColorOf([](const AppTheme& t) { return t.colorScheme.error; })
                               << QColor(0xB00020) << QColor(0xF28B9A);
        QTest::newRow("on error") << ColorOf([](const AppTheme& t) {
            return t.colorScheme.onError;
        }) << white << black;
        QTest::newRow("surface") << ColorOf([](const AppTheme& t) { return t.colorScheme.surface; })
                                 << white << QColor(0x1E293B);
        QTest::newRow("on surface")
            << ColorOf([](const AppTheme& t) { return t.colorScheme.onSurface; })
            << QColor(0x0F172A) << QColor(0xF8FAFC);
        QTest::newRow("background")
            << ColorOf([](const AppTheme& t) { return t.colorScheme.background; })
            << QColor(0xF8FAFC) << QColor(0x0F172A);
        QTest::newRow("on background")
            << ColorOf([](const AppTheme& t) { return t.colorScheme.onBackground; })
            << QColor(0x0F172A) << QColor(0xF8FAFC);
        QTest::newRow("text") << ColorOf([](const AppTheme& t) { return t.textColor; })
                              << QColor(0x0F172A) << QColor(0xF8FAFC);
        QTest::newRow("muted text") << ColorOf([](const AppTheme& t) { return t.mutedTextColor; })
                                    << QColor(0x475569) << QColor(0x94A3B8);
    }
    void colours() {
        QFETCH(ColorOf, colourOf);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        QCOMPARE(colourOf(AppTheme::lightTheme()), light);
        QCOMPARE(colourOf(AppTheme::darkTheme()), dark);
        // Looking a theme up by mode has to give the same colours as asking for the dark theme
        // directly.
        QCOMPARE(colourOf(AppTheme::forMode(ThemeMode::Dark)), dark);
    }

    void shapesAreTheSameInBothModes() {
        for (const auto& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
            QCOMPARE(theme.cardRadius, 12.0);
            QCOMPARE(theme.cardBorderWidth, 1.0);
            // QCOMPARE allows floating-point values a relative error, which shrinks to nothing at
            // zero, so only an exact 0.0 passes here.
            QCOMPARE(theme.cardElevation, 0.0);
            QCOMPARE(theme.dividerThickness, 1.0);
            QCOMPARE(theme.dividerSpace, 1.0);
        }
        QCOMPARE(AppTheme::lightTheme().brightness, ThemeMode::Light);
        QCOMPARE(AppTheme::darkTheme().brightness, ThemeMode::Dark);
    }

    // Sizes are in pixels and weights on the scale where 400 is normal and 700 is bold. The muted
    // column says which theme field supplies the colour instead of naming a colour, so one row
    // serves both modes.
    void textStyles_data() {
        QTest::addColumn<TextRole>("role");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("muted");

        QTest::newRow("title large") << TextRole::TitleLarge << 22 << 700 << false;
        QTest::newRow("title medium") << TextRole::TitleMedium << 16 << 600 << false;
        QTest::newRow("body large") << TextRole::BodyLarge << 14 << 400 << false;
        QTest::newRow("body medium") << TextRole::BodyMedium << 13 << 400 << true;
        QTest::newRow("title small (standard)") << TextRole::TitleSmall << 14 << 500 << false;
        QTest::newRow("label large (standard)") << TextRole::LabelLarge << 14 << 500 << false;
        QTest::newRow("body small (standard)") << TextRole::BodySmall << 12 << 400 << false;
    }
    void textStyles() {
        QFETCH(TextRole, role);
        QFETCH(int, size);
        QFETCH(int, weight);
        QFETCH(bool, muted);
        for (const auto& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
            const TextStyle style = theme.textStyle(role);
            // This is the family the font asks for, not the one the system finds, so it holds on a
            // machine without Inter. Taking value(0) gives an empty string for an empty list,
            // which fails the comparison instead of stopping the run.
            QCOMPARE(style.font.families().value(0), QStringLiteral("Inter"));
            QCOMPARE(style.font.pixelSize(), size);
            QCOMPARE(int(style.font.weight()), weight);
            QCOMPARE(style.color, muted ? theme.mutedTextColor : theme.textColor);
        }
    }

    void textRoleAppliesThroughStyleSheet() {
        ThemeController controller(app());
        // The label is polished right after this call with no event loop in between, so the dark
        // sheet has to be in force by the time setMode returns.
        controller.setMode(ThemeMode::Dark);
        QLabel label(QStringLiteral("Heading"));
        setTextRole(&label, TextRole::TitleLarge);
        // The label is never shown, and a style sheet reaches a widget's font and palette only
        // when it is polished, so that is forced here.
        label.ensurePolished();
        QCOMPARE(label.font().pixelSize(), 22);
        QCOMPARE(int(label.font().weight()), 700);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0xF8FAFC));

        // No ensurePolished follows this time: changing the role of a label that is already
        // polished must restyle it at once, here from 22 to 13 pixels and from the text colour to
        // the muted one.
        setTextRole(&label, TextRole::BodyMedium);
        QCOMPARE(label.font().pixelSize(), 13);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0x94A3B8));
    }

    // A weight a label's code asks for holds against its text role's weight from the sheet:
    // a bold title in a card stays bold, in both modes and after the role is set again.
    void weightAskedForHoldsAgainstTheRole_data() {
        // The role travels as an int and is cast back in the test. The rows go both ways from the
        // role's own weight: title small rises from 500 to 700, title large drops from 700 to 500.
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("dark");
        QTest::newRow("title small bold") << int(TextRole::TitleSmall) << 700 << false;
        QTest::newRow("title medium bold") << int(TextRole::TitleMedium) << 700 << false;
        QTest::newRow("body medium bold, dark") << int(TextRole::BodyMedium) << 700 << true;
        QTest::newRow("title large lighter") << int(TextRole::TitleLarge) << 500 << false;
        QTest::newRow("body small semibold, dark") << int(TextRole::BodySmall) << 600 << true;
    }
    void weightAskedForHoldsAgainstTheRole() {
        QFETCH(int, role);
        QFETCH(int, weight);
        QFETCH(bool, dark);
        ThemeController controller(app());
        controller.setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        const AppTheme theme = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        const TextStyle style = theme.textStyle(TextRole(role));
        QWidget window;
        // Parented to the window, the label is deleted with it. The weight is the optional last
        // argument; leaving it out, as for the plain label below, means the role decides.
        auto* label =
            styledLabel(QStringLiteral("Purchase Order Items:"), TextRole(role), &window, weight);
        window.ensurePolished();
        label->ensurePolished();
        QCOMPARE(int(label->font().weight()), weight);
        // Only the weight is overridden: size and colour still come from the role.
        QCOMPARE(label->font().pixelSize(), style.font.pixelSize());
        QCOMPARE(label->palette().color(QPalette::WindowText), style.color);

        // The role set again keeps the weight asked for; a label without one takes the role's.
        setTextRole(label, TextRole(role));
        QCOMPARE(int(label->font().weight()), weight);
        auto* plain = styledLabel(QStringLiteral("Items"), TextRole(role), &window);
        plain->ensurePolished();
        QCOMPARE(int(plain->font().weight()), int(style.font.weight()));
    }

    // Every kind of label the pages use takes its role and the weight asked for, enabled or
    // not, on a card or on the window: the roles are matched by type, and a type matches its
    // subclasses.
    void rolesReachEveryKindOfLabel_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("onCard");
        QTest::addColumn<bool>("disabled");
        // A weight of -1 stands for none asked for, in which case the test expects the role's own
        // weight.
        QTest::addColumn<int>("weight");
        // Qt Test stores a string literal as a QString, which matches the type of the "kind"
        // column.
        QTest::newRow("label") << "QLabel" << false << false << false << -1;
        QTest::newRow("label on a card, dark, bold") << "QLabel" << true << true << false << 700;
        QTest::newRow("label disabled") << "QLabel" << false << false << true << -1;
        QTest::newRow("one-line label on a card") << "OneLineLabel" << false << true << false << -1;
        QTest::newRow("one-line label disabled, dark, bold")
            << "OneLineLabel" << true << false << true << 700;
        QTest::newRow("elided label, bold") << "ElidedLabel" << false << true << false << 700;
        QTest::newRow("elided label disabled, dark") << "ElidedLabel" << true << true << true << -1;
        QTest::newRow("wrapped label, dark") << "WrappedLabel" << true << false << false << -1;
        QTest::newRow("wrapped label disabled, semibold")
            << "WrappedLabel" << false << true << true << 600;
    }
    void rolesReachEveryKindOfLabel() {
        QFETCH(QString, kind);
        QFETCH(bool, dark);
        QFETCH(bool, onCard);
        QFETCH(bool, disabled);
        QFETCH(int, weight);
        ThemeController controller(app());
        controller.setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        const AppTheme theme = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        QWidget window;
        auto* card = new QFrame(&window);
        card->setProperty("card", true);
        // The card exists in both cases but holds the labels only when onCard is set, so the same
        // code covers labels nested in a card and labels directly on the window.
        QWidget* parent = onCard ? card : &window;
        for (const TextRole role :
             {TextRole::TitleMedium, TextRole::BodyMedium, TextRole::LabelSmall}) {
            // A fresh label is made for each role, so nothing carries over from the role before;
            // its parent deletes it at the end of the row.
            QLabel* label = nullptr;
            if (kind == QLatin1String("OneLineLabel"))
                label = new OneLineLabel(QStringLiteral("PO-1001"), parent);
            else if (kind == QLatin1String("ElidedLabel"))
                label = new ElidedLabel(QStringLiteral("PO-1001"), parent);
            else if (kind == QLatin1String("WrappedLabel"))
                label = new WrappedLabel(QStringLiteral("PO-1001"), parent);
            else
                label = new QLabel(QStringLiteral("PO-1001"), parent);
            setTextRole(label, role);
            if (weight > 0)
                setTextWeight(label, weight);
            // Set before polishing, so that the label is in its final state when the sheet is
            // first applied to it.
            label->setEnabled(!disabled);
            label->ensurePolished();
            const TextStyle style = theme.textStyle(role);
            QCOMPARE(label->font().pixelSize(), style.font.pixelSize());
            QCOMPARE(int(label->font().weight()), weight > 0 ? weight : int(style.font.weight()));
            // Both colour groups are compared whatever state the label is in. A disabled label is
            // expected to keep its role's colour instead of turning grey.
            QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), style.color);
            QCOMPARE(label->palette().color(QPalette::Disabled, QPalette::WindowText), style.color);
        }
    }

    // Each rule of the sheet names the widget type it styles: a rule without one is tried on
    // every widget a window styles, reading that widget's properties, so each new widget of a
    // page (a card's button, its frame, a scroll bar) would pay for the rules of labels.
    void everyRuleOfTheSheetNamesItsWidgetType_data() { palette_data(); }
    // Reduces the sheet to its selectors and checks the last part of each, which is the widget the
    // rule styles. In "QFrame[card="true"] QLabel:disabled { ... }" that part is
    // "QLabel:disabled", which passes; one starting with "*", "#", "." or "[" fails. The split is
    // on commas and white space, so an attribute value containing either would be cut in two.
    void everyRuleOfTheSheetNamesItsWidgetType() {
        QFETCH(ThemeMode, mode);
        QString sheet = AppTheme::forMode(mode).styleSheet();
        // Comments go first, since a brace or comma inside one would upset the next two steps. The
        // match is non-greedy and spans lines, so it stops at the first end of comment.
        sheet.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"),
                                        QRegularExpression::DotMatchesEverythingOption));
        // Turning each block into a comma makes the end of a rule look like the separator within a
        // selector list, so a single split finds them all.
        sheet.replace(QRegularExpression(QStringLiteral(R"(\{[^}]*\})")), QStringLiteral(","));
        int selectors = 0;
        for (const QString& selector : sheet.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString last =
                selector.trimmed().split(QRegularExpression(QStringLiteral(R"(\s+)"))).last();
            // The white space after the last block survives SkipEmptyParts and trims down to an
            // empty string. Skipping it also protects the front() call below, which needs at least
            // one character.
            if (last.isEmpty())
                continue;
            ++selectors;
            QVERIFY2(last.front().isLetter(), qPrintable(selector.trimmed()));
        }
        // Keeps the test from passing on nothing, for instance if the sheet were empty or the
        // patterns above removed too much.
        QVERIFY(selectors > 100);
    }

    void interTypefaceIsUsedWhenInstalled() {
        if (!ensureInterFont())
            QSKIP("The Inter typeface is not installed here");
        // QFontInfo describes the font the system matched, where the QFont itself only repeats the
        // request. That makes this the check that Inter is really in use.
        const QFontInfo info(AppTheme::lightTheme().textStyle(TextRole::BodyLarge).font);
        QCOMPARE(info.family(), QStringLiteral("Inter"));
    }

    // Shared by three other tests through their own "_data" slots. QFETCH finds the column by its
    // name at run time, so renaming "mode" here means renaming it in each of them.
    void palette_data() {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("light") << ThemeMode::Light;
        QTest::newRow("dark") << ThemeMode::Dark;
    }
    void palette() {
        QFETCH(ThemeMode, mode);
        const AppTheme theme = AppTheme::forMode(mode);
        const QPalette p = theme.palette();
        QCOMPARE(p.color(QPalette::Window), theme.scaffoldBackgroundColor);
        QCOMPARE(p.color(QPalette::WindowText), theme.textColor);
        QCOMPARE(p.color(QPalette::Base), theme.colorScheme.surface);
        QCOMPARE(p.color(QPalette::Text), theme.colorScheme.onSurface);
        QCOMPARE(p.color(QPalette::Highlight), theme.primaryColor);
        QCOMPARE(p.color(QPalette::HighlightedText), theme.colorScheme.onPrimary);
        QCOMPARE(p.color(QPalette::PlaceholderText), theme.mutedTextColor);
    }

    void styleSheetIsValid_data() { palette_data(); }
    void styleSheetIsValid() {
        QFETCH(ThemeMode, mode);
        const QString sheet = AppTheme::forMode(mode).styleSheet();
        QVERIFY(!sheet.contains(QLatin1Char('@')));

        // Comes before the image lookups and the painting below, both of which need the files the
        // sheet refers to.
        initWidgetResources();
        // Captures whatever stands between the parentheses and hands it to QFile unchanged, so a
        // path in quotes would be reported as missing.
        const QRegularExpression url(QStringLiteral(R"(url\(([^)]+)\))"));
        int images = 0;
        for (const auto& match : url.globalMatch(sheet)) {
            QVERIFY2(QFile::exists(match.captured(1)), qPrintable(match.captured(1)));
            ++images;
        }
        // Without a lower bound, a sheet with no images, or a pattern that matched none, would
        // pass unnoticed.
        QVERIFY(images >= 4);

        // Qt reports an unparsable stylesheet only as a warning when widgets are polished.
        styleWarnings.clear();
        // The handler is global to the process. No checks are made until it is put back, because a
        // failing QVERIFY returns from the function at once and would leave it installed for the
        // following tests.
        const auto previous = qInstallMessageHandler(collectStyleWarnings);
        {
            QWidget window;
            // The sheet is set on the window itself, so the outcome does not depend on what the
            // application carries from earlier tests. The widgets added to the layout become the
            // window's children and inherit it.
            window.setStyleSheet(sheet);
            auto* layout = new QVBoxLayout(&window);
            auto* filled = new QPushButton(QStringLiteral("Save"));
            filled->setProperty("variant", QStringLiteral("filled"));
            layout->addWidget(filled);
            layout->addWidget(new QPushButton(QStringLiteral("Cancel")));
            layout->addWidget(new QLineEdit);
            layout->addWidget(new QSpinBox);
            auto* combo = new QComboBox;
            combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
            layout->addWidget(combo);
            layout->addWidget(new QCheckBox(QStringLiteral("Check")));
            layout->addWidget(new QRadioButton(QStringLiteral("Radio")));
            layout->addWidget(new QProgressBar);
            auto* tabs = new QTabWidget;
            tabs->addTab(new QWidget, QStringLiteral("Tab"));
            layout->addWidget(tabs);
            // The view does not own its model. This one stays alive through the painting below and
            // is destroyed before the window at the end of the block.
            QStandardItemModel model(3, 2);
            auto* table = new QTableView;
            table->setModel(&model);
            layout->addWidget(table);
            QMenu menu;
            menu.addAction(QStringLiteral("Item"));
            // A menu without a parent inherits nothing from the window, so it needs the sheet
            // directly. It is never shown either, hence the explicit polish further down.
            menu.setStyleSheet(sheet);
            window.show();
            menu.ensurePolished();
            // Grabbing forces real painting, so problems that come up only while drawing are
            // collected as well as those from polishing.
            window.grab();
            menu.grab();
        }
        qInstallMessageHandler(previous);
        QVERIFY2(styleWarnings.isEmpty(), qPrintable(styleWarnings.join(QLatin1Char('\n'))));
    }

    // A first page drawn without the style sheet shows first; the sheet follows its frame.
    void styleSheetHeldUntilTheFirstFrame() {
        // A sheet left by an earlier test would make the emptiness check below fail, so the test
        // starts from none.
        app()->setStyleSheet(QString());
        QWidget window;
        window.resize(200, 120);
        auto* label = new QLabel(QStringLiteral("Signing in"), &window);
        setTextRole(label, TextRole::TitleLarge);
        ThemeController controller(app());
        // Asked for before the first apply, so that no sheet is installed ahead of the window's
        // frame.
        controller.holdStyleSheetUntilFirstFrame(&window);
        controller.apply(ThemeMode::Light);
        // A change of mode while held installs the palette only.
        controller.apply(ThemeMode::Dark);
        QVERIFY(controller.holdsStyleSheet());
        QVERIFY(app()->styleSheet().isEmpty());
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 AppTheme::darkTheme().scaffoldBackgroundColor);
        // The face without shaping until then; shaping (kerning) everywhere after it.
        QFont unshaped = AppTheme::darkTheme().defaultFont();
        // Font comparison takes the style strategy into account, so the held font has to equal the
        // theme's default in everything but this one setting.
        unshaped.setStyleStrategy(QFont::PreferNoShaping);
        QCOMPARE(QApplication::font(), unshaped);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // An exposed window need not have painted yet, so the release is waited for with the event
        // loop running.
        QTRY_VERIFY(!controller.holdsStyleSheet());
        // What gets installed is the sheet of the latest mode, dark, and not that of the light
        // mode applied first.
        QCOMPARE(app()->styleSheet(), AppTheme::darkTheme().styleSheet());
        QCOMPARE(QApplication::font(), AppTheme::darkTheme().defaultFont());
        QCOMPARE(QApplication::font().styleStrategy() & QFont::PreferNoShaping, 0);
        QTRY_COMPARE(label->font().pixelSize(), 22);
    }

    void styleSheetHeldIsReleased_data() {
        QTest::addColumn<bool>("byCall");
        QTest::newRow("released at once") << true;
        QTest::newRow("its window gone unpainted") << false;
    }
    // Covers the two ways a hold ends without a frame. No event loop runs between the release and
    // the checks, so both must install the sheet and the full font before returning, even when the
    // trigger is the window's destruction. The window is held by a unique_ptr so that it can be
    // destroyed midway while the controller lives on.
    void styleSheetHeldIsReleased() {
        QFETCH(bool, byCall);
        app()->setStyleSheet(QString());
        auto window = std::make_unique<QWidget>();
        ThemeController controller(app());
        controller.holdStyleSheetUntilFirstFrame(window.get());
        controller.apply(ThemeMode::Light);
        QVERIFY(app()->styleSheet().isEmpty());
        if (byCall)
            controller.releaseStyleSheet();
        else
            window.reset();
        QVERIFY(!controller.holdsStyleSheet());
        QCOMPARE(app()->styleSheet(), AppTheme::lightTheme().styleSheet());
        QCOMPARE(QApplication::font(), AppTheme::lightTheme().defaultFont());
        // Nothing is held any more: a later frame or release changes nothing.
        controller.releaseStyleSheet();
        QCOMPARE(app()->styleSheet(), AppTheme::lightTheme().styleSheet());
    }

    // The mark belongs to the page and needs no controller. Asking about a null page is allowed
    // and answers false.
    void pageDrawnWithoutStyleSheetIsMarked() {
        QWidget page;
        QVERIFY(!ThemeController::isDrawnWithoutStyleSheet(&page));
        QVERIFY(!ThemeController::isDrawnWithoutStyleSheet(nullptr));
        ThemeController::markDrawnWithoutStyleSheet(&page);
        QVERIFY(ThemeController::isDrawnWithoutStyleSheet(&page));
    }

    void themeModeStartsLight() {
        // A new container has had no mode set, so the read gives the provider's initial value.
        state::ProviderContainer container;
        QCOMPARE(container.read(themeModeProvider), ThemeMode::Light);
    }

    void controllerInstallsTheme_data() { palette_data(); }
    // Checks the result twice: in the application palette and in the pixels of a shown window,
    // where a sheet rule that fails to match the card or the divider would show up.
    void controllerInstallsTheme() {
        QFETCH(ThemeMode, mode);
        const AppTheme theme = AppTheme::forMode(mode);
        ThemeController controller(app());
        controller.apply(mode);
        QCOMPARE(QApplication::palette().color(QPalette::Window), theme.scaffoldBackgroundColor);

        SampleWindow sample;
        sample.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sample.window));
        QCOMPARE(sample.cardColour(), theme.cardColor);
        QCOMPARE(sample.dividerColour(), theme.dividerColor);
        QCOMPARE(sample.windowColour(), theme.scaffoldBackgroundColor);
    }

    void modeChangeIsAnimatedToTheNewTheme() {
        // Declared before the controller that follows it, so the container is destroyed after it.
        state::ProviderContainer container;
        ThemeController controller(app());
        controller.setTransitionDuration(40);
        SampleWindow sample;
        sample.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sample.window));

        // Following takes up the container's current mode, light, straight away and without a
        // transition; only later changes are animated.
        controller.follow(container);
        QVERIFY(!controller.isTransitioning());
        QCOMPARE(sample.cardColour(), QColor(Qt::white));

        // Setting the provider is enough to start the transition. The controller reacts before
        // set() returns, since the next line checks it without running the event loop.
        themeModeProvider.set(container, ThemeMode::Dark);
        QVERIFY(controller.isTransitioning());
        QCOMPARE(
            sample.window.findChildren<QWidget*>(QStringLiteral("themeTransitionOverlay")).size(),
            1);

        QTRY_VERIFY(!controller.isTransitioning());
        // Checked as soon as the transition reports its end: by then the overlay may no longer be
        // a child of the window. The colours are read only after this, because a grab would paint
        // the overlay too.
        QVERIFY(sample.window.findChildren<QWidget*>(QStringLiteral("themeTransitionOverlay"))
                    .isEmpty());
        QCOMPARE(controller.mode(), ThemeMode::Dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x0F172A));
        QCOMPARE(sample.cardColour(), QColor(0x1E293B));
        QCOMPARE(sample.dividerColour(), QColor(0x334155));
        QCOMPARE(sample.windowColour(), QColor(0x0F172A));
    }

    // The second change arrives while the first is still under way, as no events are handled
    // between the calls. There must still be a single overlay, not one per change, and the window
    // must finish in light, the mode asked for last.
    void quickSecondChangeEndsOnTheLatestMode() {
        ThemeController controller(app());
        controller.setTransitionDuration(60);
        controller.apply(ThemeMode::Light);
        SampleWindow sample;
        sample.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sample.window));

        controller.setMode(ThemeMode::Dark);
        controller.setMode(ThemeMode::Light);
        QCOMPARE(
            sample.window.findChildren<QWidget*>(QStringLiteral("themeTransitionOverlay")).size(),
            1);
        QTRY_VERIFY(!controller.isTransitioning());
        QCOMPARE(sample.cardColour(), QColor(Qt::white));
        QCOMPARE(sample.windowColour(), QColor(0xF8FAFC));
    }

    void unchangedModeOrZeroDurationSwitchesAtOnce() {
        ThemeController controller(app());
        controller.apply(ThemeMode::Light);
        // Created after the first apply, so it counts only the signals of the calls that follow.
        QSignalSpy changed(&controller, &ThemeController::themeChanged);
        controller.setMode(ThemeMode::Light);
        QCOMPARE(changed.size(), 0);

        controller.setTransitionDuration(0);
        SampleWindow sample;
        sample.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sample.window));
        // With a duration of 0 the change is complete on return even though a window is visible:
        // one signal, no transition, and the new card colour readable without waiting.
        controller.setMode(ThemeMode::Dark);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!controller.isTransitioning());
        QCOMPARE(sample.cardColour(), QColor(0x1E293B));
    }
};

// With widgets in use this creates the QApplication that app() casts to. The moc output is
// included below it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestAppTheme)
#include "TestAppTheme.moc"
