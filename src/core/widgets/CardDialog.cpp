/*
 * Builds the card's three stacked rows and funnels each way of ending the dialog into a single
 * finished signal. Buttons end it through finish(), while a close from elsewhere arrives in
 * closeEvent(); m_finished, shared by both, lets only the first of them report. A second state,
 * m_actionBusy, holds back input while an action's work runs, and setActionBusy() must be called
 * again with false to release it.
 */
#include "core/widgets/CardDialog.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiv {

CardDialog::CardDialog(QWidget* anyWidgetInWindow, int cardWidth)
    : OverlayDialog(anyWidgetInWindow) {
    card()->setFixedWidth(cardWidth);

    m_title = new QLabel(card());
    m_title->setObjectName(QStringLiteral("cardDialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    setTextRole(m_title, TextRole::TitleLarge);

    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(12);
    m_titleRow->addWidget(m_title, 0);

    m_content = new QVBoxLayout;
    m_content->setSpacing(0);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    // The stretch comes first so that buttons appended later gather at the right. It is an item
    // without a widget, which is why setActionBusy() checks each cast for null.
    m_actions->addStretch();

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    column->addLayout(m_titleRow);
    column->addLayout(m_content);
    column->addLayout(m_actions);
}

void CardDialog::setTitle(const QString& title) {
    m_title->setText(title);
    setAccessibleName(title);
}

void CardDialog::setTitleIcon(const QString& iconName, int size) {
    // Found by object name, so a second call changes the picture of the existing label instead of
    // adding another icon.
    auto* icon = card()->findChild<QLabel*>(QStringLiteral("cardDialogTitleIcon"));
    if (!icon) {
        icon = new QLabel(card());
        icon->setObjectName(QStringLiteral("cardDialogTitleIcon"));
        icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_titleRow->insertWidget(0, icon, 0, Qt::AlignVCenter);
    }
    icon->setPixmap(AppIcon::tinted(AppIcon::named(iconName), {size, size},
                                    WidgetTheme::of(this).primary, devicePixelRatioF()));
}

// Strong focus lets a button take the focus by Tab or click, which the Enter handling in
// keyPressEvent() builds on. A later default replaces the earlier one.
void CardDialog::addAction(QAbstractButton* button, bool isDefault) {
    button->setParent(card());
    button->setFocusPolicy(Qt::StrongFocus);
    m_actions->addWidget(button);
    if (isDefault)
        m_default = button;
}

QAbstractButton* CardDialog::addDismissAction(const QString& objectName, const QString& label) {
    auto* button = new QPushButton(label);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("text"));
    connect(button, &QPushButton::clicked, this, [this] { finish(false); });
    addAction(button);
    return button;
}

void CardDialog::open() {
    OverlayDialog::open();
    if (m_default)
        m_default->setFocus(Qt::OtherFocusReason);
}

void CardDialog::finish(bool accepted) {
    if (m_finished)
        return;
    // Set before close(), which runs closeEvent() at once: with the flag still false, an accepted
    // dialog would report false first. deleteLater() keeps the dialog alive while the slots of
    // finished run.
    m_finished = true;
    close();
    deleteLater();
    Q_EMIT finished(accepted);
}

void CardDialog::setActionBusy(AppButton* action, bool busy) {
    if (action)
        action->setLoading(busy);
    if (busy == m_actionBusy)
        return;
    m_actionBusy = busy;
    if (busy) {
        for (int i = 0; i < m_actions->count(); ++i) {
            auto* button = qobject_cast<QAbstractButton*>(m_actions->itemAt(i)->widget());
            // Only buttons enabled now are held, so one that was already disabled is not switched
            // on when the work ends.
            if (button && button != action && button->isEnabled()) {
                button->setEnabled(false);
                m_heldActions.append(button);
            }
        }
        return;
    }
    // A held button may have been deleted meanwhile; its QPointer is then null and is skipped.
    for (const QPointer<QAbstractButton>& button : std::as_const(m_heldActions))
        if (button)
            button->setEnabled(true);
    m_heldActions.clear();
}

void CardDialog::mousePressEvent(QMouseEvent* event) {
    if (m_actionBusy) {
        event->accept();
        return;
    }
    OverlayDialog::mousePressEvent(event);
}

void CardDialog::keyPressEvent(QKeyEvent* event) {
    if (m_actionBusy && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        // A focused button outside this dialog does not count, so Enter falls to the default. A
        // disabled target swallows the key without a click.
        QAbstractButton* target = focused && isAncestorOf(focused) ? focused : m_default.data();
        if (target && target->isEnabled())
            target->click();
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

void CardDialog::closeEvent(QCloseEvent* event) {
    OverlayDialog::closeEvent(event);
    // Escape or a click beside the card dismisses it.
    if (!m_finished) {
        m_finished = true;
        deleteLater();
        Q_EMIT finished(false);
    }
}

} // namespace kiv
