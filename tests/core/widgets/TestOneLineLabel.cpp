/*
 * Holds two label classes to the behaviour of a stock QLabel. For the one-line label, a plain
 * QLabel is put through the same changes and both size hints and painted pixels must match, also
 * when a remembered size or a shared text layout could have gone stale. For the eliding label, the
 * tests check the width it asks for and when its shown text is cut or restored. The painting tests
 * expose a host window first and then grab the labels.
 */
#include "core/widgets/ElidedLabel.h"
#include "core/widgets/OneLineLabel.h"
#include "core/widgets/PlainTextLine.h"

#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace kiv;

namespace {

// A failed QCOMPARE returns from this helper alone: the test is marked as failed, but the caller
// carries on.
void compareHints(const QLabel& label, const QLabel& plain) {
    QCOMPARE(label.sizeHint(), plain.sizeHint());
    QCOMPARE(label.minimumSizeHint(), plain.minimumSizeHint());
}

const QString cardText = QStringLiteral("approved · 5/5 counted · 1 variances");

} // namespace

class TestOneLineLabel : public QObject {
    Q_OBJECT

private slots:
    // Every change a label can go through after a layout asked: the remembered size is never
    // stale, and what QLabel measures itself is measured as it does.
    void answersAsAPlainLabelAfterEveryChange_data() {
        QTest::addColumn<QString>("change");
        // "nothing" matches no branch in the test and serves as the baseline, where a second
        // question must get the same answer as the first.
        for (const char* change :
             {"nothing", "text", "no text", "font", "contents margins", "margin", "alignment",
              "minimum size", "style sheet", "indent", "rich text", "wrapping", "trailing spaces",
              "right to left", "top right"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void answersAsAPlainLabelAfterEveryChange() {
        QFETCH(QString, change);
        // A plain label beside it, put through the same: the answers to compare with.
        OneLineLabel label(cardText);
        QLabel plain(cardText);
        // QLabel guesses the format by default; fixing it to plain text keeps the reference from
        // treating any text as markup.
        plain.setTextFormat(Qt::PlainText);
        // Asking before the change matters: it gives the label a size to remember, which the
        // change below then has to invalidate.
        compareHints(label, plain);

        // The cast gives the list a single element type. It also means the setters called are
        // QLabel's own, which are not virtual, so the label must notice a change without replacing
        // them.
        for (QLabel* each : {static_cast<QLabel*>(&label), &plain}) {
            if (change == QLatin1String("text")) {
                each->setText(QStringLiteral("COUNT-2026-00001 WWW"));
            } else if (change == QLatin1String("no text")) {
                each->setText(QString());
            } else if (change == QLatin1String("font")) {
                QFont font = each->font();
                font.setPixelSize(23);
                font.setBold(true);
                each->setFont(font);
            } else if (change == QLatin1String("contents margins")) {
                // Four different sides add 14 to the width and 12 to the height, so mixing up the
                // two directions would show.
                each->setContentsMargins(3, 7, 11, 5);
            } else if (change == QLatin1String("margin")) {
                each->setMargin(9);
            } else if (change == QLatin1String("alignment")) {
                each->setAlignment(Qt::AlignRight | Qt::AlignBottom);
            } else if (change == QLatin1String("minimum size")) {
                each->setMinimumSize(40, 60);
            } else if (change == QLatin1String("style sheet")) {
                each->setStyleSheet(QStringLiteral("QLabel { font-size: 22px; padding: 6px; }"));
            } else if (change == QLatin1String("indent")) {
                each->setIndent(30);
            } else if (change == QLatin1String("rich text")) {
                each->setTextFormat(Qt::RichText);
                // The break makes two lines and the tags must not be measured as text, so a
                // one-line plain measurement would give the wrong size here.
                each->setText(QStringLiteral("<b>approved</b><br>") + cardText);
            } else if (change == QLatin1String("wrapping")) {
                each->setWordWrap(true);
            } else if (change == QLatin1String("trailing spaces")) {
                each->setText(cardText + QStringLiteral("   "));
            } else if (change == QLatin1String("right to left")) {
                each->setText(QStringLiteral("COUNT \u05E9\u05DC\u05D5\u05DD 12"));
            } else if (change == QLatin1String("top right")) {
                each->setAlignment(Qt::AlignRight | Qt::AlignTop);
            }
        }
        if (change == QLatin1String("minimum size")) {
            // QLabel keeps its last answer past a new minimum; one asked afresh does not.
            QLabel fresh(cardText);
            fresh.setTextFormat(Qt::PlainText);
            fresh.setMinimumSize(40, 60);
            compareHints(label, fresh);
            // Leaves before the last comparison, since the older reference label still holds the
            // hint it gave before the minimum changed.
            return;
        }
        compareHints(label, plain);
    }

    // A centred line's place depends on its font's unrounded height and on the box's: what a
    // label paints lands on QLabel's pixels at every size and height, not only at a few.
    void paintsAsAPlainLabelAtEverySize_data() {
        QTest::addColumn<int>("pixelSize");
        for (int size = 10; size <= 20; ++size)
            QTest::addRow("%dpx", size) << size;
    }
    void paintsAsAPlainLabelAtEverySize() {
        QFETCH(int, pixelSize);
        // Both labels live in one window, so they share style and screen scale. The host owns them
        // and deletes them when it goes out of scope.
        QWidget host;
        auto* label = new OneLineLabel(cardText, &host);
        auto* plain = new QLabel(cardText, &host);
        plain->setTextFormat(Qt::PlainText);
        for (QLabel* each : {static_cast<QLabel*>(label), plain}) {
            QFont font = each->font();
            font.setPixelSize(pixelSize);
            each->setFont(font);
        }
        host.resize(400, 100);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Heights run 14, 17, 20 up to 44. The odd step alternates even and odd heights, so the
        // space left around a centred line rounds both ways.
        for (int height = 14; height <= 44; height += 3) {
            // The two labels overlap at the host's origin, which does no harm because grab()
            // renders one widget and its children, not its siblings.
            label->resize(320, height);
            plain->resize(320, height);
            // Comparing inside QVERIFY2 allows a message that names the failing height, which the
            // row name, holding just the font size, cannot tell.
            QVERIFY2(label->grab().toImage() == plain->grab().toImage(),
                     qPrintable(QStringLiteral("in a box %1 high").arg(height)));
        }
    }

    // What a label paints from its kept layout is what QLabel paints, pixel for pixel, in every
    // placement, and again after its text or font changed since the last paint.
    void paintsAsAPlainLabel_data() {
        QTest::addColumn<QString>("setup");
        for (const char* setup : {"plain", "centred", "top", "bottom right", "too narrow",
                                  "right to left", "disabled", "sheet colour", "margins",
                                  "trailing spaces", "text after a paint", "font after a paint"})
            QTest::newRow(setup) << QString::fromLatin1(setup);
    }
    void paintsAsAPlainLabel() {
        QFETCH(QString, setup);
        QWidget host;
        // Set on the host, so both labels get colour and font size by inheritance from a parent's
        // sheet and not from their own properties.
        if (setup == QLatin1String("sheet colour"))
            host.setStyleSheet(QStringLiteral("QLabel { color: #b3261e; font-size: 15px; }"));
        auto* label = new OneLineLabel(cardText, &host);
        auto* plain = new QLabel(cardText, &host);
        plain->setTextFormat(Qt::PlainText);
        // At 90 pixels the card text is meant not to fit, so the row compares how the overflow is
        // clipped.
        const QSize size(setup == QLatin1String("too narrow") ? 90 : 320, 40);
        for (QLabel* each : {static_cast<QLabel*>(label), plain}) {
            each->resize(size);
            if (setup == QLatin1String("centred"))
                each->setAlignment(Qt::AlignCenter);
            else if (setup == QLatin1String("top"))
                each->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            else if (setup == QLatin1String("bottom right"))
                each->setAlignment(Qt::AlignRight | Qt::AlignBottom);
            else if (setup == QLatin1String("right to left"))
                each->setText(
                    QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD 12"));
            else if (setup == QLatin1String("disabled"))
                each->setEnabled(false);
            else if (setup == QLatin1String("margins")) {
                // The four sides differ and the label's own margin comes on top, so the text lands
                // correctly only if both are added on the right sides.
                each->setContentsMargins(7, 3, 5, 9);
                each->setMargin(2);
            } else if (setup == QLatin1String("trailing spaces"))
                each->setText(cardText + QStringLiteral("   "));
        }
        host.resize(400, 100);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The first grab makes the label lay out its line. The change then follows a real paint,
        // and the final comparison fails if the old layout is drawn again.
        if (setup.endsWith(QLatin1String("after a paint"))) {
            QCOMPARE(label->grab().toImage(), plain->grab().toImage());
            for (QLabel* each : {static_cast<QLabel*>(label), plain}) {
                if (setup == QLatin1String("text after a paint")) {
                    each->setText(QStringLiteral("COUNT-2026-00001"));
                } else {
                    QFont font = each->font();
                    font.setPixelSize(19);
                    font.setItalic(true);
                    each->setFont(font);
                }
            }
        }
        QCOMPARE(label->grab().toImage(), plain->grab().toImage());
    }

    // Labels of one text and font share one laid-out line, another font lays it out apart, and
    // a label keeps its line when the shared lines are dropped: each still paints as QLabel.
    void labelsShareTheirLaidOutLine() {
        QWidget host;
        auto* first = new OneLineLabel(cardText, &host);
        auto* second = new OneLineLabel(cardText, &host);
        auto* plain = new QLabel(cardText, &host);
        plain->setTextFormat(Qt::PlainText);
        for (QLabel* each : {static_cast<QLabel*>(first), static_cast<QLabel*>(second), plain})
            each->resize(320, 40);
        host.resize(400, 100);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Taken once and reused to the end: the text, font and size are the same at each later
        // comparison, so the picture must be too.
        const QImage expected = plain->grab().toImage();
        QCOMPARE(first->grab().toImage(), expected);
        QCOMPARE(second->grab().toImage(), expected);
        // Holding this pointer keeps the layout alive, so its address cannot be reused. Without
        // it, a new line could land at the same address and the inequality checks below would mean
        // nothing.
        const std::shared_ptr<const QTextLayout> line = sharedPlainLine(cardText, first->font());
        // Compares the pointers, not the contents: asking again for the same text and font must
        // return the very same object.
        QCOMPARE(sharedPlainLine(cardText, first->font()), line);
        QFont bold = first->font();
        bold.setBold(true);
        QVERIFY(sharedPlainLine(cardText, bold) != line);

        // Five thousand different texts push the shared store past its limit, so the card's line
        // is dropped from it. Raising that limit beyond this count would make the next check fail.
        for (int i = 0; i < 5000; ++i)
            sharedPlainLine(QString::number(i), first->font());
        QVERIFY(sharedPlainLine(cardText, first->font()) != line);
        // This label was given nothing new, so it paints from the line it already held, which must
        // outlive its removal from the store.
        first->update();
        QCOMPARE(first->grab().toImage(), expected);
        // Going to another text and back makes this label fetch its line again after the drop, the
        // opposite case to the first label.
        second->setText(QStringLiteral("COUNT-2026-00001"));
        second->setText(cardText);
        QCOMPARE(second->grab().toImage(), expected);
    }

    // A title asks for its whole text's advance, as the font measures it, whatever the text.
    void titleAsksForItsWholeAdvance_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("card") << cardText;
        QTest::newRow("kerned pairs") << QStringLiteral("AVA WAY To Ty 7.1 ff fi");
        QTest::newRow("trailing spaces") << cardText + QStringLiteral("   ");
        QTest::newRow("leading spaces") << QStringLiteral("   ") + cardText;
        QTest::newRow("right to left") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD 12");
        QTest::newRow("tab") << QStringLiteral("COUNT\t2026");
    }
    void titleAsksForItsWholeAdvance() {
        QFETCH(QString, text);
        // Bold changes the advances, so the width has to follow the label's current font and not
        // the one it was built with.
        for (const bool bold : {false, true}) {
            ElidedLabel label(text);
            QFont font = label.font();
            font.setPixelSize(17);
            font.setBold(bold);
            label.setFont(font);
            // The height is asked before the width and again after it, so working out one must not
            // disturb the other.
            const int height = label.sizeHint().height();
            // The fractional advance of the whole line is rounded once, then two pixels are added:
            // an advance of 100.4 asks for 102. Rounding glyph by glyph could drift from this.
            QCOMPARE(label.sizeHint().width(),
                     qRound(QFontMetricsF(font).horizontalAdvance(text)) + 2);
            QCOMPARE(height, label.sizeHint().height());
        }
    }

    // A cut title: whole where it fits, cut with an ellipsis where it does not, whole again
    // when there is room, and whole before it has been laid out at all.
    void cutsOnlyWhereTheTextDoesNotFit() {
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* label = new ElidedLabel(cardText, &host);
        column->addWidget(label);
        // Nothing has been shown or laid out yet, so a label that cut its text to its initial size
        // would fail here.
        QCOMPARE(label->text(), cardText);
        QCOMPARE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(cardText) + 2);
        QLabel plain(cardText);
        plain.setTextFormat(Qt::PlainText);
        QCOMPARE(label->sizeHint().height(), plain.sizeHint().height());

        host.resize(600, 100);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(label->text(), cardText);

        // The layout's margins leave the label less than these 60 pixels. The window can shrink
        // this far only if the label's minimum width does not hold it open at the full text.
        host.resize(60, 100);
        // The new size reaches the label through the layout and events, so the check is retried
        // until the text changes or the wait runs out.
        QTRY_VERIFY(label->text() != cardText);
        // The cut ends in the single ellipsis character U+2026, not three full stops.
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        // While the title is cut, the tooltip carries the full text.
        QCOMPARE(label->toolTip(), cardText);

        // No retry here: a new full text is fitted to the current width before the call returns.
        // "PO" fits and stays whole, and the long text set next is cut at once.
        label->setFullText(QStringLiteral("PO"));
        QCOMPARE(label->text(), QStringLiteral("PO"));
        label->setFullText(cardText);
        QVERIFY(label->text().endsWith(QChar(0x2026)));

        // The full text has to be kept apart from the shown one, or widening the window could not
        // bring back what was cut.
        host.resize(600, 100);
        QTRY_COMPARE(label->text(), cardText);
    }
};

// The macro supplies main() with the application object widgets need. The class is declared in
// this source file, so its moc output has to be included after it.
QTEST_MAIN(TestOneLineLabel)
#include "TestOneLineLabel.moc"
