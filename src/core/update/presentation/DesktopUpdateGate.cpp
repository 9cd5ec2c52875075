#include "core/update/presentation/DesktopUpdateGate.h"

#include <QStackedLayout>

namespace kiv {

DesktopUpdateGate::DesktopUpdateGate(state::ProviderContainer&, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("DesktopUpdateGate"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void DesktopUpdateGate::setChild(QWidget* child) {
    if (child == m_child)
        return;
    QWidget* previous = m_child;
    m_child = child;
    if (child) {
        m_layout->addWidget(child);
        m_layout->setCurrentWidget(child);
    }
    // The router owns the pages it hands out; the gate only stops showing the old one.
    if (previous)
        m_layout->removeWidget(previous);
}

} // namespace kiv
