/*
 * Builds the sign-in screen's icons at run time from small SVG drawings, and the app icon from a
 * bundled picture or, failing that, from painted shapes. An icon's drawing is wrapped into a whole
 * SVG in the wanted colour, then rendered into a transparent pixmap with the colour's alpha as
 * painter opacity. One route renders at once for a known size and scale; the other hands the SVG
 * to an icon engine that renders on demand and keeps each result. Sizes are multiplied by the
 * device pixel ratio before drawing, and the ratio is put on the pixmap only afterwards.
 */
#include "features/auth/presentation/LoginIcons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>
#include <utility>

namespace kiv {

namespace {

// 24-unit line drawings; "@c@" is replaced by the colour.
QByteArray shapesOf(LoginIcon icon) {
    switch (icon) {
    case LoginIcon::Mail:
        return R"(<rect x="3" y="5" width="18" height="14" rx="2"/><path d="M3.5 6.5 12 13l8.5-6.5"/>)";
    case LoginIcon::Lock:
        return R"(<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V7.5a4 4 0 0 1 8 0V11"/>)";
    case LoginIcon::Eye:
        return R"(<path d="M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/>)";
    case LoginIcon::EyeOff:
        return R"(<path d="M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/><path d="M4 3l16 18"/>)";
    case LoginIcon::Shield:
        return R"(<path d="M12 3l7.5 3v5.5c0 4.6-3.1 8.2-7.5 9.5-4.4-1.3-7.5-4.9-7.5-9.5V6z"/><path d="M9 12l2 2 4-4"/>)";
    case LoginIcon::Sun:
        return R"(<circle cx="12" cy="12" r="4"/><path d="M12 2v2M12 20v2M4.9 4.9l1.4 1.4M17.7 17.7l1.4 1.4M2 12h2M20 12h2M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4"/>)";
    case LoginIcon::Moon:
        return R"(<path d="M20.5 14.5A8.5 8.5 0 1 1 9.5 3.5a7 7 0 0 0 11 11z"/>)";
    case LoginIcon::Minimize:
        return R"(<path d="M6 12h12"/>)";
    case LoginIcon::Maximize:
        return R"(<rect x="6" y="6" width="12" height="12" rx="1.5"/>)";
    case LoginIcon::Close:
        return R"(<path d="M6.5 6.5l11 11M17.5 6.5l-11 11"/>)";
    case LoginIcon::Error:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M12 7.5v5.5"/><circle cx="12" cy="16.5" r="0.6" fill="@c@"/>)";
    }
    // Reached only for a value outside the enumerators: the SVG then has no shapes and the icon
    // comes out blank.
    return {};
}

QByteArray svgOf(LoginIcon icon, const QColor& colour) {
    QByteArray svg =
        QByteArrayLiteral(
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" )"
            R"(stroke="@c@" stroke-width="1.8" stroke-linecap="round" )"
            R"(stroke-linejoin="round">)") +
        shapesOf(icon) + QByteArrayLiteral("</svg>");
    // Runs after the shapes are joined in, so a placeholder inside a shape is coloured along with
    // the stroke. HexRgb leaves alpha out: QColor(255, 0, 0, 128) gives "#ff0000", and callers
    // pass its alphaF(), about 0.5, on as opacity.
    svg.replace("@c@", colour.name(QColor::HexRgb).toLatin1());
    return svg;
}

QPixmap drawnAt(const QByteArray& svg, qreal opacity, QSize pixels) {
    QPixmap pixmap(pixels);
    // A new pixmap's pixels are undefined, and the drawing covers only part of them.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&pixmap);
    painter.setOpacity(opacity);
    renderer.render(&painter);
    painter.end();
    return pixmap;
}

