#pragma once

#include <QAbstractButton>

namespace kiv {

// An on/off switch: a checkable button drawn as a track with a thumb, toggled by a click,
// Space or Enter, with the focus ring while it has the keyboard focus.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kiv
