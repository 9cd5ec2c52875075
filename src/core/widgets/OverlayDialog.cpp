#include "core/widgets/OverlayDialog.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/WidgetTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kiv {

OverlayDialog::OverlayDialog(QWidget* anyWidgetInWindow, int cardWidth)
    : QWidget(anyWidgetInWindow->window()) {
    setFocusPolicy(Qt::StrongFocus);
    hide();

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("overlayDialogCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setFixedWidth(cardWidth);

    m_title = new QLabel(m_card);
    m_title->setObjectName(QStringLiteral("overlayDialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    setTextRole(m_title, TextRole::TitleLarge);

    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(12);
    m_titleRow->addWidget(m_title, 0);

    m_content = new QVBoxLayout;
    m_content->setSpacing(0);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    m_actions->addStretch();

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    column->addLayout(m_titleRow);
    column->addLayout(m_content);
    column->addLayout(m_actions);

    auto* centre = new QVBoxLayout(this);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addWidget(m_card, 0, Qt::AlignCenter);

    parentWidget()->installEventFilter(this);
    refreshLook();
}

void OverlayDialog::setTitle(const QString& title) {
    m_title->setText(title);
    setAccessibleName(title);
}

void OverlayDialog::addAction(QAbstractButton* button, bool isDefault) {
    button->setParent(m_card);
    button->setFocusPolicy(Qt::StrongFocus);
    m_actions->addWidget(button);
    if (isDefault)
        m_default = button;
}

void OverlayDialog::open() {
    m_previousFocus = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    show();
    raise();
    const QList<QWidget*> chain = focusChain();
    if (m_default)
        m_default->setFocus(Qt::OtherFocusReason);
    else if (!chain.isEmpty())
        chain.first()->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void OverlayDialog::finish(bool accepted) {
    if (m_finished)
        return;
    m_finished = true;
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    deleteLater();
    Q_EMIT finished(accepted);
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    if (!m_card->geometry().contains(event->position().toPoint()))
        finish(false);
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        finish(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        QAbstractButton* target = focused && isAncestorOf(focused) ? focused : m_default.data();
        if (target && target->isEnabled())
            target->click();
        return;
    }
    default:
        break;
    }
    // Keys never reach the page behind the backdrop.
    event->accept();
}

QList<QWidget*> OverlayDialog::focusChain() const {
    QList<QWidget*> chain;
    for (QWidget* child : m_card->findChildren<QWidget*>()) {
        if (child->isVisibleTo(m_card) && child->isEnabled() &&
            (child->focusPolicy() & Qt::TabFocus))
            chain.append(child);
    }
    return chain;
}

bool OverlayDialog::focusNextPrevChild(bool next) {
    // The keyboard stays inside the card.
    const QList<QWidget*> chain = focusChain();
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    const qsizetype target = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void OverlayDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshLook();
}

void OverlayDialog::refreshLook() {
    if (m_styling)
        return;
    m_styling = true;
    const WidgetTheme theme = WidgetTheme::of(this);
    const QColor border = WidgetTheme::withAlpha(theme.divider, 0.9);
    m_card->setStyleSheet(QStringLiteral("#overlayDialogCard { background-color: %1; "
                                         "border: 1px solid %2; border-radius: 16px; }")
                              .arg(theme.surface.name(), border.name(QColor::HexArgb)));
    m_styling = false;
}

} // namespace kiv
