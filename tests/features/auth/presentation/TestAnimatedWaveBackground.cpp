#include "core/utils/VectorState.h"
#include "features/auth/presentation/AnimatedWaveBackground.h"
#include "features/auth/presentation/LoginCard.h"
#include "features/auth/presentation/WavePainter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <cmath>
#include <optional>

using namespace kiv;

namespace {

// Gradients may round a channel by one.
bool near(const QColor& actual, const QColor& expected) {
    return std::abs(actual.red() - expected.red()) <= 1 &&
           std::abs(actual.green() - expected.green()) <= 1 &&
           std::abs(actual.blue() - expected.blue()) <= 1;
}

// The first pixel where two pictures differ by more than rounding (a gradient clipped to a
// smaller area may land one off).
std::optional<QPoint> firstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return QPoint(-1, -1);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!near(a.pixelColor(x, y), b.pixelColor(x, y)))
                return QPoint(x, y);
    return std::nullopt;
}

// Where two pictures differ by more than rounding, for a failure's message.
QByteArray whereTheyDiffer(const QImage& a, const QImage& b) {
    const std::optional<QPoint> at = firstDifference(a, b);
    return at ? QStringLiteral("differs at %1, %2")
                    .arg(QString::number(at->x()), QString::number(at->y()))
                    .toLatin1()
              : QByteArrayLiteral("differs by rounding");
}

// A 400 by 400 window on the background, with a widget across it whose rows from clipHeight
// on clip away what is put in it.
struct BackdropWindow {
    explicit BackdropWindow(int clipHeight)
        : background(new AnimatedWaveBackground(&window))
        , clip(new QWidget(&window)) {
        window.resize(400, 400);
        background->setGeometry(0, 0, 400, 400);
        clip->setGeometry(0, 0, 400, clipHeight);
    }
    QWidget window;
    AnimatedWaveBackground* background;
    QWidget* clip;
};

// The largest difference of one colour channel between two pictures of one size.
int worstChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            worst = std::max({worst, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                              std::abs(p.blue() - q.blue())});
        }
    return worst;
}

// The band's rows as it paints them all.
QImage paintedBand(WaveBand& band, int width, int top, int rows) {
    QImage image(width, rows, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.translate(0, -top);
    band.paint(painter, QRegion(0, top, width, rows));
    return image;
}

// A backdrop to paint the card over: a blend shows the colours it met.
QImage cardBackdrop(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x8B5CF6));
    gradient.setColorAt(1, QColor(0xF1F5F9));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// The card's faces: its tint alone, and a small picture stretched over it as its blur is.
