/*
 * Checks colour contrast at three levels. The contrastRatio function is compared with known
 * values, readableOn is checked for returning a shade that reaches readableContrast, and both
 * built-in themes are then measured pair by pair. The theme rows carry functions instead of
 * colours, so one row can be evaluated against the light and the dark theme. Button rows first
 * flatten translucent colours onto the card, because a ratio only means something between the
 * colours that end up on screen.
 */
#include "core/theme/AppTheme.h"
#include "core/theme/Contrast.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/WidgetTheme.h"

#include <QTest>

#include <functional>

using namespace kiv;

using ThemePair = std::function<std::pair<QColor, QColor>(const AppTheme&)>;
// Registers the function type with the meta-type system, which addColumn and QFETCH need in order
// to carry a callable in a data row.
Q_DECLARE_METATYPE(ThemePair)

class TestContrast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The scale runs from 1 for equal colours to 21 for black and white: (1 + 0.05) / (0 + 0.05) =
    // 21. The swapped row pins that the order of the arguments does not matter.
    void ratio_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("equal") << QColor(0x336699) << QColor(0x336699) << 1.0;
        QTest::newRow("grey 777 on white") << QColor(0x777777) << QColor(Qt::white) << 4.48;
    }
    void ratio() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, hence the tolerance: grey 777 has a
        // luminance near 0.1845, and 1.05 / 0.2345 is about 4.478, not exactly 4.48.
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(a, b))));
    }

    void readableShadeKeepsWhatReads_data() {
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("background");
        QTest::newRow("green on white") << StatusPalette::green() << QColor(Qt::white);
        QTest::newRow("amber on a light tint") << StatusPalette::amber() << QColor(0xFEF5E6);
        QTest::newRow("slate on the dark card") << StatusPalette::slate() << QColor(0x1E293B);
        QTest::newRow("already readable") << QColor(0x0F172A) << QColor(Qt::white);
    }
    void readableShadeKeepsWhatReads() {
        QFETCH(QColor, ink);
        QFETCH(QColor, background);
        const QColor shade = readableOn(ink, background);
        QVERIFY2(contrastRatio(shade, background) >= readableContrast, qPrintable(shade.name()));
        // Ink that already reaches the threshold has to come back unchanged. For other ink only
        // the resulting ratio is fixed, not the shade that gets there.
        if (contrastRatio(ink, background) >= readableContrast)
            QCOMPARE(shade, ink);
    }

    // Every text colour of the theme against every background it is drawn on, in both modes.
    void themeTextReads_data() {
        QTest::addColumn<ThemePair>("pair");
        const auto add = [](const char* name, ThemePair pair) { QTest::newRow(name) << pair; };
        add("text on page", [](const AppTheme& t) {
            return std::pair{t.textColor, t.scaffoldBackgroundColor};
        });
        add("text on card", [](const AppTheme& t) { return std::pair{t.textColor, t.cardColor}; });
        add("muted on page", [](const AppTheme& t) {
            return std::pair{t.mutedTextColor, t.scaffoldBackgroundColor};
        });
        add("muted on card", [](const AppTheme& t) {
            return std::pair{t.mutedTextColor, t.cardColor};
        });
        add("primary on page", [](const AppTheme& t) {
            return std::pair{t.primaryColor, t.scaffoldBackgroundColor};
        });
        add("primary on card", [](const AppTheme& t) {
            return std::pair{t.primaryColor, t.cardColor};
        });
        add("on primary", [](const AppTheme& t) {
            return std::pair{t.colorScheme.onPrimary, t.colorScheme.primary};
        });
        add("error on page", [](const AppTheme& t) {
            return std::pair{t.colorScheme.error, t.scaffoldBackgroundColor};
        });
        add("error on card", [](const AppTheme& t) {
            return std::pair{t.colorScheme.error, t.cardColor};
        });
        add("on error container", [](const AppTheme& t) {
            return std::pair{t.colorScheme.onErrorContainer, t.colorScheme.errorContainer};
        });
        add("tooltip", [](const AppTheme& t) {
            const QPalette p = t.palette();
            return std::pair{p.color(QPalette::ToolTipText), p.color(QPalette::ToolTipBase)};
        });
        add("selected row", [](const AppTheme& t) {
            const QPalette p = t.palette();
            return std::pair{p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)};
        });
        // Builds the pair function for one button variant. The variant is captured by value
        // because the returned lambda is stored in the data row and runs after this function has
        // ended.
        const auto button = [](AppButtonVariant variant) {
            return [variant](const AppTheme& t) {
                const bool dark = t.brightness == ThemeMode::Dark;
                const AppButtonColors c = AppButton::colorsFor(variant, true, dark, t.primaryColor);
                // A fully transparent fill means that the card itself is the background; any other
                // fill is blended over the card first.
                const QColor fill =
                    c.fill.alpha() == 0 ? t.cardColor : WidgetTheme::over(c.fill, t.cardColor);
                // The foreground may be translucent too, so it is blended over the finished fill.
                // The order matters: the fill has to be opaque before the text is laid on it.
                return std::pair{WidgetTheme::over(c.foreground, fill), fill};
            };
        };
        add("primary button", button(AppButtonVariant::Primary));
        add("secondary button", button(AppButtonVariant::Secondary));
        add("outline button", button(AppButtonVariant::Outline));
        add("text button", button(AppButtonVariant::Text));
        add("danger button", button(AppButtonVariant::Danger));
    }
    void themeTextReads() {
        QFETCH(ThemePair, pair);
        // Light is measured before dark, and a failed check leaves the function, so a pair that
        // fails in the light theme is not measured in the dark one. The message names the theme
        // for that reason.
        for (const AppTheme& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
            const auto [ink, background] = pair(theme);
            const double ratio = contrastRatio(ink, background);
            QVERIFY2(
                ratio >= readableContrast,
                qPrintable(QStringLiteral("%1 on %2 in the %3 theme: %4")
                               .arg(ink.name(), background.name(),
                                    theme.brightness == ThemeMode::Dark ? QStringLiteral("dark")
                                                                        : QStringLiteral("light"),
                                    QString::number(ratio, 'f', 2))));
        }
    }
};

QTEST_MAIN(TestContrast)
#include "TestContrast.moc"
