#pragma once

#include <QTimer>
#include <QWidget>

namespace kiv {

// An indeterminate circular progress indicator: an arc in the theme's primary colour that
// turns while the indicator is shown (and costs nothing while hidden).
class CircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgress(int diameter = 36, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    int m_angle = 0;
    QTimer m_timer;
};

} // namespace kiv
