/*
 * Chooses the colours and icons that stand for a product, and fetches and draws its image.
 * paintProductThumbnail() asks the cache for the path found by productImagePath() and draws either
 * the picture or a tinted category tile. The first ask gives a null image and starts a download;
 * when it succeeds, the cache stores the picture and emits imageArrived, so a view that repaints
 * on that signal gets it from the same call.
 */
#include "features/catalog/presentation/ProductVisuals.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/domain/Category.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace kiv {

QString categoryIconName(const QString& categoryId) {
    if (categoryId == electronicsCategoryId)
        return QStringLiteral("laptop");
    if (categoryId == accessoriesCategoryId)
        return QStringLiteral("mouse");
    if (categoryId == officeCategoryId)
        return QStringLiteral("desk");
    return QStringLiteral("inventory-2-outlined");
}

QColor categoryColor(const QString& categoryId) {
    if (categoryId == accessoriesCategoryId)
        return QColor(0x10, 0xB9, 0x81);
    if (categoryId == officeCategoryId)
        return QColor(0xF5, 0x9E, 0x0B);
    // Electronics needs no branch: its blue is also the colour of unknown ids.
    return QColor(0x1A, 0x73, 0xE8);
}

QColor productStatusColor(const QString& status) {
    // The match is exact, so "active" in lower case falls through to the blue at the end.
    if (status == QLatin1String("Active"))
        return QColor(0x10, 0xB9, 0x81);
    if (status == QLatin1String("Draft"))
        return QColor(0xF5, 0x9E, 0x0B);
    if (status == QLatin1String("Archived"))
        return QColor(0x47, 0x55, 0x69);
    if (status == QLatin1String("Deleted"))
        return QColor(0xEF, 0x44, 0x44);
    return QColor(0x1A, 0x73, 0xE8);
}

QString productImagePath(const Product& product) {
    if (product.mediaAttachments.isEmpty())
        return {};
    // The first attachment marked primary wins even when its path is blank; the first of the list
    // counts only when none is marked.
    for (const ProductMediaAttachment& attachment : product.mediaAttachments) {
        if (attachment.isPrimary)
            return attachment.path.trimmed();
    }
    return product.mediaAttachments.first().path.trimmed();
}

ProductImageCache::ProductImageCache(QObject* parent)
    : QObject(parent) {}

QNetworkAccessManager* ProductImageCache::network() {
    // Made at the first download and owned by the cache.
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        // Redirects are followed, but not from https down to http.
        m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return m_network;
}

QImage ProductImageCache::imageFor(const QString& path) {
    // A failed path is not tried again by this cache, so repaints do not repeat the request.
    if (path.isEmpty() || m_failed.contains(path))
        return {};
    if (const auto found = m_images.constFind(path); found != m_images.cend())
        return *found;
    // Every repaint asks again while the download runs; this keeps it to one request per path.
    if (m_pending.contains(path))
        return {};
    const QUrl url(path, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_failed.insert(path);
        return {};
    }
    m_pending.insert(path);
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(3);
    // In milliseconds: 15 seconds without data abort the transfer, which then finishes as a
    // failure.
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network()->get(request);
    // A body larger than any product photo is not read on.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // The limit is 8 * 1024 * 1024 = 8388608 bytes. Aborting still emits finished, with an
        // error, so the handler below marks the path as failed.
        if (received > maxImageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, path] {
        // Left to the event loop, since the reply is still emitting the signal handled here.
        reply->deleteLater();
        m_pending.remove(path);
        QImage image;
        if (reply->error() == QNetworkReply::NoError)
            image.loadFromData(reply->read(maxImageBytes));
        // Network errors and bodies that do not decode both end here, without a signal.
        if (image.isNull()) {
            m_failed.insert(path);
            return;
        }
        // Stored before the signal, so a listener that repaints at once finds the picture.
        m_images.insert(path, image);
        Q_EMIT imageArrived();
    });
    return {};
}

void paintCoverImage(QPainter& painter, const QRectF& rect, const QImage& image, qreal radius) {
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    painter.setClipPath(clip);
    // Covers rect on both axes and lets the excess hang over equally: a 400 x 200 image in a 100 x
    // 100 rect becomes 200 x 100 and loses 50 at the left and right.
    const QSizeF scaled = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(rect.center().x() - scaled.width() / 2,
                        rect.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
    painter.drawImage(target, image);
    painter.restore();
}

void paintProductThumbnail(QPainter& painter, const QRectF& rect, const Product& product,
                           ProductImageCache* images, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    // Without a cache the fallback tile is drawn.
    const QImage image = images ? images->imageFor(productImagePath(product)) : QImage();
    if (!image.isNull()) {
        paintCoverImage(painter, rect, image, radius);
    } else {
        const QColor color = categoryColor(product.primaryCategoryId);
        painter.fillPath(clip, WidgetTheme::withAlpha(color, 0.12));
        const qreal iconSize = rect.height() >= 48 ? 38 : 19;
        const QRectF iconBox(rect.center().x() - iconSize / 2, rect.center().y() - iconSize / 2,
                             iconSize, iconSize);
        AppIcon::paint(painter, AppIcon::named(categoryIconName(product.primaryCategoryId)),
                       iconBox, color);
    }
    painter.restore();
}

} // namespace kiv
