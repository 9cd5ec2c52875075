/*
 * Switches a box layout between stacked and side by side as the widget's width crosses a
 * breakpoint, and signals each switch.
 */
#include "core/widgets/ResponsiveBoxRow.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace kiv {

ResponsiveBoxRow::ResponsiveBoxRow(int breakpoint, QWidget* parent)
    : QWidget(parent)
    , m_breakpoint(breakpoint) {
    m_box = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_box->setContentsMargins(0, 0, 0, 0);
}

bool ResponsiveBoxRow::isSideBySide() const {
    return m_box->direction() == QBoxLayout::LeftToRight;
}

void ResponsiveBoxRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= m_breakpoint;
    // With a breakpoint of 600, growing from 599 to 600 switches, while growing from 600 to 900
    // stops here.
    if (wide == isSideBySide())
        return;
    m_box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    Q_EMIT arrangementChanged(wide);
}

} // namespace kiv
