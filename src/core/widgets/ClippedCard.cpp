#include "core/widgets/ClippedCard.h"
#include "core/widgets/RetireWidget.h"

#include "core/widgets/WidgetTheme.h"

#include <QChildEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kiv {

namespace {

// What a corner paints, in its own coordinates: what lies outside the rounded outline, and the
// outline near the corner.
struct CornerPaths {
    QPainterPath outside;
    QPainterPath outline;
};

struct CornerKey {
    QRectF frame;
    QSizeF size;
    qreal radius = 0;
    bool operator==(const CornerKey&) const = default;
    friend size_t qHash(const CornerKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.frame.x(), key.frame.y(), key.frame.width(), key.frame.height(),
                          key.size.width(), key.size.height(), key.radius);
    }
};

// Worked out once for each corner's outline and size, for the process: the corners of every
// card are the same few, and subtracting the rounded outline from the corner's square was most
// of a corner's paint, done again on each. Handed out as shared copies, not as references into
// the table, which the next corner made may move or clear.
CornerPaths cornerPaths(const QRectF& frame, const QSizeF& size, qreal radius) {
    static QHash<CornerKey, CornerPaths> made;
    const CornerKey key{frame, size, radius};
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    if (made.size() >= 64)
        made.clear();
    CornerPaths paths;
    paths.outline.addRoundedRect(frame, radius, radius);
    QPainterPath square;
    square.addRect(QRectF(QPointF(0, 0), size));
    paths.outside = square.subtracted(paths.outline);
    return *made.insert(key, std::move(paths));
}

// One corner, drawn over the content: what lies outside the rounded corner, and the border's
// arc. Four small pieces rather than one overlay, so repaints of the content below do not
// repaint the whole card again.
class CardCorner : public QWidget {
public:
    CardCorner(Qt::Corner corner, QWidget* card)
        : QWidget(card)
        , m_corner(corner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("cardCorner"));
        const int r = ClippedCard::cornerRadius;
        resize(r, r);
    }

    Qt::Corner corner() const { return m_corner; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QWidget* card = parentWidget();
        const QWidget* outside = card->parentWidget();
        const QColor behind = outside ? outside->palette().color(outside->backgroundRole())
                                      : palette().color(QPalette::Window);
        const qreal r = ClippedCard::cornerRadius;
        // The card's rounded outline, in this corner's coordinates: only the part near the
        // corner, which ends well past the corner's edges, so the whole outline's length is
        // neither cut nor stroked on every paint.
        const QPointF origin = mapTo(card, QPoint(0, 0));
        const QRectF frame =
            QRectF(QPointF(0, 0), QSizeF(card->size()))
                .adjusted(0.5, 0.5, -0.5, -0.5)
                .translated(-origin)
                .intersected(QRectF(rect()).adjusted(-2 * r, -2 * r, 2 * r, 2 * r));
        const CornerPaths paths = cornerPaths(frame, QSizeF(size()), r);
        p.fillPath(paths.outside, behind);
        p.setPen(QPen(WidgetTheme::of(this).divider, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(paths.outline);
    }

private:
    Qt::Corner m_corner;
};

} // namespace

ClippedCard::ClippedCard(QWidget* parent)
    : QFrame(parent) {
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    // Inside the 1-pixel border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    for (const Qt::Corner corner :
         {Qt::TopLeftCorner, Qt::TopRightCorner, Qt::BottomLeftCorner, Qt::BottomRightCorner})
        m_corners.append(new CardCorner(corner, this));
}

void ClippedCard::setContent(QWidget* content) {
    if (m_content == content)
        return;
    retireWidget(m_content);
    m_content = content;
    if (m_content)
        layout()->addWidget(m_content);
    raiseCorners();
}

void ClippedCard::raiseCorners() {
    for (QWidget* corner : std::as_const(m_corners))
        corner->raise();
}

void ClippedCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const int r = cornerRadius;
    for (QWidget* widget : std::as_const(m_corners)) {
        const auto corner = static_cast<CardCorner*>(widget)->corner();
        const int x =
            (corner == Qt::TopLeftCorner || corner == Qt::BottomLeftCorner) ? 0 : width() - r;
        const int y =
            (corner == Qt::TopLeftCorner || corner == Qt::TopRightCorner) ? 0 : height() - r;
        widget->move(x, y);
        widget->update();
    }
    raiseCorners();
}

void ClippedCard::childEvent(QChildEvent* event) {
    QFrame::childEvent(event);
    // Whatever is added later stays under the corners.
    if (event->added() && m_corners.size() == 4 &&
        std::none_of(m_corners.cbegin(), m_corners.cend(),
                     [&](const QWidget* corner) { return corner == event->child(); }))
        raiseCorners();
}

} // namespace kiv
