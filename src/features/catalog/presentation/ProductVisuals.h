#pragma once

#include "features/catalog/domain/Product.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

class QNetworkAccessManager;
class QPainter;
class QRectF;

namespace kiv {

// The icon name and colour of a product's primary category on the products page; the three
// seed categories have their own, every other id the inventory box in blue.
QString categoryIconName(const QString& categoryId);
QColor categoryColor(const QString& categoryId);
// The colour of a status word's badge.
QColor productStatusColor(const QString& status);

// The address of a product's image: its primary attachment's path, else the first
// attachment's, trimmed; empty when there is none.
QString productImagePath(const Product& product);

// Product images fetched from their http(s) addresses, kept for the life of the page. Paths
// that are not web addresses come from the service and are never opened as local files.
class ProductImageCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxImageBytes = 8 * 1024 * 1024;

    explicit ProductImageCache(QObject* parent = nullptr);

    // The decoded image of path, or a null image while it loads, after it failed, or when
    // path is no web address (the caller draws the fallback tile). The first ask starts the
    // download.
    QImage imageFor(const QString& path);

Q_SIGNALS:
    void imageArrived();

private:
    QNetworkAccessManager* network();

    QNetworkAccessManager* m_network = nullptr;
    QHash<QString, QImage> m_images;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
};

// Draws image scaled to fill rect, centred and cut to its rounded corners, as a cover photo.
void paintCoverImage(QPainter& painter, const QRectF& rect, const QImage& image, qreal radius);

// Draws a product's image tile: the image scaled to fill rect, clipped to radius, or the
// fallback tile (the colour at 12 % with the category icon) while there is none.
void paintProductThumbnail(QPainter& painter, const QRectF& rect, const Product& product,
                           ProductImageCache* images, qreal radius);

} // namespace kiv
