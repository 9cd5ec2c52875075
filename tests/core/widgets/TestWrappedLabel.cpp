/*
 * Checks WrappedLabel against QLabel: the two must agree on heights, size hints and pixels when
 * set up alike. Numeric answers are compared with a throwaway QLabel that plainLike builds from
 * the label's current properties, while pictures come from PaintedPair, which sends one change to
 * both labels and then grabs them. Qt Test runs the private slots, and a slot whose name ends in
 * _data first supplies the rows that its partner reads with QFETCH. The tests mostly ask or paint,
 * change something, then ask or paint again, so that an answer kept from before the change would
 * show up as a difference.
 */
#include "core/widgets/WrappedLabel.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace kiv;

namespace {

// A plain word-wrapped label set up like the one under test: the answers to compare with.
std::unique_ptr<QLabel> plainLike(const WrappedLabel& label) {
    // Builds a new QLabel per call, so the reference carries nothing over from earlier questions.
    // A property that a test changes on the label has to be copied here too, or the two differ for
    // that reason alone. The style sheet is not copied, which is why the "style sheet" row is
    // checked in another way.
    auto plain = std::make_unique<QLabel>(label.text());
    plain->setWordWrap(label.wordWrap());
    plain->setFont(label.font());
    plain->setContentsMargins(label.contentsMargins());
    plain->setMargin(label.margin());
    plain->setIndent(label.indent());
    plain->setAlignment(label.alignment());
    plain->setTextFormat(label.textFormat());
    plain->setMaximumWidth(label.maximumWidth());
    return plain;
}

int plainHeightFor(const WrappedLabel& label, int width) {
    // The temporary label lives until the end of this statement, long enough to answer, and is
    // then deleted.
    return plainLike(label)->heightForWidth(width);
}

// Most rows start from this one text, so anything kept per text meets many different fonts, boxes
// and margins.
const QString longText = QStringLiteral(
    "Wireless Mouse, SKU WM-2041, 12 units to pick from Zone A - 03 - R4 - A-0341 before noon");

// A wrapped label and a plain word-wrapped QLabel side by side in one window, set up alike.
struct PaintedPair {
    // The host must stay declared above the labels: members are built in order, and both labels
    // take it as their parent. It also owns them and deletes them, so the raw pointers need no
    // cleanup.
    QWidget host;
    WrappedLabel* label = new WrappedLabel(longText, &host);
    QLabel* plain = new QLabel(longText, &host);

    PaintedPair() {
        // Only the plain label is told to wrap; the other has to wrap of its own accord.
        plain->setWordWrap(true);
        // Larger than the biggest box tried below, 700 by 260, so the labels fit inside the
        // window.
        host.resize(1000, 400);
    }
    // Applies one change to both labels through QLabel pointers. Setters such as setText, setFont
    // and resize are not virtual, so QLabel's own versions run, and WrappedLabel has to notice the
    // change without a setter of its own being called.
    template <class Change> void change(Change&& each) {
        each(static_cast<QLabel*>(label));
        each(plain);
    }
    // Grabbing paints the label itself, so it does not matter that the two lie on top of each
    // other in the host. It also means that a call to this counts as a paint, which the "after a
    // paint" rows rely on.
    bool same() const { return label->grab().toImage() == plain->grab().toImage(); }
};

} // namespace

