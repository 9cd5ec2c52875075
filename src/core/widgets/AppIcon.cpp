#include "core/widgets/AppIcon.h"

#include "core/theme/AppTheme.h"

#include <QHash>
#include <QPainter>

namespace kiv {

namespace {

// One tinted picture of an icon; the key is cheap to hash, since lists ask for the same few
// icons for every visible row on every paint.
struct TintLook {
    qint64 icon;
    QSize size;
    QRgb color;
    qreal ratio;
    bool operator==(const TintLook&) const = default;
    friend size_t qHash(const TintLook& look, size_t seed = 0) {
        return qHashMulti(seed, look.icon, look.size.width(), look.size.height(), look.color,
                          look.ratio);
    }
};

// A two-tone icon: its normal look and the colour of its disabled one.
struct TwoToneLook {
    TintLook normal;
    QRgb disabled;
    bool operator==(const TwoToneLook&) const = default;
    friend size_t qHash(const TwoToneLook& look, size_t seed = 0) {
        return qHashMulti(seed, look.normal, look.disabled);
    }
};

} // namespace

QIcon AppIcon::named(const QString& name) {
    // One QIcon per name keeps its cache key stable, so tinted pixmaps are found again.
    static QHash<QString, QIcon> icons;
    auto found = icons.constFind(name);
    if (found != icons.constEnd())
        return *found;
    initWidgetResources();
    const QIcon icon(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    icons.insert(name, icon);
    return icon;
}

QPixmap AppIcon::tinted(const QIcon& icon, QSize size, const QColor& color, qreal pixelRatio) {
    if (icon.isNull() || size.isEmpty())
        return {};
    static QHash<TintLook, QPixmap> made;
    const TintLook look{icon.cacheKey(), size, color.rgba(), pixelRatio};
    if (const auto found = made.constFind(look); found != made.constEnd())
        return *found;
    const QSize pixels = size * pixelRatio;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        icon.paint(&p, QRect(QPoint(0, 0), pixels));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(pixelRatio);
    // Icons are small and their looks few; a run of new ones (sizes while a window is
    // resized) starts the store over rather than growing it.
    if (made.size() >= 1024)
        made.clear();
    made.insert(look, pixmap);
    return pixmap;
}

void AppIcon::paint(QPainter& painter, const QIcon& icon, const QRectF& rect, const QColor& color) {
    const QSize size = rect.size().toSize();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = tinted(icon, size, color, ratio);
    if (pixmap.isNull())
        return;
    // Whole pixels keep the icon sharp.
    const QPoint topLeft(qRound(rect.center().x() - size.width() / 2.0),
                         qRound(rect.center().y() - size.height() / 2.0));
    painter.drawPixmap(topLeft, pixmap);
}

QIcon AppIcon::twoTone(const QIcon& icon, QSize size, const QColor& normal, const QColor& disabled,
                       qreal pixelRatio) {
    // Kept per look: every row menu of a table asks for the same few icons on each new page.
    static QHash<TwoToneLook, QIcon> made;
    const TwoToneLook look{{icon.cacheKey(), size, normal.rgba(), pixelRatio}, disabled.rgba()};
    if (!icon.isNull()) {
        const auto found = made.constFind(look);
        if (found != made.constEnd())
            return *found;
    }
    QIcon result;
    result.addPixmap(tinted(icon, size, normal, pixelRatio), QIcon::Normal);
    result.addPixmap(tinted(icon, size, normal, pixelRatio), QIcon::Active);
    result.addPixmap(tinted(icon, size, disabled, pixelRatio), QIcon::Disabled);
    if (!icon.isNull() && made.size() < 1024)
        made.insert(look, result);
    return result;
}

} // namespace kiv