// Draws the icon only when it is first shown, at the size and scale it is shown at: an icon of a
// hidden field, or the sharper copy for a scale the screen does not have, is never drawn.
class LineIconEngine final : public QIconEngine {
public:
    LineIconEngine(QByteArray svg, qreal opacity)
        : m_svg(std::move(svg))
        , m_opacity(opacity) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The drawings have a square view box, so the shorter side rules: a request for 24 by 16
        // gives 16 by 16, not a stretched icon.
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize pixels = actualSize(size, mode, state);
        if (pixels.isEmpty())
            return {};
        // Width sits from bit 32 up, height from bit 8, the mode below: 20 by 20 in Normal mode is
        // (20 << 32) | 5120 | 0. The state is left out because the drawing doesn't depend on it.
        const quint64 key =
            (quint64(pixels.width()) << 32) | (quint64(pixels.height()) << 8) | quint64(mode);
        if (const auto found = m_drawn.constFind(key); found != m_drawn.cend())
            return *found;
        QPixmap drawn = drawnAt(m_svg, m_opacity, pixels);
        // Disabled and selected looks come from the style, as for any icon made of pixmaps.
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        }
        m_drawn.insert(key, drawn);
        return drawn;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // On a 40 by 20 rectangle at ratio 1.5 the pixmap is 30 by 30 pixels, which shows as 20 by
        // 20 units, centred 10 units in from the left. Setting the ratio changes this copy only;
        // the kept pixmap stays at 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        const QSize shown = drawn.deviceIndependentSize().toSize();
        painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, rect),
                            drawn);
    }

    QIconEngine* clone() const override { return new LineIconEngine(*this); }
    QString key() const override { return QStringLiteral("kiv-line-icon"); }

private:
    QByteArray m_svg;
    qreal m_opacity;
    QHash<quint64, QPixmap> m_drawn;
};

} // namespace

QPixmap loginIconPixmap(LoginIcon icon, const QColor& colour, int size, qreal devicePixelRatio) {
    QPixmap pixmap =
        drawnAt(svgOf(icon, colour), colour.alphaF(), QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon loginIcon(LoginIcon icon, const QColor& colour) {
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new LineIconEngine(svgOf(icon, colour), colour.alphaF()));
}

QPixmap appIconPixmap(int size, qreal devicePixelRatio) {
    const QString asset = QStringLiteral(":/assets/branding/app-icon-%1.png").arg(size);
    if (QFile::exists(asset)) {
        QPixmap pixmap(asset);
        if (!pixmap.isNull()) {
            // The ratio comes from the picture's real width, not from the argument: one 64 pixels
            // wide for size 32 gets ratio 2 and still takes up 32 units. A missing or unreadable
            // picture falls through to the painted icon.
            pixmap.setDevicePixelRatio(pixmap.width() / qreal(size));
            return pixmap;
        }
    }
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are in units of size. The pixmap gets its ratio only after
    // painting, as a painter opened on a pixmap with a ratio already scales by it, and the two
    // would multiply.
    painter.scale(devicePixelRatio, devicePixelRatio);
    QLinearGradient gradient(0, 0, size, size);
    gradient.setColorAt(0, QColor(0x8B5CF6));
    gradient.setColorAt(1, QColor(0x3B82F6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size * 0.24, size * 0.24);
    // Three stacked boxes: the inventory the product keeps.
    painter.setBrush(QColor(255, 255, 255, 235));
    // At size 64 a unit is 8: the lower boxes span 16 to 30.4 and 33.6 to 48 across, and the upper
    // one, 24.8 to 39.2, is centred over the gap between them.
    const qreal unit = size / 8.0;
    painter.drawRoundedRect(QRectF(2 * unit, 4.3 * unit, 1.8 * unit, 1.8 * unit), unit * 0.3,
                            unit * 0.3);
    painter.drawRoundedRect(QRectF(4.2 * unit, 4.3 * unit, 1.8 * unit, 1.8 * unit), unit * 0.3,
                            unit * 0.3);
    painter.drawRoundedRect(QRectF(3.1 * unit, 2.1 * unit, 1.8 * unit, 1.8 * unit), unit * 0.3,
                            unit * 0.3);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace kiv
