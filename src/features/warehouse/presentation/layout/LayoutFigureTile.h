#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace kiv::layoutmap {

// One figure of the map's strip: the value in bold in its colour over a small label, on a
// light tint of the colour.
class LayoutFigureTile : public QWidget {
    Q_OBJECT
public:
    LayoutFigureTile(const QString& label, const QColor& colour, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static void drawLine(QPainter& painter, const QString& text, const QFont& font,
                         const QColor& colour, const QRect& box);

    QString m_label;
    QColor m_colour;
    QString m_value;
    mutable std::optional<QSize> m_sizeHint;
};

} // namespace kiv::layoutmap
