#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace kiv {

// A 44 x 44 icon button of table toolbars, tinted in its colour. Without an onPressed
// callback it is disabled.
class ToolbarActionButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int boxSize = 44;
    static constexpr int iconPixels = 18;
    static constexpr int cornerRadius = 10;

    ToolbarActionButton(const QIcon& icon, const QString& tooltip, std::function<void()> onPressed,
                        const QColor& color, QWidget* parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    bool hasOnPressed() const { return bool(m_onPressed); }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {boxSize, boxSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_onPressed;
    QColor m_color;
};

} // namespace kiv
