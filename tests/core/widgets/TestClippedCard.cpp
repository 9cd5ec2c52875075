#include "core/widgets/ClippedCard.h"
#include "core/widgets/WidgetTheme.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

using namespace kiv;

namespace {

// The card's pixels as its corners are meant to cover them: over the card painted without
// its corners, in each corner's square, what lies outside the card's rounded outline in the
// colour behind the card, and the outline in the divider colour.
QImage expectedCorners(QWidget& window, ClippedCard& card) {
    const QList<QWidget*> corners = card.findChildren<QWidget*>(QStringLiteral("cardCorner"));
    for (QWidget* corner : corners)
        corner->hide();
    QImage picture = card.grab().toImage();
    for (QWidget* corner : corners)
        corner->show();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = ClippedCard::cornerRadius;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(card.rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    for (const QWidget* corner : std::as_const(corners)) {
        p.save();
        p.setClipRect(corner->geometry());
        QPainterPath square;
        square.addRect(QRectF(corner->geometry()));
        p.fillPath(square.subtracted(outline), window.palette().color(window.backgroundRole()));
        p.setPen(QPen(WidgetTheme::of(&card).divider, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
        p.restore();
    }
    return picture;
}

} // namespace

class TestClippedCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The corners keep to the card's outline at every size, also after the card (and others)
    // were painted at other sizes: what a corner draws is kept for its outline and size.
    void cornersFollowTheOutlineAtEverySize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(420, 180);
        QTest::newRow("tall") << QSize(90, 300);
        QTest::newRow("within two radii") << QSize(20, 30);
        QTest::newRow("smaller than a radius") << QSize(9, 40);
    }
    void cornersFollowTheOutlineAtEverySize() {
        QFETCH(QSize, size);
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette behind = window.palette();
        behind.setColor(window.backgroundRole(), QColor(0x20, 0x60, 0x40));
        window.setPalette(behind);
        window.resize(500, 400);
        auto* card = new ClippedCard(&window);
        auto* content = new QWidget;
        content->setAutoFillBackground(true);
        card->setContent(content);
        card->move(10, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QSize other : {QSize(300, 200), QSize(20, 30), QSize(200, 90), size}) {
            card->resize(other);
            card->grab();
        }
        QCOMPARE(card->grab().toImage(), expectedCorners(window, *card));
    }
};

QTEST_MAIN(TestClippedCard)
#include "TestClippedCard.moc"
