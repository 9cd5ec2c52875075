#pragma once

#include <QWidget>

class QBoxLayout;

namespace kiv {

// Lays its items side by side while it is at least breakpoint pixels wide, else stacks them.
class ResponsiveBoxRow : public QWidget {
    Q_OBJECT
public:
    ResponsiveBoxRow(int breakpoint, QWidget* parent = nullptr);
    QBoxLayout* boxLayout() const { return m_box; }
    bool isSideBySide() const;

Q_SIGNALS:
    void arrangementChanged(bool sideBySide);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_breakpoint;
    QBoxLayout* m_box = nullptr;
};

} // namespace kiv
