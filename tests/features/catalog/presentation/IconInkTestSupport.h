#pragma once

#include <QIcon>
#include <QImage>

namespace kiv::testing {

// The mean grey of the icon's drawn pixels in the given state: 0 for black ink, 255 for white.
inline int inkGrey(const QIcon& icon, QIcon::State state = QIcon::Off) {
    const QImage image = icon.pixmap(QSize(20, 20), QIcon::Normal, state)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                sum += qGray(image.pixel(x, y));
                ++count;
            }
    return count ? int(sum / count) : -1;
}

} // namespace kiv::testing