QBrush cardFace(const QString& kind, const QSize& size) {
    if (kind == QLatin1String("tint"))
        return QColor(255, 255, 255, 205);
    QImage small(46, 56, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            small.setPixel(x, y, qRgb(40 + 4 * x, 250 - 3 * y, 120 + (x * y) % 90));
    const qreal sx = qreal(size.width()) / (small.width() - 2);
    const qreal sy = qreal(size.height()) / (small.height() - 2);
    QBrush stretched(small);
    stretched.setTransform(QTransform::fromTranslate(-sx, -sy).scale(sx, sy));
    return stretched;
}

// The ids of this process's thread-pool threads (Qt names them so), none where the system does
// not list a process's threads.
QSet<QString> poolThreadsRunning() {
    QSet<QString> pooled;
    const QString tasks = QStringLiteral("/proc/self/task/");
    for (const QString& id : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks + id + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)")
            pooled.insert(id);
    }
    return pooled;
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestAnimatedWaveBackground : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void waveLines_data() {
        QTest::addColumn<int>("shape");
        QTest::addColumn<qreal>("t");
        QTest::addColumn<int>("x");
        QTest::addColumn<qreal>("y"); // on a 200 by 100 canvas
        QTest::newRow("first, start") << 0 << 0.0 << 0 << 38.0;
        QTest::newRow("first, quarter width") << 0 << 0.0 << 50 << 42.5;
        QTest::newRow("first, quarter cycle") << 0 << 0.25 << 0 << 42.5;
        QTest::newRow("second, start") << 1 << 0.0 << 0 << 40.5;
        QTest::newRow("second, quarter cycle") << 1 << 0.25 << 0 << 35.0;
        QTest::newRow("second, half width") << 1 << 0.0 << 100 << 35.0 - 5.5 * std::sqrt(0.5);
        QTest::newRow("third, start") << 2 << 0.0 << 0 << 28.0;
        QTest::newRow("third, quarter cycle") << 2 << 0.25 << 0 << 36.0;
        QTest::newRow("third, half width") << 2 << 0.0 << 100 << 36.0;
        QTest::newRow("third, right edge") << 2 << 0.0 << 200 << 28.0;
    }
    void waveLines() {
        QFETCH(int, shape);
        QFETCH(qreal, t);
        QFETCH(int, x);
        QFETCH(qreal, y);
        const QPainterPath path = WavePainter::wavePath(shape, t, QSizeF(200, 100));
        // Top left, one point per pixel column, top right.
        QCOMPARE(path.elementCount(), 1 + 201 + 1 + 1);
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(0, 0));
        QCOMPARE(QPointF(path.elementAt(202)), QPointF(200, 0));
        const QPointF point = path.elementAt(1 + x);
        QCOMPARE(point.x(), qreal(x));
        QVERIFY2(std::abs(point.y() - y) < 1e-9, qPrintable(QString::number(point.y())));
    }

    // Only the band between these bounds is repainted on a tick; a line outside it would leave
    // stale pixels behind.
    void reachBoundsEveryWaveLine() {
        const QSizeF size(360, 1000);
        qreal highest = size.height();
        qreal lowest = 0;
        for (int shape = 0; shape < 3; ++shape) {
            for (int step = 0; step <= 40; ++step) {
                const QPainterPath path = WavePainter::wavePath(shape, step / 40.0, size);
                for (int i = 1; i < path.elementCount() - 2; ++i) {
                    highest = std::min(highest, path.elementAt(i).y);
                    lowest = std::max(lowest, path.elementAt(i).y);
                }
            }
        }
        QVERIFY(highest >= WavePainter::highestReach * size.height() - 1e-9);
        QVERIFY(lowest <= WavePainter::lowestReach * size.height() + 1e-9);
        // And the bounds are tight: the band is no larger than it must be.
        QVERIFY(highest - WavePainter::highestReach * size.height() < 1);
        QVERIFY(WavePainter::lowestReach * size.height() - lowest < 1);
    }

    void paintsFillAndWaves_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("frontWaveLeft");
        QTest::newRow("light") << false << QColor(0xF1F5F9) << QColor(0x8B5CF6);
        QTest::newRow("dark") << true << QColor(0x0F172A) << QColor(0x6D28D9);
    }
    void paintsFillAndWaves() {
        QFETCH(bool, dark);
        QFETCH(QColor, fill);
        QFETCH(QColor, frontWaveLeft);
        AnimatedWaveBackground background;
        background.setDark(dark);
        background.resize(400, 400);
        const QImage image = background.grab().toImage();
        QCOMPARE(image.pixelColor(200, 399).rgb(), fill.rgb());
        // Above every wave line the opaque front wave hides the others.
        QVERIFY(near(image.pixelColor(0, 20), frontWaveLeft));
        // Between the front wave (28 % at t = 0) and the first (38 %) only translucent waves.
        const QColor between = image.pixelColor(0, 132);
        QVERIFY(!near(between, frontWaveLeft));
        QVERIFY(!near(between, fill));

        // Above, in and below the band, each painted its own way: the picture of the paths.
        QImage paths(image.size(), QImage::Format_RGB32);
        paths.fill(fill);
        QPainter painter(&paths);
        WavePainter{background.value(), dark}.paint(painter, background.size());
        painter.end();
        const int worst = worstChannelDifference(image, paths);
        QVERIFY2(worst <= 6, qPrintable(QString::number(worst)));
    }

    // What a cover paints over whole is left to it: in the band, above it and below it. Its
    // rounded corners, its outermost pixels, what its parent clips away and all around it are
    // still painted.
    void leavesWhatItsCoverPaintsToIt_data() {
        QTest::addColumn<int>("clipHeight"); // of the cover's parent
        QTest::newRow("cover whole") << 400;
        QTest::newRow("cover clipped by its parent") << 150;
    }
    void leavesWhatItsCoverPaintsToIt() {
        QFETCH(int, clipHeight);
        BackdropWindow w(clipHeight);
        // From above the band (rows 110 to 172) to below it; paints nothing itself.
        auto* cover = new QWidget(w.clip);
        cover->setGeometry(100, 60, 200, 240);
        w.background->setCover(cover, 24);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        const QColor unpainted(Qt::magenta);
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(unpainted);
        w.window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const auto painted = [&](int x, int y) { return image.pixelColor(x, y) != unpainted; };
        for (const int y : {100, 140, 200}) { // above, in and below the band
            QCOMPARE(painted(200, y), y >= clipHeight - 1);
            QVERIFY(painted(99, y));
            QVERIFY(painted(100, y)); // its outermost column
            QVERIFY(painted(300, y));
        }
        QVERIFY(painted(102, 62)); // a rounded corner
        QVERIFY(painted(200, 59));
        QVERIFY(painted(200, 300));
    }

    // The card paints all it covers: with it, the sign-in picture is the one the background
    // painted in full beneath it would give, in both themes and where its parent clips it.
    void sameLookWithTheCardOverIt_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("clipHeight"); // of the card's parent
        QTest::newRow("light") << false << 400;
        QTest::newRow("dark") << true << 400;
        QTest::newRow("light, card clipped by its parent") << false << 150;
    }
    void sameLookWithTheCardOverIt() {
        QFETCH(bool, dark);
        QFETCH(int, clipHeight);
        BackdropWindow w(clipHeight);
        w.background->setDark(dark);
        auto* card = new LoginCard(w.background, w.clip);
        card->setDark(dark);
        card->setGeometry(100, 60, 200, 240);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        const QImage withCover = w.window.grab().toImage();
        w.background->setCover(nullptr, 0);
        const QImage inFull = w.window.grab().toImage();
        QVERIFY2(withCover == inFull, whereTheyDiffer(withCover, inFull).constData());
    }

    // The card paints its face and edge a band of rows at a time: the picture is the one its
    // rounded shape filled and stroked once gives, for the sign-in card, smaller cards, one
    // shorter than its two corners, and both faces; a repaint of some rows leaves the others.
    void paintsItsShapeAsOneFillWould_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("face");
        QTest::addColumn<qreal>("scale"); // pixels a unit
        QTest::newRow("sign-in card, blur") << QSize(440, 539) << QStringLiteral("blur") << 1.0;
        QTest::newRow("sign-in card, tint") << QSize(440, 539) << QStringLiteral("tint") << 1.0;
        QTest::newRow("small card") << QSize(200, 240) << QStringLiteral("blur") << 1.0;
        QTest::newRow("shorter than its corners")
            << QSize(300, 40) << QStringLiteral("blur") << 1.0;
        QTest::newRow("just past its corners") << QSize(120, 57) << QStringLiteral("tint") << 1.0;
        QTest::newRow("two pixels a unit") << QSize(200, 240) << QStringLiteral("tint") << 2.0;
        QTest::newRow("one and a half a unit") << QSize(200, 240) << QStringLiteral("tint") << 1.5;
    }
    void paintsItsShapeAsOneFillWould() {
        QFETCH(QSize, size);
        QFETCH(QString, face);
        QFETCH(qreal, scale);
        const QBrush brush = cardFace(face, size);
        const QPen edge(QColor(255, 255, 255, 235), 1);
        const QSize pixels = (QSizeF(size) * scale).toSize();
        // The card painted over the backdrop, within the rows exposed, or in one fill.
        const auto painted = [&](std::optional<QRect> exposed) {
            QImage image = cardBackdrop(pixels);
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.scale(scale, scale);
            if (exposed) {
                LoginCard::paintFace(painter, size, brush, edge, *exposed);
                return image;
            }
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPoint(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5),
                                 LoginCard::radius, LoginCard::radius);
            painter.setPen(Qt::NoPen);
            painter.setBrush(brush);
            painter.drawPath(shape);
            painter.setPen(edge);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(shape);
            return image;
        };
        const QImage once = painted(std::nullopt);
        // Qt's own fill of one shape may round a channel by one where it splits a row; a seam
        // between two bands would show more.
        const QImage banded = painted(QRect(QPoint(0, 0), size));
        QVERIFY2(!firstDifference(banded, once), whereTheyDiffer(banded, once).constData());

        // Some rows in the middle: the bands they touch are painted, at whole pixels the rest
        // left as it was.
        const QRect rows(0, size.height() / 2, size.width(), 1);
        const QImage part = painted(rows);
        const QRect rowPixels(0, int(rows.top() * scale), pixels.width(), int(scale));
        QVERIFY(!firstDifference(part.copy(rowPixels), once.copy(rowPixels)));
        if (scale == std::floor(scale)) {
            const QImage backdrop = cardBackdrop(pixels);
            QCOMPARE(part.pixel(pixels.width() / 2, 0), backdrop.pixel(pixels.width() / 2, 0));
            QCOMPARE(part.pixel(pixels.width() / 2, pixels.height() - 1),
                     backdrop.pixel(pixels.width() / 2, pixels.height() - 1));
        }
    }

    // Below the waves the card's blur is one colour: the rows over which its stretch gives that
    // colour are found, and filling them with it paints the very pixels blending the blur does,
    // in both themes' colours, at whole and part pixels a unit, wherever the plain rows start.
    void solidRowsPaintAsTheBlurWould_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("plainFrom"); // the first plain row of the blur, edge rows counted
        QTest::addColumn<QRgb>("plain");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("format"); // the blur's QImage::Format
        const QRgb light = qRgb(0xEC, 0xEF, 0xF4);
        const QRgb dark = qRgb(0x1C, 0x25, 0x38);
        const int card = QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("sign-in card, light") << QSize(440, 539) << 20 << light << 1.0 << card;
        QTest::newRow("sign-in card, dark") << QSize(440, 539) << 20 << dark << 1.0 << card;
        QTest::newRow("plain from the middle") << QSize(440, 539) << 31 << light << 1.0 << card;
        QTest::newRow("small card") << QSize(200, 240) << 9 << light << 1.0 << card;
        QTest::newRow("two pixels a unit") << QSize(440, 539) << 20 << light << 2.0 << card;
        QTest::newRow("one and a half a unit") << QSize(440, 539) << 20 << dark << 1.5 << card;
        // Pictures whose pixels are not Qt's 32-bit colours.
        QTest::newRow("bytes in RGBA order")
            << QSize(440, 539) << 20 << dark << 1.0 << int(QImage::Format_RGBA8888);
        QTest::newRow("three bytes a pixel")
            << QSize(440, 539) << 20 << light << 1.0 << int(QImage::Format_RGB888);
    }
    void solidRowsPaintAsTheBlurWould() {
        QFETCH(QSize, size);
        QFETCH(int, plainFrom);
        QFETCH(QRgb, plain);
        QFETCH(qreal, scale);
        QFETCH(int, format);
        // A blur a tenth of the card's size with the copied edge rows, waves above plainFrom.
        QImage blur((size.width() + 9) / 10 + 2, (size.height() + 9) / 10 + 2,
                    QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < blur.height(); ++y)
            for (int x = 0; x < blur.width(); ++x)
                blur.setPixel(x, y,
                              y >= plainFrom ? plain
                                             : qRgb(40 + 4 * x, 250 - 3 * y, 120 + (x * y) % 90));
        blur = blur.convertToFormat(QImage::Format(format));
        const std::optional<LoginCard::SolidRows> solid = LoginCard::solidRowsOf(blur, size);
        QVERIFY(solid);
        QCOMPARE(solid->colour, plain);
        QCOMPARE(solid->bottom, size.height());
        // It starts where the stretch has left the last row of waves behind, within two rows.
        const qreal rowsPerUnit = qreal(size.height()) / (blur.height() - 2);
        QVERIFY2(std::abs(solid->top - (plainFrom - 0.5) * rowsPerUnit) <= 2.5 * rowsPerUnit,
                 QByteArray::number(solid->top).constData());

        const qreal sx = qreal(size.width()) / (blur.width() - 2);
        QBrush face(blur);
        face.setTransform(QTransform::fromTranslate(-sx, -rowsPerUnit).scale(sx, rowsPerUnit));
        const QPen edge(QColor(255, 255, 255, 235), 1);
        const QSize pixels = (QSizeF(size) * scale).toSize();
        const auto painted = [&](const std::optional<LoginCard::SolidRows>& rows) {
            QImage image = cardBackdrop(pixels);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.scale(scale, scale);
            LoginCard::paintFace(painter, size, face, edge, QRect(QPoint(0, 0), size), rows);
            return image;
        };
        const QImage blended = painted(std::nullopt);
        const QImage filled = painted(solid);
        QVERIFY2(filled == blended, whereTheyDiffer(filled, blended).constData());
        // What the fill paints is the plain colour, through the card's whole width inside its edge.
        const int row = int((solid->top + solid->bottom) / 2 * scale);
        QCOMPARE(blended.pixel(pixels.width() / 2, row), plain);
        QCOMPARE(blended.pixel(int(scale) + 1, row), plain);
        // The fill does paint those rows where a unit is whole pixels (another colour shows
        // there), and leaves the card's outermost columns and part pixels to the blend.
        const QImage marked = painted(LoginCard::SolidRows{solid->top, solid->bottom, 0xFFFF0000});
        const bool whole = scale == std::floor(scale);
        QCOMPARE(marked.pixel(pixels.width() / 2, row) == 0xFFFF0000, whole);
        QCOMPARE(marked.pixel(0, row), blended.pixel(0, row));
    }

    // Between the card's rounded ends its edge covers the outermost columns whole: filling them
    // with the edge's colour paints what stroking the shape does (a pen of the same colour
    // through a picture of it is stroked), in both themes' edges, at whole and part pixels.
    void straightEdgePaintsAsItsStroke_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("light edge") << QColor(255, 255, 255, 235) << 1.0;
        QTest::newRow("dark edge") << QColor(255, 255, 255, 28) << 1.0;
        QTest::newRow("two pixels a unit") << QColor(255, 255, 255, 235) << 2.0;
        QTest::newRow("one and a half a unit") << QColor(255, 255, 255, 28) << 1.5;
    }
    void straightEdgePaintsAsItsStroke() {
        QFETCH(QColor, colour);
        QFETCH(qreal, scale);
        const QSize size(200, 240);
        const QBrush face = cardFace(QStringLiteral("blur"), size);
        QImage plain(8, 8, QImage::Format_ARGB32_Premultiplied);
        plain.fill(colour);
        const QSize pixels = (QSizeF(size) * scale).toSize();
        const auto painted = [&](const QPen& edge) {
            QImage image = cardBackdrop(pixels);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.scale(scale, scale);
            LoginCard::paintFace(painter, size, face, edge, QRect(QPoint(0, 0), size));
            return image;
        };
        const QImage filled = painted(QPen(colour, 1));
        const QImage stroked = painted(QPen(QBrush(plain), 1));
        QVERIFY2(filled == stroked, whereTheyDiffer(filled, stroked).constData());
    }

    // A blur with waves in every row, or none left opaque, has no rows of one colour.
    void noSolidRowsWithoutAPlainStretch_data() {
        QTest::addColumn<bool>("opaque");
        QTest::newRow("waves in every row") << true;
        QTest::newRow("plain but see-through") << false;
    }
    void noSolidRowsWithoutAPlainStretch() {
        QFETCH(bool, opaque);
        QImage blur(46, 56, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < blur.height(); ++y)
            for (int x = 0; x < blur.width(); ++x)
                blur.setPixel(x, y,
                              opaque ? qRgb(40 + 4 * x, 250 - 3 * y, 120)
                                     : qPremultiply(qRgba(200, 200, 200, 120)));
        QVERIFY(!LoginCard::solidRowsOf(blur, QSize(440, 539)));
    }

    // No band of the card is big enough for the raster engine to hand it to its worker threads:
    // painting the sign-in card starts none, at one pixel a unit and at two.
    void keepsItsFillsOnThePaintingThread_data() {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("one pixel a unit") << 1.0;
        QTest::newRow("two pixels a unit") << 2.0;
        QTest::newRow("one and a half a unit") << 1.5;
    }
    void keepsItsFillsOnThePaintingThread() {
        QFETCH(qreal, scale);
        const QSize size(440, 539);
        QImage image = cardBackdrop((QSizeF(size) * scale).toSize());
        const QBrush face = cardFace(QStringLiteral("blur"), size);
        QThreadPool::globalInstance()->waitForDone(); // and lets its threads go
        if (!QDir(QStringLiteral("/proc/self/task")).exists())
            QSKIP("this system does not list a process's threads");
        const QSet<QString> before = poolThreadsRunning();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        LoginCard::paintFace(painter, size, face, QPen(QColor(255, 255, 255, 235), 1),
                             QRect(QPoint(0, 0), size));
        painter.end();
        // Pool threads other tests left may end meanwhile; none may start.
        const QSet<QString> started = poolThreadsRunning() - before;
        QVERIFY2(started.isEmpty(),
                 qPrintable(QStringList(started.cbegin(), started.cend()).join(u' ')));
    }

    // A tick writes the band row by row instead of filling the paths: the same picture.
    void rowsMatchThePaths_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<qreal>("t");
        QTest::newRow("light, start") << false << 0.0;
        QTest::newRow("light, later") << false << 0.37;
        QTest::newRow("dark, later") << true << 0.81;
    }
    void rowsMatchThePaths() {
        QFETCH(bool, dark);
        QFETCH(qreal, t);
        const QSize size(300, 400);
        const WavePainter waves{t, dark};
        const QRgb fill = AnimatedWaveBackground::fillColour(dark).rgb();
        QImage paths(size, QImage::Format_RGB32);
        paths.fill(fill);
        QPainter painter(&paths);
        waves.paint(painter, size);
        painter.end();
        const int top = 100;
        QImage rows(size.width(), 90, QImage::Format_RGB32);
        waves.paintRows(rows, top, size, fill);
        const int worst =
            worstChannelDifference(paths.copy(0, top, size.width(), rows.height()), rows);
        // Only the edge pixels' coverage is worked out differently.
        QVERIFY2(worst <= 6, qPrintable(QString::number(worst)));
    }

    // The band kept between ticks reports only the pixels the lines crossed: after every step
    // it paints a drawing from scratch, every pixel that changed lies in the area it gives, and
    // repainting just that area brings what was shown up to date.
    // The card's blur paints the waves at a tenth of their size through paths with a point per
    // pixel of that picture, not per pixel of the window: the same picture, the right-hand end
    // included, where the last step is shorter.
    void smallPictureWithFewerPoints_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<qreal>("t");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light, start, wide") << false << 0.0 << QSize(1440, 900);
        QTest::newRow("dark, later, narrow") << true << 0.63 << QSize(805, 700);
        QTest::newRow("light, late, odd width") << false << 0.91 << QSize(1117, 560);
    }
    void smallPictureWithFewerPoints() {
        QFETCH(bool, dark);
        QFETCH(qreal, t);
        QFETCH(QSize, size);
        constexpr int shrink = AnimatedWaveBackground::blurShrink;
        const WavePainter waves{t, dark};
        const auto small = [&](int step) {
            QImage image((size.width() + shrink - 1) / shrink,
                         (size.height() + shrink - 1) / shrink, QImage::Format_RGB32);
            image.fill(AnimatedWaveBackground::fillColour(dark));
            QPainter painter(&image);
            painter.scale(1.0 / shrink, 1.0 / shrink);
            waves.paint(painter, size, step);
            return image;
        };
        const int worst = worstChannelDifference(small(shrink), small(1));
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    }

    void bandRedrawsOnlyWhatChanged_data() {
        QTest::addColumn<QList<qreal>>("moments");
        QTest::addColumn<bool>("darkLast");  // the theme turns for the last moment
        QTest::addColumn<int>("widthLast");  // of the canvas at the last moment
        QTest::addColumn<bool>("ticksOnly"); // every step a tick's length
        QList<qreal> ticks;
        for (int i = 0; i < 12; ++i)
            ticks << 0.3 + i / 280.0;
        QTest::newRow("ticks") << ticks << false << 640 << true;
        QTest::newRow("across the cycle's end")
            << QList<qreal>{0.995, 0.998, 0.001, 0.004} << false << 640 << true;
        QTest::newRow("a jump") << QList<qreal>{0.1, 0.6, 0.61} << false << 640 << false;
        QTest::newRow("theme turns") << QList<qreal>{0.2, 0.21, 0.22} << true << 640 << false;
        QTest::newRow("canvas resized") << QList<qreal>{0.2, 0.21, 0.22} << false << 600 << false;
    }
    void bandRedrawsOnlyWhatChanged() {
        QFETCH(QList<qreal>, moments);
        QFETCH(bool, darkLast);
        QFETCH(int, widthLast);
        QFETCH(bool, ticksOnly);
        WaveBand band;
        QImage previous;
        QImage onScreen;
        for (qsizetype i = 0; i < moments.size(); ++i) {
            const bool last = i == moments.size() - 1;
            const WavePainter waves{moments[i], last && darkLast};
            const QSize canvas(last ? widthLast : 640, 400);
            const int top = 100;
            const int rows = 90;
            const QRgb fill = AnimatedWaveBackground::fillColour(waves.dark).rgb();
            const QRegion changed = band.draw(waves, canvas, top, rows, fill);
            QImage fresh(canvas.width(), rows, QImage::Format_RGB32);
            waves.paintRows(fresh, top, canvas, fill);
            QCOMPARE(paintedBand(band, canvas.width(), top, rows), fresh);
            // What a widget shows: only the area given repainted, strip by strip.
            if (onScreen.size() != fresh.size())
                onScreen = QImage(fresh.size(), QImage::Format_RGB32);
            QPainter screen(&onScreen);
            screen.translate(0, -top);
            band.paint(screen, changed);
            screen.end();
            QCOMPARE(onScreen, fresh);
            if (!previous.isNull() && previous.size() == fresh.size()) {
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < canvas.width(); ++x)
                        if (previous.pixel(x, y) != fresh.pixel(x, y))
                            QVERIFY2(changed.contains(QPoint(x, top + y)),
                                     qPrintable(QStringLiteral("unreported change at %1, %2 of %3")
                                                    .arg(x)
                                                    .arg(y)
                                                    .arg(i)));
            } else {
                QCOMPARE(changed, QRegion(0, top, canvas.width(), rows));
            }
            // A tick's area is a small share of the band.
            if (i > 0 && ticksOnly) {
                qint64 pixels = 0;
                for (const QRect& r : changed)
                    pixels += qint64(r.width()) * r.height();
                QVERIFY2(pixels < canvas.width() * rows / 3, qPrintable(QString::number(pixels)));
            }
            previous = fresh;
        }
        // Nothing moved, nothing to repaint.
        const WavePainter same{moments.last(), darkLast};
        const QRgb fill = AnimatedWaveBackground::fillColour(same.dark).rgb();
        QVERIFY(band.draw(same, QSize(widthLast, 400), 100, 90, fill).isEmpty());
    }

    // Qt's solid fills leave the upper halves of the vector registers in use on processors
    // with AVX2, and every plain floating-point instruction after them then waits on those
    // halves: the waves' arithmetic, run next in every frame, cleared them first and ran many
    // times faster. Each way of drawing the waves, right after such a fill.
    void wavesArithmeticRunsWithClearVectorRegisters_data() {
        QTest::addColumn<QString>("drawing");
        QTest::newRow("band drawn") << QStringLiteral("draw");
        QTest::newRow("band painted") << QStringLiteral("paint");
        QTest::newRow("rows under every wave") << QStringLiteral("covered");
        QTest::newRow("rows written into a picture") << QStringLiteral("rows");
    }
    void wavesArithmeticRunsWithClearVectorRegisters() {
        QFETCH(QString, drawing);
        const WavePainter waves{0.3, false};
        const QSize canvas(640, 400);
        const QRgb fill = AnimatedWaveBackground::fillColour(false).rgb();
        WaveBand band;
        band.draw(waves, canvas, 100, 90, fill);
        QImage target(canvas, QImage::Format_RGB32);
        QImage rows(canvas.width(), 90, QImage::Format_RGB32);
        QPainter painter(&target);
        // The fill the frame makes just before: below the band, or the window's background.
        painter.fillRect(target.rect(), QColor::fromRgb(fill));
        if (!upperVectorStateInUse())
            QSKIP("This processor reports no vector registers left in use by Qt's fills");
        if (drawing == QLatin1String("draw"))
            band.draw(WavePainter{0.31, false}, canvas, 100, 90, fill);
        else if (drawing == QLatin1String("paint"))
            band.paint(painter, QRegion(0, 100, canvas.width(), 90));
        else if (drawing == QLatin1String("covered"))
            waves.paintCovered(painter, QRect(0, 0, canvas.width(), 60), canvas, fill);
        else
            waves.paintRows(rows, 100, canvas, fill);
        QVERIFY(!upperVectorStateInUse());
    }

    void repaintsOnlyOnChange() {
        const WavePainter painter{0.5, false};
        QVERIFY(!painter.shouldRepaint(WavePainter{0.5, false}));
        QVERIFY(painter.shouldRepaint(WavePainter{0.25, false}));
        QVERIFY(painter.shouldRepaint(WavePainter{0.5, true}));
    }

    // A frame lasts as long as the fastest line takes to move a step: lines move no more than
    // that (smooth) and about that much (cheap), unless the bounds on a frame hold it.
    void paceFollowsTheWaves_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("short window") << 300;
        QTest::newRow("middling") << 600;
        QTest::newRow("1440 by 900") << 900;
        QTest::newRow("tall") << 2160;
    }
    void paceFollowsTheWaves() {
        QFETCH(int, height);
        const int frame = AnimatedWaveBackground::frameMsFor(height);
        QVERIFY(frame >= AnimatedWaveBackground::shortestFrameMs);
        QVERIFY(frame <= AnimatedWaveBackground::longestFrameMs);
        const QSizeF size(200, height);
        const qreal dt = qreal(frame) / AnimatedWaveBackground::cycleMs;
        qreal moved = 0;
        for (int shape = 0; shape < 3; ++shape)
            for (int step = 0; step < 200; ++step) {
                const QPainterPath now = WavePainter::wavePath(shape, step / 200.0, size);
                const QPainterPath next = WavePainter::wavePath(shape, step / 200.0 + dt, size);
                for (int i = 1; i < now.elementCount() - 2; ++i)
                    moved = std::max(moved, std::abs(next.elementAt(i).y - now.elementAt(i).y));
            }
        // Only where the shortest frame holds it (very tall windows) may a line move further.
        if (frame > AnimatedWaveBackground::shortestFrameMs)
            QVERIFY2(moved <= AnimatedWaveBackground::stepPixels,
                     qPrintable(QString::number(moved)));
        if (frame > AnimatedWaveBackground::shortestFrameMs &&
            frame < AnimatedWaveBackground::longestFrameMs)
            QVERIFY2(moved > 0.95 * AnimatedWaveBackground::stepPixels,
                     qPrintable(QString::number(moved)));
    }

    void runsOnlyWhileShown() {
        QWidget window;
        window.resize(300, 300);
        auto* background = new AnimatedWaveBackground(&window);
        background->resize(300, 300);
        QVERIFY(!background->isAnimating());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(background->isAnimating());
        QTRY_VERIFY(background->value() > 0);
        QVERIFY(background->value() <= 1);

        background->hide();
        QVERIFY(!background->isAnimating());
        const qreal paused = background->value();
        QTest::qWait(50);
        QCOMPARE(background->value(), paused);
        background->show();
        QVERIFY(background->isAnimating());

        window.showMinimized();
        QVERIFY(!background->isAnimating());
        window.showNormal();
        QVERIFY(background->isAnimating());
    }

    // A tick repaints only where the waves moved, and not beneath the card, which draws its own
    // blurred copy of the waves and renews only its rows over them: after many ticks what is on
    // screen must still equal a fresh rendering, in the card's rounded corners and where the
    // card's parent clips it too, and the card's blur must have followed the waves. Nothing
    // outside the band repaints, and what lies on the card only when its blur is renewed.
    void ticksLeaveNothingStale_data() {
        QTest::addColumn<int>("clipHeight"); // of the card's parent
        QTest::newRow("card whole") << 400;
        QTest::newRow("card clipped by its parent") << 150;
    }
    void ticksLeaveNothingStale() {
        QFETCH(int, clipHeight);
        BackdropWindow w(clipHeight);
        QWidget& window = w.window;
        AnimatedWaveBackground* background = w.background;
        // Across the band (rows 110 to 172), its top corners inside it.
        auto* card = new LoginCard(background, w.clip);
        card->setGeometry(100, 120, 200, 200);
        auto* onCard = new QLabel(QStringLiteral("Orvane KIV"), card);
        onCard->setGeometry(40, 30, 120, 20); // clear of the rounded corners
        auto* aboveBand = new QWidget(&window);
        aboveBand->setGeometry(0, 0, 400, 48);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        PaintCounter outside;
        aboveBand->installEventFilter(&outside);
        PaintCounter onFace;
        onCard->installEventFilter(&onFace);
        QVERIFY(!background->tickArea().contains(QPoint(200, 140)));
        QVERIFY(background->tickArea().contains(QPoint(101, 121)));

        const quint64 firstFaces = card->facesMade();
        const quint64 start = background->frame();
        QSignalSpy ticks(background, &AnimatedWaveBackground::advanced);
        while (background->frame() < start + 14)
            QVERIFY(ticks.wait(2000));
        QVERIFY(card->facesMade() > firstFaces);
        // Until a tick whose repaint renews the card's blur: then the face on screen is the
        // one a card made from scratch now would show.
        for (;;) {
            const quint64 faces = card->facesMade();
            QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
            if (card->facesMade() > faces)
                break;
            QVERIFY(ticks.wait(2000));
        }
        QCOMPARE(outside.paints, 0);
        QVERIFY2(onFace.paints <= int(card->facesMade() - firstFaces),
                 qPrintable(QString::number(onFace.paints)));

        const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
        card->setDark(false); // the same theme: a face made whole
        const QImage fresh = window.grab().toImage();
        const std::optional<QPoint> stale = firstDifference(onScreen, fresh);
        QVERIFY2(!stale,
                 stale
                     ? qPrintable(
                           QStringLiteral("stale pixel at %1, %2").arg(stale->x()).arg(stale->y()))
                     : "");
    }
};

QTEST_MAIN(TestAnimatedWaveBackground)
#include "TestAnimatedWaveBackground.moc"
