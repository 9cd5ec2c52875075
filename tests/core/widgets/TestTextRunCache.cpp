/*
 * Compares text drawn through the run cache with the same text drawn by QPainter, by looking at
 * the pixels both leave on a white image. Each comparison renders the two with the same font, box
 * and painter shift, then measures where the ink lies, allowing a pixel or two of difference.
 * Other checks draw the same run twice to compare a fresh layout with a kept one, and vary the
 * font and the box width to show that a kept run is not reused for the wrong one.
 */
#include "core/widgets/TextRunCache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace kiv;

namespace {

// A pixel size, unlike a point size, does not depend on the screen's resolution, so the text keeps
// its proportion to the fixed boxes.
QFont shapedTestFont(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

// Where anything was drawn on a white image.
QRect inkOf(const QImage& image) {
    // Starts as a null rectangle, and uniting with null gives the other one, so the result is the
    // tight bounds of the ink. A blank image gives an empty rectangle.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

template <typename Draw> QImage shapedTestImage(Draw draw) {
    QImage image(320, 40, QImage::Format_RGB32);
    // A new QImage has undefined content, so without the fill stray pixels would count as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    draw(painter);
    return image;
}

} // namespace

class TestTextRunCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A run lands where the painter's own text drawing puts the same line, on its first draw
    // and from its kept layout on the later ones.
    void drawsWherePainterTextWould_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boxWidth");
        QTest::addColumn<int>("align");
        // The column type is int, so the flags are stored as a number and turned back into
        // Qt::Alignment at the draw call.
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("fits, left") << "Pending approval" << 300 << left;
        QTest::newRow("fits, right") << "Approve" << 300 << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("fits, centred") << "Reject" << 300 << int(Qt::AlignCenter);
        QTest::newRow("too wide: cut with an ellipsis")
            << "Found 12 units in the returns cage after the recount of aisle four" << 120 << left;
        // Perhaps nothing can be shown in 2 pixels, which is why the test compares whether there
        // is ink before it compares edges.
        QTest::newRow("one character wider than nothing") << "W" << 2 << left;
    }
    void drawsWherePainterTextWould() {
        QFETCH(QString, text);
        QFETCH(int, boxWidth);
        QFETCH(int, align);
        const QFont font = shapedTestFont(14);
        const QRect box(10, 5, boxWidth, 30);
        // The reference image. QPainter does not cut text itself, so it is elided first. The extra
        // 0.5 keeps text that is wider by only a fraction of a pixel whole: a box of 300 cuts
        // above 300.5.
        const QImage painted = shapedTestImage([&](QPainter& p) {
            p.setFont(font);
            const QString shown =
                QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width() + 0.5);
            p.drawText(box, align, shown);
        });
        TextRunCache runs;
        const auto draw = [&](QPainter& p) {
            runs.draw(p, text, font, Qt::black, box, Qt::Alignment(align));
        };
        // Both images come from the same cache, so the second can use what the first left there.
        // These two must match exactly, while the match with the painter is only within a pixel.
        const QImage first = shapedTestImage(draw);
        const QImage kept = shapedTestImage(draw);
        QCOMPARE(kept, first);
        const QRect expected = inkOf(painted);
        const QRect actual = inkOf(kept);
        // Without ink there are no edges to compare, so agreeing on that is the whole test.
        QCOMPARE(actual.isEmpty(), expected.isEmpty());
        if (expected.isEmpty())
            return;
        QVERIFY2(std::abs(actual.left() - expected.left()) <= 1 &&
                     std::abs(actual.right() - expected.right()) <= 1 &&
                     std::abs(actual.top() - expected.top()) <= 1 &&
                     std::abs(actual.bottom() - expected.bottom()) <= 1,
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4, expected %5,%6 %7x%8")
                                .arg(actual.x())
                                .arg(actual.y())
                                .arg(actual.width())
                                .arg(actual.height())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));
    }

    // A struck-out or underlined font draws its line where the painter's own text drawing
    // does, across the text shown, also when it is cut and when the painter is translated (as
    // a table's cells are painted).
    void drawsTheFontsDecoration_data() {
        QTest::addColumn<bool>("strikeOut");
        QTest::addColumn<int>("boxWidth");
        QTest::addColumn<int>("shift");
        QTest::newRow("struck out") << true << 300 << 0;
        QTest::newRow("underlined") << false << 300 << 0;
        QTest::newRow("struck out and cut") << true << 90 << 0;
        QTest::newRow("struck out, translated painter") << true << 200 << 60;
        QTest::newRow("underlined, translated painter") << false << 200 << 60;
    }
    void drawsTheFontsDecoration() {
        QFETCH(bool, strikeOut);
        QFETCH(int, boxWidth);
        QFETCH(int, shift);
        QFont font = shapedTestFont(16);
        strikeOut ? font.setStrikeOut(true) : font.setUnderline(true);
        const QString text = QStringLiteral("Brightline archived");
        const QRect box(10, 5, boxWidth, 30);
        TextRunCache runs;
        const QImage drawn = shapedTestImage([&](QPainter& p) {
            p.translate(shift, 0);
            // No alignment flags are passed, and the reference below is drawn left and vertically
            // centred: that is the default expected of the cache.
            runs.draw(p, text, font, Qt::black, box, {});
        });
        const QImage painted = shapedTestImage([&](QPainter& p) {
            p.translate(shift, 0);
            p.setFont(font);
            const QString shown =
                QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width() + 0.5);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
        });
        // The line's row: the one the painter inked most near where the font puts the line.
        const QFontMetricsF fm(font);
        // The text is centred in the box: with a font height of 20 in the box of 30, it starts at
        // 5 + 5 = 10.
        const int top = box.top() + qRound((box.height() - fm.height()) / 2);
        // Both positions are measured from the baseline, the strike-out upwards and the underline
        // downwards, hence the minus for the first only.
        const int lineY =
            top + qRound(fm.ascent() + (strikeOut ? -fm.strikeOutPos() : fm.underlinePos()));
        // The columns come out in rising order, so the first and last entries are the ends of the
        // line.
        const auto inked = [](const QImage& image, int y) {
            QList<int> xs;
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    xs << x;
            return xs;
        };
        // Rounding can put the painted line a row off. The neighbour replaces the computed row
        // only if it has more ink, so a tie keeps the earlier choice.
        int row = lineY;
        for (int y = lineY - 1; y <= lineY + 1; ++y)
            if (inked(painted, y).size() > inked(painted, row).size())
                row = y;
        const QList<int> expected = inked(painted, row);
        // A row that crosses only letter strokes has little ink; more than 40 pixels shows that
        // the line itself was found.
        QVERIFY(expected.size() > 40);
        // Within a pixel of the painter's line, allowing for the rows next to it.
        QList<int> actual;
        // Stops at the first row with at least half the expected ink, so a row with just some
        // letter strokes is passed over while a better one may follow.
        for (int y = row - 1; y <= row + 1 && actual.size() < expected.size() / 2; ++y)
            actual = inked(drawn, y);
        QVERIFY(!actual.isEmpty());
        QVERIFY2(std::abs(actual.first() - expected.first()) <= 2 &&
                     std::abs(actual.last() - expected.last()) <= 2,
                 qPrintable(QStringLiteral("line %1..%2, the painter's %3..%4")
                                .arg(actual.first())
                                .arg(actual.last())
                                .arg(expected.first())
                                .arg(expected.last())));
        // The box is in the painter's coordinates and the ink in the image's, so the shift is
        // added. A line running past the cut text would show here.
        QVERIFY(inkOf(drawn).right() <= box.right() + shift);
    }

    // Each font keeps its own runs, and the same text cut to two widths is cut for each.
    void keptPerFontAndWidth() {
        // Uses the shared cache instead of a local one, so both fonts and both widths go through
        // the same store.
        TextRunCache& runs = sharedTextRuns();
        const QFont small = shapedTestFont(12);
        const QFont large = shapedTestFont(20);
        const QString word = QStringLiteral("Executed");
        QCOMPARE(runs.width(word, small), QFontMetricsF(small).horizontalAdvance(word));
        // Asking for the small font again after the large one would give the wrong width if runs
        // were kept by text alone.
        QVERIFY(runs.width(word, large) > runs.width(word, small));
        const QString longText = QStringLiteral("Quarantine write-off for the damaged pallet");
        const QRect narrow = inkOf(shapedTestImage([&](QPainter& p) {
            runs.draw(p, longText, small, Qt::black, QRect(0, 0, 80, 40), {});
        }));
        // The text and font are the same as for the 80 pixel box. If the width were not taken into
        // account, the shorter cut would come back and both inks would be equally wide.
        const QRect wider = inkOf(shapedTestImage([&](QPainter& p) {
            runs.draw(p, longText, small, Qt::black, QRect(0, 0, 160, 40), {});
        }));
        QVERIFY(narrow.right() < 80);
        QVERIFY(wider.right() < 160);
        QVERIFY(wider.width() > narrow.width());
    }
};

QTEST_MAIN(TestTextRunCache)
#include "TestTextRunCache.moc"
