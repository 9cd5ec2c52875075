#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QWidget;

namespace kiv {

// Shows a widget's tool tip after its own delay instead of the style's. Owned by the widget;
// the text stays in QWidget::toolTip().
class DelayedToolTip : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds shellDelay{450};

    DelayedToolTip(QWidget* widget, std::chrono::milliseconds delay = shellDelay);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    QWidget* m_widget;
    QTimer m_timer;
};

} // namespace kiv
