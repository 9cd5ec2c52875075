/*
 * Measures how well one colour reads on another and shifts an ink towards black or white until it
 * reads. readableOn returns a passing ink unchanged; otherwise it picks the end, bisects the blend
 * between ink and end, and remembers results for the default minimum.
 */
#include "core/theme/Contrast.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace kiv {

namespace {

double channel(float value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

QColor towards(const QColor& from, const QColor& to, double t) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker makes the argument order irrelevant, and the added 0.05 keeps the
    // divisor above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& ink, const QColor& background, double minimum) {
    if (contrastRatio(ink, background) >= minimum)
        return ink;
    // Painting asks for the same few shades on every row: each is searched for once.
    static QHash<std::pair<QRgb, QRgb>, QRgb> known;
    const std::pair<QRgb, QRgb> key{ink.rgba(), background.rgba()};
    // The key leaves out the minimum, so only results for the default one may be stored or looked
    // up.
    if (minimum == readableContrast) {
        const auto found = known.constFind(key);
        if (found != known.cend())
            return QColor::fromRgba(*found);
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The better end gives at least about 4.58 on any background, so the default 4.5 can be
    // reached; with a higher minimum the search may finish at plain black or white.
    const QColor end =
        contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
    // Sixteen halvings find the least change that reads, well below one step of a channel.
    double low = 0;
    double high = 1;
    for (int i = 0; i < 16; ++i) {
        const double mid = (low + high) / 2;
        if (contrastRatio(towards(ink, end, mid), background) >= minimum)
            high = mid;
        else
            low = mid;
    }
    QColor shade = towards(ink, end, high);
    // Rounding to 8-bit channels may land a hair short of the ratio.
    for (double t = high; contrastRatio(shade, background) < minimum && t < 1; t += 0.01)
        shade = towards(ink, end, std::min(1.0, t + 0.01));
    // Blending drops the alpha, and contrast ignores it, so the ink's own is put back before
    // caching.
    shade.setAlpha(ink.alpha());
    if (minimum == readableContrast) {
        if (known.size() > 512)
            known.clear();
        known.insert(key, shade.rgba());
    }
    return shade;
}

} // namespace kiv
