#pragma once

#include <QColor>
#include <QToolButton>

namespace kiv {

// The tinted icon-and-label face of a toolbar menu button ("Select" with a checked-list
// icon). It does nothing on its own; the screen gives it the menu to open.
class ToolbarSelectionTrigger : public QToolButton {
    Q_OBJECT
public:
    static constexpr int boxHeight = 42;
    static constexpr int horizontalPadding = 12;
    static constexpr int iconPixels = 18;
    static constexpr int iconGap = 7;
    static constexpr int cornerRadius = 10;

    ToolbarSelectionTrigger(const QIcon& icon, const QString& label, const QColor& color,
                            QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    QColor m_color;
};

} // namespace kiv
