#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace kiv {

// The single-colour icons compiled into the widget layer. Their shapes are drawn in
// whatever colour a control needs, so one file serves every theme and state.
class AppIcon {
public:
    // ":/icons/<name>.svg", for example named("search").
    static QIcon named(const QString& name);

    // The icon's shape filled with color, at size logical pixels for the given pixel ratio.
    static QPixmap tinted(const QIcon& icon, QSize size, const QColor& color, qreal pixelRatio);

    // Draws the tinted icon centred in rect.
    static void paint(QPainter& painter, const QIcon& icon, const QRectF& rect,
                      const QColor& color);

    // An icon for the standard buttons: its normal and disabled looks in the two colours.
    static QIcon twoTone(const QIcon& icon, QSize size, const QColor& normal,
                         const QColor& disabled, qreal pixelRatio);
};

} // namespace kiv