// There are no fixture members: the labels are built inside each test run, so rows share no
// widgets.
class TestWrappedLabel : public QObject {
    Q_OBJECT

private slots:
    // Every change a label can go through after a layout asked, then asked again at several
    // widths: the remembered answers are never stale.
    void answersAsAPlainLabelAfterEveryChange_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("text") << "text";
        QTest::newRow("shorter text") << "shorter text";
        QTest::newRow("font") << "font";
        QTest::newRow("strike-out font") << "strike-out font";
        QTest::newRow("contents margins") << "contents margins";
        QTest::newRow("margin") << "margin";
        QTest::newRow("indent") << "indent";
        QTest::newRow("alignment") << "alignment";
        QTest::newRow("rich text") << "rich text";
        QTest::newRow("no wrapping") << "no wrapping";
        QTest::newRow("maximum width") << "maximum width";
        QTest::newRow("style sheet") << "style sheet";
    }
    // Works in three steps: ask at each width so there is something to remember, make the one
    // change the row names, then ask at the same widths again.
    void answersAsAPlainLabelAfterEveryChange() {
        QFETCH(QString, change);
        WrappedLabel label(longText);
        // Needed because plainLike copies the wrap flag: a label that did not wrap would be
        // compared with a QLabel that does not wrap either, and would pass.
        QVERIFY(label.wordWrap());
        const QList<int> widths{80, 160, 240, 430, 900};
        QHash<int, int> before;
        for (int width : widths) {
            // The heights are kept because the "style sheet" row later compares against them
            // instead of against a plain label.
            before[width] = label.heightForWidth(width);
            QCOMPARE(before[width], plainHeightFor(label, width));
        }

        // Row names must match these strings exactly. "nothing" has no branch on purpose, and a
        // name without a branch would run just like it, leaving the label unchanged.
        if (change == QLatin1String("text")) {
            label.setText(longText + QLatin1Char(' ') + longText);
        } else if (change == QLatin1String("shorter text")) {
            label.setText(QStringLiteral("Mouse"));
        } else if (change == QLatin1String("font")) {
            QFont font = label.font();
            font.setPixelSize(24);
            label.setFont(font);
        } else if (change == QLatin1String("strike-out font")) {
            // Strike-out only adds a line through the text; the bold set along with it is what can
            // change letter widths and so the line breaks.
            QFont font = label.font();
            font.setStrikeOut(true);
            font.setBold(true);
            label.setFont(font);
        } else if (change == QLatin1String("contents margins")) {
            // Only the left side grows, which narrows the room for text: asked for width 80, the
            // label has 80 - 26 = 54 pixels left.
            label.setContentsMargins(26, 0, 0, 0);
        } else if (change == QLatin1String("margin")) {
            // A margin counts on both sides, so width 80 leaves 80 - 2 * 9 = 62 pixels for the
            // text.
            label.setMargin(9);
        } else if (change == QLatin1String("indent")) {
            label.setIndent(30);
        } else if (change == QLatin1String("alignment")) {
            label.setAlignment(Qt::AlignHCenter);
        } else if (change == QLatin1String("rich text")) {
            label.setTextFormat(Qt::RichText);
            label.setText(QStringLiteral("<b>Wireless Mouse</b><br>") + longText);
        } else if (change == QLatin1String("no wrapping")) {
            label.setWordWrap(false);
        } else if (change == QLatin1String("maximum width")) {
            // Limits the size hint rather than the widths asked about; 430 and 900 are still asked
            // although they exceed 250.
            label.setMaximumWidth(250);
        } else if (change == QLatin1String("style sheet")) {
            label.setStyleSheet(QStringLiteral("QLabel { font-size: 22px; padding: 6px; }"));
        }
        for (int width : widths) {
            const int answer = label.heightForWidth(width);
            // The second question at the same width must repeat the first answer, whether it is
            // worked out again or remembered.
            QCOMPARE(label.heightForWidth(width), answer);
            // plainLike has no style sheet to copy, so there is no exact answer here. The larger
            // font and the 6 pixels of padding above and below must at least make the label higher
            // than it was at the same width.
            if (change == QLatin1String("style sheet"))
                QVERIFY(answer > before[width]);
            else
                QCOMPARE(answer, plainHeightFor(label, width));
        }
        // The size hints are remembered for every label of the same text: a label set up
        // otherwise gets its own.
        if (change != QLatin1String("style sheet")) {
            const std::unique_ptr<QLabel> plain = plainLike(label);
            QCOMPARE(label.sizeHint(), plain->sizeHint());
            QCOMPARE(label.minimumSizeHint(), plain->minimumSizeHint());
            // Shares text and format with the changed label but keeps the other defaults. In the
            // "margin" row, for example, the first label has just given hints with a margin of 9,
            // and this one must answer for its own margin.
            WrappedLabel fresh(label.text());
            fresh.setTextFormat(label.textFormat());
            QCOMPARE(fresh.sizeHint(), plainLike(fresh)->sizeHint());
            QCOMPARE(fresh.minimumSizeHint(), plainLike(fresh)->minimumSizeHint());
        }
    }

    // Where a wrapped text's lines break, how high they stack, where they are placed in the box
    // and where the box cuts them depend on the font's unrounded line heights, the box's width
    // and height and the alignment: the label lands on QLabel's pixels in all of them.
    void paintsAsAPlainLabelAtEverySize_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("alignment");
        // Stored as int to match the int test column, and turned back into Qt::Alignment when a
        // row runs.
        const QList<std::pair<const char*, int>> alignments{
            {"top left", int(Qt::AlignLeft | Qt::AlignTop)},
            {"centred", int(Qt::AlignCenter)},
            {"bottom right", int(Qt::AlignRight | Qt::AlignBottom)},
            {"leading, vertically centred", int(Qt::AlignLeading | Qt::AlignVCenter)}};
        // Seven sizes times four alignments give 28 rows, with names such as "10px, top left".
        for (int size : {10, 11, 13, 14, 15, 17, 20})
            for (const auto& [name, alignment] : alignments)
                QTest::addRow("%dpx, %s", size, name) << size << alignment;
    }
    void paintsAsAPlainLabelAtEverySize() {
        QFETCH(int, pixelSize);
        QFETCH(int, alignment);
        PaintedPair pair;
        pair.change([&](QLabel* each) {
            QFont font = each->font();
            font.setPixelSize(pixelSize);
            each->setFont(font);
            each->setAlignment(Qt::Alignment(alignment));
        });
        // A window that is not exposed in time fails the row here, before any pictures are
        // compared.
        pair.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pair.host));
        // Wide enough for one line, a few, one word a line and not one word; high enough for
        // all of them, and so low that the box cuts them.
        for (int width : {700, 333, 160, 41})
            for (int height : {12, 31, 47, 90, 260}) {
                // The same pair goes through all 20 boxes without being rebuilt, so each new size
                // also tests a label that has already painted at another one. From 700 by 260 the
                // next box is 333 by 12, where both sides change at once.
                pair.change([&](QLabel* each) { each->resize(width, height); });
                // The first box that differs ends the row, and the message names its size.
                QVERIFY2(pair.same(),
                         qPrintable(QStringLiteral("in a box %1 wide, %2 high")
                                        .arg(QString::number(width), QString::number(height))));
            }
    }

    // Every setup a page gives its labels, those the label paints and those it leaves to
    // QLabel, and a label changed after its first paint: QLabel's pixels.
    void paintsAsAPlainLabel_data() {
        QTest::addColumn<QString>("setup");
        for (const char* setup : {"plain",
                                  "margins and indent",
                                  "disabled",
                                  "sheet colour",
                                  "sheet box",
                                  "own weight and colour",
                                  "own colour, disabled",
                                  "own padding",
                                  "own border",
                                  "own rules",
                                  "focusable",
                                  "spaces and long words",
                                  "line breaks",
                                  "mnemonic",
                                  "rich text",
                                  "right to left",
                                  "right to left layout",
                                  "underlined",
                                  "justified",
                                  "text after a paint",
                                  "font after a paint",
                                  "box after a paint"})
            QTest::newRow(setup) << QString::fromLatin1(setup);
    }
    void paintsAsAPlainLabel() {
        QFETCH(QString, setup);
        PaintedPair pair;
        // The two "sheet" rows style the host, and the labels inherit the rule. A QLabel selector
        // also matches subclasses, so it reaches the WrappedLabel as well.
        if (setup == QLatin1String("sheet colour"))
            pair.host.setStyleSheet(QStringLiteral("QLabel { color: #b3261e; font-size: 15px; }"));
        else if (setup == QLatin1String("sheet box"))
            pair.host.setStyleSheet(QStringLiteral(
                "QLabel { background: #e8f0fe; border: 2px solid #1a73e8; padding: 5px; }"));
        pair.change([&](QLabel* each) {
            each->resize(230, 120);
            if (setup == QLatin1String("margins and indent")) {
                // Four different margins make swapped sides visible. The indent counts at the
                // edges the text is aligned to, here right and bottom, so the text gets 230 - 7 -
                // 5 - 2 * 2 - 11 = 203 pixels of width.
                each->setContentsMargins(7, 3, 5, 9);
                each->setMargin(2);
                each->setIndent(11);
                each->setAlignment(Qt::AlignRight | Qt::AlignBottom);
            } else if (setup == QLatin1String("disabled")) {
                each->setEnabled(false);
            } else if (setup == QLatin1String("own weight and colour")) {
                each->setStyleSheet(QStringLiteral("color: #1a73e8; font-weight: 700;"));
            } else if (setup == QLatin1String("own colour, disabled")) {
                each->setStyleSheet(QStringLiteral("color: #1a73e8; font-size: 13px;"));
                each->setEnabled(false);
            } else if (setup == QLatin1String("focusable")) {
                each->setFocusPolicy(Qt::StrongFocus);
            } else if (setup == QLatin1String("own padding")) {
                each->setStyleSheet(QStringLiteral("padding: 6px 3px; font-weight: 700;"));
            } else if (setup == QLatin1String("own border")) {
                each->setStyleSheet(QStringLiteral("border: 3px solid #1a73e8;"));
            } else if (setup == QLatin1String("own rules")) {
                // Unlike the bare declarations above, these are full rules with a state, and
                // disabling the label makes the second colour apply.
                each->setStyleSheet(QStringLiteral(
                    "QLabel { color: #1a73e8; } QLabel:disabled { color: #b3261e; }"));
                each->setEnabled(false);
            } else if (setup == QLatin1String("spaces and long words")) {
                each->setText(QStringLiteral("  Pallet   QR-CDC-ZONE-A-0003-RACK-0004-SHELF-2 "
                                             "holds   42 units   "));
            } else if (setup == QLatin1String("line breaks")) {
                each->setText(QStringLiteral("First line\nsecond\tline\r\nthird line"));
            } else if (setup == QLatin1String("mnemonic")) {
                each->setText(QStringLiteral("Pick && pack, then &ship"));
            } else if (setup == QLatin1String("rich text")) {
                // No text format is set here, so the label has to recognise the tags itself.
                each->setText(QStringLiteral("<b>Wireless Mouse</b> from <i>Zone A</i>"));
            } else if (setup == QLatin1String("right to left")) {
                each->setText(QStringLiteral(
                    "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD 12 units to pick"));
            } else if (setup == QLatin1String("right to left layout")) {
                each->setLayoutDirection(Qt::RightToLeft);
                // A full stop has no direction of its own, so the end of the line it lands on
                // shows which direction the text was laid out in.
                each->setText(longText + QStringLiteral("."));
            } else if (setup == QLatin1String("underlined")) {
                QFont font = each->font();
                font.setUnderline(true);
                each->setFont(font);
            } else if (setup == QLatin1String("justified")) {
                each->setAlignment(Qt::AlignJustify);
            }
        });
        pair.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pair.host));
        // These rows matched no branch above and so far have only been resized. The first
        // comparison paints both labels, and the change then has to replace what that paint left
        // behind.
        if (setup.endsWith(QLatin1String("after a paint"))) {
            QVERIFY(pair.same());
            pair.change([&](QLabel* each) {
                if (setup == QLatin1String("text after a paint")) {
                    each->setText(QStringLiteral("Bin B-00042 is over capacity by 60 units"));
                } else if (setup == QLatin1String("font after a paint")) {
                    QFont font = each->font();
                    font.setPixelSize(19);
                    font.setItalic(true);
                    each->setFont(font);
                } else {
                    // Takes the "box after a paint" row: from 230 by 120 to narrower and higher,
                    // so the lines break anew.
                    each->resize(150, 200);
                }
            });
        }
        QVERIFY(pair.same());
    }

    // Labels of one text in one font and box share its layout; each label paints what it
    // shows after another painted another text in the same box.
    void labelsOfOneTextPaintAlike() {
        PaintedPair pair;
        auto* second = new WrappedLabel(longText, &pair.host);
        auto* third = new WrappedLabel(QStringLiteral("Mouse"), &pair.host);
        // The casts give the list a single element type, QLabel pointers. One common size matters,
        // since the pictures are compared whole.
        for (QLabel* each : {static_cast<QLabel*>(pair.label), static_cast<QLabel*>(second),
                             static_cast<QLabel*>(third), pair.plain})
            each->resize(200, 90);
        pair.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pair.host));
        // Taken before the plain label's text changes, so it stays the reference for the long
        // text.
        const QImage expected = pair.plain->grab().toImage();
        QCOMPARE(pair.label->grab().toImage(), expected);
        QCOMPARE(second->grab().toImage(), expected);
        // Moves a label from the short text to the long one; the lines below move another the
        // opposite way while two labels still show the long text.
        third->setText(longText);
        QCOMPARE(third->grab().toImage(), expected);
        pair.label->setText(QStringLiteral("Mouse"));
        pair.plain->setText(QStringLiteral("Mouse"));
        QVERIFY(pair.same());
    }

    // The height a layout gives a label in a fixed-width column is the plain label's.
    void laysOutAsAPlainLabel() {
        QWidget column;
        column.setFixedWidth(300);
        auto* layout = new QVBoxLayout(&column);
        auto* wrapped = new WrappedLabel(longText, &column);
        auto* plain = new QLabel(longText, &column);
        plain->setWordWrap(true);
        layout->addWidget(wrapped);
        layout->addWidget(plain);
        column.show();
        // Lays out at once instead of waiting for the event loop, so the heights can be read on
        // the next line.
        layout->activate();
        QCOMPARE(wrapped->height(), plain->height());
        wrapped->setText(longText + QLatin1Char(' ') + longText);
        plain->setText(longText + QLatin1Char(' ') + longText);
        // The doubled text needs a new height; a label that kept its old answer would now differ
        // from the plain one in the same column.
        layout->activate();
        QCOMPARE(wrapped->height(), plain->height());
    }
};

// Supplies main with the application object that widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestWrappedLabel)
#include "TestWrappedLabel.moc"
