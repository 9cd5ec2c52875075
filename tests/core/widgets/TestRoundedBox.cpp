#include "core/widgets/RoundedBox.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

using namespace kiv;

namespace {

// The box as it is meant to look: its rounded rectangle filled and outlined with antialiasing
// on a picture of its own, put on the background whole.
QImage expectedBox(const QImage& background, const QRect& box, qreal radius, const QColor& fill,
                   const QColor& border, qreal ratio) {
    QImage picture(box.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal inset = border.isValid() ? 0.5 : 0;
        const QRectF shape =
            QRectF(QPointF(0, 0), QSizeF(box.size())).adjusted(inset, inset, -inset, -inset);
        const qreal r =
            qMax<qreal>(0, qMin(radius - inset, qMin(shape.width(), shape.height()) / 2));
        QPainterPath path;
        path.addRoundedRect(shape, r, r);
        p.fillPath(path, fill);
        if (border.isValid()) {
            p.setPen(QPen(border, 1));
            p.drawPath(path);
        }
    }
    QImage out = background;
    QPainter p(&out);
    p.drawImage(box.topLeft(), picture);
    return out;
}

} // namespace

class TestRoundedBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A card's box, painted over and over from one picture of it (its inside filled rather than
    // copied where it is opaque), looks pixel for pixel as its picture put down whole: at any
    // size, radius and place, with and without a border, light and dark, at one and two device
    // pixels a pixel, and when see-through.
    void looksAsItsPictureWhole_data() {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<qreal>("ratio");
        const QColor white(Qt::white);
        const QColor dark(0x1E, 0x29, 0x3B);
        const QColor line(0xE2, 0xE8, 0xF0);
        QTest::newRow("card") << QRect(24, 16, 700, 74) << 12.0 << white << line << 1.0;
        QTest::newRow("dark card")
            << QRect(5, 3, 400, 120) << 12.0 << dark << QColor(0x33, 0x41, 0x55) << 1.0;
        QTest::newRow("no border") << QRect(10, 10, 300, 90) << 8.0 << white << QColor() << 1.0;
        QTest::newRow("square corners") << QRect(0, 0, 300, 90) << 0.0 << white << line << 1.0;
        QTest::newRow("two pixels a pixel") << QRect(7, 9, 320, 80) << 12.0 << white << line << 2.0;
        QTest::newRow("a pixel and a half") << QRect(7, 9, 320, 80) << 12.0 << white << line << 1.5;
        QTest::newRow("see-through")
            << QRect(4, 4, 300, 90) << 12.0 << QColor(0, 0, 255, 40) << line << 1.0;
        QTest::newRow("chip") << QRect(3, 3, 60, 22) << 4.0 << white << QColor() << 1.0;
        // Narrower and shorter than its corners: no inside to fill.
        QTest::newRow("hairline pill")
            << QRect(30, 10, 1, 140) << 9999.0 << white << QColor() << 1.0;
        QTest::newRow("bordered hairline pill")
            << QRect(30, 10, 3, 140) << 9999.0 << white << line << 1.0;
    }
    void looksAsItsPictureWhole() {
        QFETCH(QRect, box);
        QFETCH(qreal, radius);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QFETCH(qreal, ratio);
        QImage background(QSize(760, 160) * ratio, QImage::Format_ARGB32_Premultiplied);
        background.setDevicePixelRatio(ratio);
        background.fill(QColor(0xF8, 0xFA, 0xFC));
        {
            QPainter p(&background);
            p.fillRect(QRect(0, 0, 40, 160), QColor(0xC0, 0x30, 0x30));
        }
        const QImage expected = expectedBox(background, box, radius, fill, border, ratio);
        // Twice: made the first time, from the cache the second.
        for (int pass = 0; pass < 2; ++pass) {
            QImage painted = background;
            {
                QPainter p(&painted);
                RoundedBox::paint(p, QRectF(box), radius, fill, border);
            }
            QCOMPARE(painted, expected);
        }
    }
};

QTEST_MAIN(TestRoundedBox)
#include "TestRoundedBox.moc"
