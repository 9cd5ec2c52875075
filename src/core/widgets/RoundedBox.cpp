#include "core/widgets/RoundedBox.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

namespace kiv {

namespace {

// What a box's picture depends on.
struct BoxLook {
    int width = 0;
    int height = 0;
    qreal radius = 0;
    QRgb fill = 0;
    QRgb border = 0; // 0 without a border
    qreal borderWidth = 0;
    qreal ratio = 1;
    bool operator==(const BoxLook&) const = default;
};

size_t qHash(const BoxLook& look, size_t seed = 0) {
    return qHashMulti(seed, look.width, look.height, look.radius, look.fill, look.border,
                      look.borderWidth, look.ratio);
}

// The cache's keys of the pictures made, by look: finding one formats no text. Forgotten all
// at once when it holds this many (the pictures stay the cache's to let go).
constexpr qsizetype rememberedLooks = 1024;

QHash<BoxLook, QPixmapCache::Key>& boxKeys() {
    static QHash<BoxLook, QPixmapCache::Key> keys;
    return keys;
}

QPixmap boxPicture(const BoxLook& look, const QColor& fill, const QColor& border) {
    QHash<BoxLook, QPixmapCache::Key>& keys = boxKeys();
    QPixmap pixmap;
    const auto known = keys.constFind(look);
    if (known != keys.cend() && QPixmapCache::find(*known, &pixmap))
        return pixmap;
    const QSize size(look.width, look.height);
    pixmap = QPixmap(size * look.ratio);
    pixmap.setDevicePixelRatio(look.ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool bordered = look.borderWidth > 0;
    const qreal inset = bordered ? look.borderWidth / 2 : 0;
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset);
    const qreal r = qMax<qreal>(0, qMin(look.radius - inset, qMin(box.width(), box.height()) / 2));
    QPainterPath shape;
    shape.addRoundedRect(box, r, r);
    p.fillPath(shape, fill);
    if (bordered) {
        p.setPen(QPen(border, look.borderWidth));
        p.drawPath(shape);
    }
    p.end();
    if (keys.size() >= rememberedLooks)
        keys.clear();
    keys.insert(look, QPixmapCache::insert(pixmap));
    return pixmap;
}

// Whether the inside of an opaque box may be filled instead of copied: the same pixels, as the
// painter puts a copy on whole pixels unchanged.
bool fillsInside(const QPainter& painter, const QColor& fill, qreal ratio) {
    const QTransform& transform = painter.transform();
    return fill.alpha() == 255 && ratio == std::floor(ratio) && painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           transform.type() <= QTransform::TxTranslate &&
           transform.dx() == std::floor(transform.dx()) &&
           transform.dy() == std::floor(transform.dy());
}

} // namespace

void RoundedBox::paint(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                       const QColor& border, qreal borderWidth) {
    const QSize size(int(std::lround(rect.width())), int(std::lround(rect.height())));
    if (size.isEmpty())
        return;
    const bool bordered = border.isValid() && border.alpha() > 0 && borderWidth > 0;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const BoxLook look{.width = size.width(),
                       .height = size.height(),
                       .radius = radius,
                       .fill = fill.rgba(),
                       .border = bordered ? border.rgba() : 0u,
                       .borderWidth = bordered ? borderWidth : 0,
                       .ratio = ratio};
    const QPixmap pixmap = boxPicture(look, fill, border);
    const QPoint at(int(std::lround(rect.left())), int(std::lround(rect.top())));

    // A large opaque box (a card) is copied only where its corners and border are, and filled
    // inside: a fill costs a fraction of the blend of a copy. One narrower or shorter than its
    // corners and border has no inside.
    const int band = int(std::ceil(qMax<qreal>(radius, 0) + look.borderWidth)) + 1;
    const int edge = int(std::ceil(look.borderWidth)) + 1;
    const QSize inside(size.width() - 2 * edge, size.height() - 2 * band);
    if (inside.isEmpty() || qint64(inside.width()) * inside.height() < 4096 ||
        !fillsInside(painter, fill, ratio)) {
        painter.drawPixmap(at, pixmap);
        return;
    }
    const auto copy = [&](const QRect& part) {
        painter.drawPixmap(QRectF(part.translated(at)), pixmap,
                           QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    };
    copy(QRect(0, 0, size.width(), band));
    copy(QRect(0, size.height() - band, size.width(), band));
    copy(QRect(0, band, edge, inside.height()));
    copy(QRect(size.width() - edge, band, edge, inside.height()));
    painter.fillRect(QRect(at + QPoint(edge, band), inside), fill);
}

} // namespace kiv
