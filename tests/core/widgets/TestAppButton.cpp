/*
 * Tests AppButton and the label drawing it shares with drawLabelLine: sizes, colours, presses,
 * width rules and painted pixels. A light theme is applied to the application once, and the
 * buttons built later take their colours from it. Measures and colours are read from static
 * functions and set against tables, while behaviour is tested on shown buttons driven by simulated
 * clicks and keys. Painting is judged by comparing whole images, either with QPainter's own output
 * or with those of a second button.
 */
#include "core/theme/ThemeController.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace kiv;

// Lets the two enums be columns of the test tables.
Q_DECLARE_METATYPE(kiv::AppButtonVariant)
Q_DECLARE_METATYPE(kiv::AppButtonSize)

namespace {

// White at a given opacity, as the dark theme's expected colours need. The tests compare through
// rgba(), at 8 bits a channel, so finer differences in the alpha do not count.
QColor white(qreal alpha) {
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}

// Handed to colorsFor as the primary colour and expected back in its results, so the colour table
// does not depend on the theme in force.
const QColor primary(0x1A73E8);

} // namespace

class TestAppButton : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, before the first test. Tests that read a live button's colours,
    // such as 0xBDBDBD for a disabled label, count on the light mode set here.
    void initTestCase() {
        m_theme = new ThemeController(qApp, this);
        m_theme->apply(ThemeMode::Light);
    }

    // A label drawn from its kept layout lands on the pixels QPainter::drawText gives it, for
    // every font size and box height (the centred line's fraction decides the baseline's pixel),
    // also cut by a narrow box, and for text drawText lays out itself.
    void labelLineDrawsAsDrawText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QRectF>("box");
        const QString save = QStringLiteral("Open reason dialog");
        // Seven font sizes by four heights give 28 rows, named like "11px in 27".
        for (const int size : {11, 12, 13, 14, 15, 16, 18})
            for (const qreal height : {27.0, 32.0, 36.0, 41.0})
                QTest::addRow("%dpx in %g", size, height)
                    << save << size << 500 << QRectF(10.5, 3, 160, height);
        QTest::newRow("regular weight") << save << 14 << 400 << QRectF(8.25, 0, 160, 36);
        // The label is wider than 40 pixels, so drawText clips it at the box's edge and the kept
        // layout has to clip at the same pixel.
        QTest::newRow("cut by a narrow box") << save << 14 << 500 << QRectF(10.5, 0, 40, 30);
        // A 16 pixel font in a box 12 high: the centred line sticks out above and below, and both
        // ends have to be cut.
        QTest::newRow("cut by a low box") << save << 16 << 500 << QRectF(4, 2, 160, 12);
        QTest::newRow("kerned pairs")
            << QStringLiteral("AVA WAY To 7.1 ff fi") << 14 << 500 << QRectF(6.75, 0, 200, 36);
        // Hebrew letters run right to left while the digits keep their own direction, so the order
        // on screen differs from the order in the string.
        QTest::newRow("right to left")
            << QStringLiteral("\u05E9\u05DC\u05D5\u05DD 12") << 14 << 500 << QRectF(4, 0, 160, 36);
        QTest::newRow("tab") << QStringLiteral("Count\t2026") << 14 << 500 << QRectF(4, 0, 160, 36);
        // With nothing to draw, both images must stay white down to the black strip.
        QTest::newRow("empty") << QString() << 14 << 500 << QRectF(4, 0, 160, 36);
    }
    void labelLineDrawsAsDrawText() {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(int, weight);
        QFETCH(QRectF, box);
        const QFont font = WidgetTheme::font(TextRole::BodyLarge, weight, pixelSize);
        // Paints the same scene by either route: kept picks drawLabelLine, otherwise drawText.
        // Font, pen and render hint are equal, so a differing pixel can come only from the label
        // drawing or from painter state it leaves behind.
        const auto drawn = [&](bool kept) {
            // Large enough for the boxes in the table: the lowest ends at 3 + 41 = 44, where the
            // black strip begins, and the widest reaches 206.75 of 220.
            QImage image(220, 48, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setFont(font);
            painter.setPen(primary);
            if (kept)
                drawLabelLine(painter, box, text);
            else
                painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            // What was clipped stays clipped for what the painter draws next.
            painter.fillRect(QRectF(0, 44, 220, 4), Qt::black);
            return image;
        };
        // Twice: the second draw comes from the kept layout.
        QCOMPARE(drawn(true), drawn(false));
        QCOMPARE(drawn(true), drawn(false));
    }

    void sizes_data() {
        QTest::addColumn<AppButtonSize>("size");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("padding");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("circle");
        QTest::newRow("small") << AppButtonSize::Small << 36 << 14 << 13 << 16;
        QTest::newRow("normal") << AppButtonSize::Normal << 44 << 18 << 14 << 18;
        QTest::newRow("large") << AppButtonSize::Large << 48 << 22 << 14 << 20;
    }
    void sizes() {
        QFETCH(AppButtonSize, size);
        QFETCH(int, height);
        QFETCH(int, padding);
        QFETCH(int, fontSize);
        QFETCH(int, circle);
        // The static table is checked first, then a real button, so a failure shows whether the
        // numbers or their use went wrong.
        const auto m = AppButton::metrics(size);
        QCOMPARE(m.height, height);
        QCOMPARE(m.horizontalPadding, padding);
        QCOMPARE(m.fontPixelSize, fontSize);
        QCOMPARE(m.progressDiameter, circle);

        AppButton button(
            QStringLiteral("Save"), [] {}, AppButtonVariant::Primary, size);
        QCOMPARE(button.sizeHint().height(), height);
        // The label plus the padding on both sides.
        QVERIFY(button.sizeHint().width() > 2 * padding);
        // A loading button makes room for the circle and its gap.
        const int plain = button.sizeHint().width();
        button.setLoading(true);
        QCOMPARE(button.sizeHint().width(), plain + circle + AppButton::iconSpacing);
    }

    // The label's width is measured once per text and size: a renamed button, or one of
    // another size, takes the width the label measures.
    void widthFollowsTheLabel_data() {
        QTest::addColumn<AppButtonSize>("size");
        QTest::addColumn<QString>("label");
        QTest::newRow("small, short") << AppButtonSize::Small << "Ship";
        // The ampersand is an ordinary character here: the expected width includes it, so the
        // button may not drop it as a shortcut mark.
        QTest::newRow("small, long") << AppButtonSize::Small << "Ship & Dispatch now";
        QTest::newRow("normal, long") << AppButtonSize::Normal << "Ship & Dispatch now";
        // An empty label leaves the fixed part of the width: 0 + 1 + 2 * 22 = 45 pixels.
        QTest::newRow("large, empty") << AppButtonSize::Large << "";
    }
    void widthFollowsTheLabel() {
        QFETCH(AppButtonSize, size);
        QFETCH(QString, label);
        const auto m = AppButton::metrics(size);
        const QFont font = WidgetTheme::font(TextRole::BodyLarge, 500, m.fontPixelSize);
        // The label's advance is rounded up to whole pixels and given one more, then the padding
        // is added on both sides.
        const int expected = int(std::ceil(QFontMetricsF(font).horizontalAdvance(label))) + 1 +
                             2 * m.horizontalPadding;
        AppButton renamed(
            QStringLiteral("Save"), [] {}, AppButtonVariant::Primary, size);
        // Asking for the hint makes the button measure "Save" before it is renamed. A width kept
        // from that label would then fail the next comparison.
        QVERIFY(renamed.sizeHint().width() > 0);
        renamed.setText(label);
        QCOMPARE(renamed.sizeHint().width(), expected);
        // The same label given at construction has to lead to the same width as one set later.
        AppButton fresh(
            label, [] {}, AppButtonVariant::Primary, size);
        QCOMPARE(fresh.sizeHint().width(), expected);
    }

    void colors_data() {
        QTest::addColumn<AppButtonVariant>("variant");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<qreal>("borderWidth");
        // An invalid colour stands for no border at all, whereas clear is a valid colour that
        // happens to be fully transparent. The test tells these apart through isValid().
        const QColor none;
        const QColor clear(Qt::transparent);
        QTest::newRow("primary") << AppButtonVariant::Primary << true << false << primary
                                 << QColor(Qt::white) << none << 0.0;
        QTest::newRow("secondary light") << AppButtonVariant::Secondary << true << false
                                         << QColor(0xF5F5F5) << QColor(0x424242) << none << 0.0;
        QTest::newRow("secondary dark") << AppButtonVariant::Secondary << true << true
                                        << white(0.16) << QColor(0xF8FAFC) << none << 0.0;
        // The outline takes the primary colour for both label and border, over a transparent fill.
        QTest::newRow("outline") << AppButtonVariant::Outline << true << false << clear << primary
                                 << primary << 1.5;
        QTest::newRow("text") << AppButtonVariant::Text << true << true << clear << primary << none
                              << 0.0;
        QTest::newRow("danger") << AppButtonVariant::Danger << true << false << QColor(0xDC2626)
                                << QColor(Qt::white) << none << 0.0;
        QTest::newRow("disabled primary light")
            << AppButtonVariant::Primary << false << false << QColor(0xEEEEEE) << QColor(0xBDBDBD)
            << none << 0.0;
        // Once disabled, the filled variants lose their own hue: danger shows faint white on dark,
        // and primary above shows the light greys.
        QTest::newRow("disabled danger dark") << AppButtonVariant::Danger << false << true
                                              << white(0.10) << white(0.30) << none << 0.0;
        QTest::newRow("disabled outline keeps its border light")
            << AppButtonVariant::Outline << false << false << clear << QColor(0xBDBDBD)
            << QColor(0xEEEEEE) << 1.5;
        // Label and border fade by different amounts, 0.30 and 0.12, while the border's width
        // stays 1.5 so the button keeps its outline.
        QTest::newRow("disabled outline keeps its border dark")
            << AppButtonVariant::Outline << false << true << clear << white(0.30) << white(0.12)
            << 1.5;
        QTest::newRow("disabled text")
            << AppButtonVariant::Text << false << false << clear << QColor(0xBDBDBD) << none << 0.0;
    }
    void colors() {
        QFETCH(AppButtonVariant, variant);
        QFETCH(bool, active);
        QFETCH(bool, dark);
        QFETCH(QColor, fill);
        QFETCH(QColor, foreground);
        QFETCH(QColor, border);
        QFETCH(qreal, borderWidth);
        // Darkness is passed in as an argument, so the dark rows need no change of the
        // application's theme.
        const auto c = AppButton::colorsFor(variant, active, dark, primary);
        QCOMPARE(c.fill.rgba(), fill.rgba());
        QCOMPARE(c.foreground.rgba(), foreground.rgba());
        // An invalid colour still returns some rgba value, so validity is compared first and the
        // value only where a border is expected.
        QCOMPARE(c.border.isValid(), border.isValid());
        if (border.isValid())
            QCOMPARE(c.border.rgba(), border.rgba());
        QCOMPARE(c.borderWidth, borderWidth);
    }

    void pressCallsTheCallbackOnce() {
        int presses = 0;
        // The callback holds presses by reference, so the counter has to be declared before the
        // button and outlive it.
        AppButton button(QStringLiteral("Save"), [&] { ++presses; });
        button.setObjectName(QStringLiteral("save"));
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
        // Space works for keyboard users.
        button.setFocus();
        QTest::keyClick(&button, Qt::Key_Space);
        // The count carries on from the mouse click: 2 means that the key added exactly one press.
        QCOMPARE(presses, 2);
    }

    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("presses");
        QTest::newRow("return") << int(Qt::Key_Return) << true << 1;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << true << 1;
        QTest::newRow("loading button ignores it") << int(Qt::Key_Return) << false << 0;
    }
    void enterPressesTheFocusedButton() {
        QFETCH(int, key);
        QFETCH(bool, active);
        QFETCH(int, presses);
        int pressed = 0;
        AppButton button(QStringLiteral("Save"), [&] { ++pressed; });
        // The active column is the opposite of loading: the row with false starts the button
        // loading and expects no press.
        button.setLoading(!active);
        button.show();
        // A widget gets keyboard focus only in an active window, so the wait has to come before
        // setFocus.
        QVERIFY(QTest::qWaitForWindowActive(&button));
        button.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&button, Qt::Key(key));
        QCOMPARE(pressed, presses);
    }

    void loadingIgnoresPressesAndShowsTheDisabledColour() {
        int presses = 0;
        AppButton button(QStringLiteral("Save"), [&] { ++presses; });
        button.setLoading(true);
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 0);
        // Loading disables the widget itself, not just its callback; isActive() has to report the
        // same.
        QVERIFY(!button.isEnabled());
        QVERIFY(!button.isActive());
        QCOMPARE(button.colors().foreground.rgba(), QColor(0xBDBDBD).rgba());

        // The click made while loading is not kept for later: after loading ends, one new click
        // gives a count of 1, not 2.
        button.setLoading(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    // A status hue replaces the primary colour while the button is active, not when disabled.
    void accentColourFillsAnActiveButton() {
        AppButton button(QStringLiteral("Pack"), [] {});
        button.setAccentColor(QColor(0x10B981));
        QCOMPARE(button.colors().fill.rgba(), QColor(0x10B981).rgba());
        // An empty callback disables the button. The accent colour is still set, yet the fill has
        // to turn to the light theme's disabled grey.
        button.setOnPressed({});
        QCOMPARE(button.colors().fill.rgba(), QColor(0xEEEEEE).rgba());
    }

    void noCallbackDisables() {
        // Built without a callback, the button starts disabled. The outline variant is used so the
        // border can be checked too, with the same values as the disabled light row of
        // colors_data.
        AppButton button(QStringLiteral("Save"), nullptr, AppButtonVariant::Outline);
        button.show();
        QVERIFY(!button.isEnabled());
        const auto c = button.colors();
        QCOMPARE(c.borderWidth, 1.5);
        QCOMPARE(c.border.rgba(), QColor(0xEEEEEE).rgba());

        int presses = 0;
        // Giving a callback to a button already on screen has to enable it without rebuilding it.
        button.setOnPressed([&] { ++presses; });
        QVERIFY(button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    void widthOptions() {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes row the parent of the three buttons, which deletes them when it goes
        // out of scope.
        auto* natural = new AppButton(QStringLiteral("OK"), [] {});
        auto* minimum = new AppButton(QStringLiteral("OK"), [] {});
        minimum->setButtonWidth(200);
        auto* full = new AppButton(QStringLiteral("OK"), [] {});
        full->setButtonWidth(AppButton::fullWidth);
        layout->addWidget(natural);
        layout->addWidget(minimum);
        layout->addWidget(full);
        row.resize(900, 60);
        row.show();
        // The widths are read after the window is exposed, since the layout has given the buttons
        // their places by then.
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(natural->width(), natural->sizeHint().width());
        QCOMPARE(minimum->width(), 200);
        // The full-width button takes what the other two leave of 900 pixels; the 40 is slack for
        // the gaps between them.
        QVERIFY(full->width() > 900 - 200 - natural->width() - 40);
        // A minimum below the label's own width does not cut the label.
        minimum->setButtonWidth(10);
        // So the set width acts as a lower bound: 200 widens the short label's button, and 10 has
        // no effect on the hint.
        QCOMPARE(minimum->sizeHint().width(), natural->sizeHint().width());
    }

    void iconAddsRoom() {
        AppButton button(QStringLiteral("Add"), [] {});
        const int plain = button.sizeHint().width();
        button.setIcon(AppIcon::named(QStringLiteral("add")));
        // An icon adds its 18 pixels and the same gap, iconSpacing, that sizes() expects beside
        // the loading circle.
        QCOMPARE(button.sizeHint().width(), plain + 18 + AppButton::iconSpacing);
    }

    void relabelledButtonMatchesAFreshOne_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("width");
        // A width of 0 means the button takes its natural size; a positive one fixes it.
        QTest::newRow("longer label") << "Save"
                                      << "Save and close" << 0;
        QTest::newRow("shorter label") << "Post receipt"
                                       << "Post" << 0;
        // The second label does not fit into 90 pixels, so the shortened text has to be worked out
        // anew after the rename.
        QTest::newRow("cut with an ellipsis") << "Post"
                                              << "Post the receipt for every line" << 90;
    }
    // A button measured and painted with one label, then given another, measures and paints
    // as a button made with the second label.
    void relabelledButtonMatchesAFreshOne() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, width);
        AppButton relabelled(before, [] {});
        AppButton fresh(after, [] {});
        // Both buttons are measured and painted once here. For relabelled this happens with the
        // old label, so whatever it keeps from painting is out of date when the text changes.
        for (AppButton* button : {&relabelled, &fresh}) {
            if (width > 0)
                button->setFixedWidth(width);
            button->resize(width > 0 ? width : button->sizeHint().width(),
                           button->sizeHint().height());
            (void)button->grab();
        }
        relabelled.setText(after);
        QCOMPARE(relabelled.sizeHint(), fresh.sizeHint());
        // Without a fixed width, relabelled still has the size of its old label. The images can
        // match only if the sizes do, so it takes over the size of fresh first.
        relabelled.resize(fresh.size());
        QCOMPARE(relabelled.grab().toImage(), fresh.grab().toImage());
    }

private:
    // Owned by the test object through Qt's parent link, so it lasts for the whole run and is not
    // deleted by hand.
    ThemeController* m_theme = nullptr;
};

// Widgets and the theme's use of qApp need a full QApplication, which this macro creates before
// the tests run.
QTEST_MAIN(TestAppButton)
#include "TestAppButton.moc"
