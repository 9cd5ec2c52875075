#include "features/auth/presentation/LoginIcons.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

using namespace kiv;

namespace {

// How many pixels carry some of the icon's ink.
int inkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return inked;
}

// The most opaque pixel's colour, where the strokes are fully covered.
QColor strongestInk(const QImage& image) {
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                best = image.pixel(x, y);
    return QColor::fromRgba(best);
}

} // namespace

class TestLoginIcons : public QObject {
    Q_OBJECT

private slots:
    // An icon is drawn for the size and scale it is asked at, in its colour, not scaled from a
    // copy made for another size.
    void drawnAtTheAskedSize_data() {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QSize>("logical");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("mail at 18") << int(LoginIcon::Mail) << QSize(18, 18) << 1.0;
        QTest::newRow("lock at 16, the line edit's size")
            << int(LoginIcon::Lock) << QSize(16, 16) << 1.0;
        QTest::newRow("eye at 18, twice the pixels") << int(LoginIcon::Eye) << QSize(18, 18) << 2.0;
        QTest::newRow("close at 18, one and a half")
            << int(LoginIcon::Close) << QSize(18, 18) << 1.5;
        QTest::newRow("moon in a wide box: square") << int(LoginIcon::Moon) << QSize(30, 18) << 1.0;
    }
    void drawnAtTheAskedSize() {
        QFETCH(int, icon);
        QFETCH(QSize, logical);
        QFETCH(qreal, ratio);
        const QColor colour(0x47, 0x55, 0x69);
        const QIcon drawn = loginIcon(LoginIcon(icon), colour);
        QVERIFY(!drawn.isNull());

        const QPixmap pixmap = drawn.pixmap(logical, ratio);
        const int side = std::min(logical.width(), logical.height());
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(side, side));
        QVERIFY(pixmap.width() >= qRound(side * ratio));
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(inkedPixels(image) > 0);
        // Never the whole square: a line drawing, not a filled box.
        QVERIFY(inkedPixels(image) < image.width() * image.height());
        const QColor ink = strongestInk(image);
        QCOMPARE(ink.rgb(), colour.rgb());
    }

    // A disabled control shows its icon in the style's disabled look, as one made of pixmaps
    // would; a normal one keeps the icon's own colour.
    void disabledLookComesFromTheStyle() {
        const QIcon drawn = loginIcon(LoginIcon::Lock, QColor(0x1A73E8));
        const QImage normal = drawn.pixmap(QSize(18, 18), 1.0, QIcon::Normal).toImage();
        const QImage disabled = drawn.pixmap(QSize(18, 18), 1.0, QIcon::Disabled).toImage();
        QCOMPARE(disabled.size(), normal.size());
        QVERIFY(disabled != normal);
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        const QImage expected =
            QApplication::style()
                ->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(normal), &option)
                .toImage();
        QCOMPARE(disabled.convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }

    // Painted straight into a widget's picture, it lands centred in the rectangle it is given.
    void paintsCentredInItsRectangle() {
        const QIcon drawn = loginIcon(LoginIcon::Minimize, Qt::black);
        QImage canvas(40, 20, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        drawn.paint(&painter, QRect(0, 0, 40, 20));
        painter.end();
        // A horizontal stroke across the middle of a 20 by 20 square centred in 40 by 20.
        QVERIFY(qAlpha(canvas.pixel(20, 10)) > 0);
        QCOMPARE(qAlpha(canvas.pixel(2, 10)), 0);
        QCOMPARE(qAlpha(canvas.pixel(37, 10)), 0);
    }
};

QTEST_MAIN(TestLoginIcons)
#include "TestLoginIcons.moc"
