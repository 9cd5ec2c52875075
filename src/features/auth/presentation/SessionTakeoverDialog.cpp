/*
 * Asks a two-way question on an overlay card and reports the choice through the answered signal.
 * textFor composes the string that the constructor then shows. Both buttons and the overlay's
 * closed signal lead to answer(), which lets only the first of them through and then disposes of
 * the dialog.
 */
#include "features/auth/presentation/SessionTakeoverDialog.h"

#include "core/theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiv {

QString SessionTakeoverDialog::textFor(const std::optional<QString>& serviceMessage) {
    // Only a missing message is replaced by the default; one that is present but empty stays
    // empty. The consequence follows in either case, after a blank line.
    return serviceMessage.value_or(defaultMessage) + QStringLiteral("\n\n") + consequence;
}

SessionTakeoverDialog::SessionTakeoverDialog(const QString& text, QWidget* parent)
    : OverlayDialog(parent) {
    setObjectName(QStringLiteral("sessionTakeoverDialog"));
    setAccessibleName(title);

    QWidget* card = this->card();
    card->setFixedWidth(420);

    auto* heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("takeoverDialogTitle"));
    heading->setTextFormat(Qt::PlainText);
    setTextRole(heading, TextRole::HeadlineSmall);

    // The service's message is shown as it is, never as markup.
    auto* message = new QLabel(text, card);
    message->setObjectName(QStringLiteral("takeoverDialogText"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    setTextRole(message, TextRole::BodyMedium);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), card);
    m_cancel->setObjectName(QStringLiteral("takeoverCancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_confirm = new QPushButton(QStringLiteral("Sign out other app"), card);
    m_confirm->setObjectName(QStringLiteral("takeoverConfirmButton"));
    m_confirm->setProperty("variant", QStringLiteral("filled"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { answer(true); });
    // Escape or a click beside it.
    connect(this, &OverlayDialog::closed, this, [this] { answer(false); });

    // Made without a parent: addLayout() below hands it to the column, while the buttons remain
    // children of the card.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    actions->addWidget(m_cancel);
    actions->addWidget(m_confirm);

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    column->addWidget(heading);
    column->addWidget(message);
    column->addSpacing(4);
    column->addLayout(actions);
}

void SessionTakeoverDialog::answer(bool confirmed) {
    // Several routes can end here for one dialog. The flag is set before hide(), so a closed
    // signal raised while hiding would stop at this test instead of answering a second time.
    if (m_answered)
        return;
    m_answered = true;
    hide();
    // Deletion waits for the event loop, so the object is still alive for the signal below and for
    // the button's click handler that may be on the stack.
    deleteLater();
    Q_EMIT answered(confirmed);
}

} // namespace kiv
