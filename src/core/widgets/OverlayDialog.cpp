#include "core/widgets/OverlayDialog.h"

#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kiv {

OverlayDialog::OverlayDialog(QWidget* parent)
    : QWidget(parent)
    , m_card(new QWidget(this)) {
    setFocusPolicy(Qt::StrongFocus);
    hide();
    m_card->setObjectName(QStringLiteral("overlayDialogCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);

    auto* centre = new QVBoxLayout(this);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addWidget(m_card, 0, Qt::AlignCenter);
    if (parent)
        parent->installEventFilter(this);
}

void OverlayDialog::setCardColors(const QColor& background, const QColor& border) {
    m_card->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 1px solid %3; "
                                         "border-radius: 20px; }")
                              .arg(m_card->objectName(), background.name(), border.name()));
}

void OverlayDialog::open() {
    if (QWidget* host = parentWidget())
        setGeometry(host->rect());
    show();
    raise();
    if (m_initialFocus && m_initialFocus->isVisibleTo(this) && m_initialFocus->isEnabled())
        m_initialFocus->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    if (!parentWidget())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    const bool beside = !m_card->geometry().contains(event->position().toPoint());
    event->accept();
    if (beside)
        dismissRequested();
}

void OverlayDialog::keyPressEvent(QKeyEvent* event) {
    // Keys never reach the window behind the barrier.
    event->accept();
    if (event->key() == Qt::Key_Escape)
        dismissRequested();
}

bool OverlayDialog::focusNextPrevChild(bool next) {
    QList<QWidget*> chain;
    for (QWidget* widget : m_card->findChildren<QWidget*>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(this) &&
            widget->isEnabled())
            chain.append(widget);
    }
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(focusWidget());
    QWidget* target = nullptr;
    if (at < 0)
        target = m_firstTabStop && chain.contains(m_firstTabStop) ? m_firstTabStop.data()
                                                                  : chain.first();
    else
        target = chain.at((at + (next ? 1 : chain.size() - 1)) % chain.size());
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace kiv
