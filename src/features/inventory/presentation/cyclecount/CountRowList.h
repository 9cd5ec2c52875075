#pragma once

#include "features/inventory/presentation/cyclecount/CountRowModel.h"

#include <QListView>

#include <optional>

namespace kiv::cyclecount {

// A list of count rows, each a title, a hint line, an optional second line and a "Count" or
// "Recount" button at the right. Only the rows on screen are painted, so thousands of lines
// scroll like a few. The list takes the focus once; Up and Down move between rows and Enter or
// Space presses the current row's button.
class CountRowList : public QListView {
    Q_OBJECT
public:
    enum class ButtonLook { Outlined, Tonal };

    CountRowList(ButtonLook look, bool withDetail, QWidget* parent = nullptr);

    void setRows(std::vector<CountRow> rows);
    CountRowModel* rowModel() const { return m_model; }
    // At most this many rows tall before the list scrolls; none to fill what the layout offers.
    void setMaximumVisibleRows(std::optional<int> rows);

    int rowHeight() const;
    // Where a row's button lies in viewport coordinates; empty when the row is not laid out.
    QRect buttonRect(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void countRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int buttonAt(const QPoint& point) const;
    void press(int row);
    void fitHeight();

    CountRowModel* m_model;
    class Delegate;
    Delegate* m_delegate;
    std::optional<int> m_maxVisibleRows;
    int m_pressed = -1;
};

} // namespace kiv::cyclecount
