/*
 * Declares a small fixed-size widget that shows a selection count, with the measures its size hint
 * and painting share.
 */
#pragma once

#include <QWidget>

namespace kiv {

// "3 selected" behind a check-circle, in the primary colour.
class SelectionStatusIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int iconPixels = 16;
    static constexpr int iconGap = 6;

    explicit SelectionStatusIndicator(int count, QWidget* parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    QString text() const;

    QSize sizeHint() const override;
    // Equal to the size hint, so a layout doesn't squeeze the text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
};

} // namespace kiv
