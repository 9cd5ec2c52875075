#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace kiv {

// A grey box that pulses while a page is being prepared. A size left out follows the space
// the box is given.
class SkeletonContainer : public QWidget {
    Q_OBJECT
public:
    explicit SkeletonContainer(std::optional<int> width = std::nullopt,
                               std::optional<int> height = std::nullopt,
                               std::optional<qreal> borderRadius = std::nullopt,
                               QWidget* parent = nullptr);

    std::optional<int> boxWidth() const { return m_width; }
    std::optional<int> boxHeight() const { return m_height; }
    qreal borderRadius() const { return m_radius; }
    // The current pulse value, from 0.35 to 0.75.
    qreal opacity() const;
    bool isPulsing() const { return m_pulse.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<int> m_width;
    std::optional<int> m_height;
    qreal m_radius;
    QVariantAnimation m_pulse;
};

} // namespace kiv
