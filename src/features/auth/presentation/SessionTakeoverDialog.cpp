#include "features/auth/presentation/SessionTakeoverDialog.h"

#include "core/theme/AppTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiv {

QString SessionTakeoverDialog::textFor(const std::optional<QString>& serviceMessage) {
    return serviceMessage.value_or(defaultMessage) + QStringLiteral("\n\n") + consequence;
}

SessionTakeoverDialog::SessionTakeoverDialog(const QString& text, bool dark, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sessionTakeoverDialog"));
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    hide();

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("takeoverDialogCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setFixedWidth(420);
    const AppTheme theme = AppTheme::forMode(dark ? ThemeMode::Dark : ThemeMode::Light);
    m_card->setStyleSheet(QStringLiteral("#takeoverDialogCard { background-color: %1; "
                                         "border: 1px solid %2; border-radius: 20px; }")
                              .arg(theme.cardColor.name(), theme.cardBorderColor.name()));

    auto* heading = new QLabel(title, m_card);
    heading->setObjectName(QStringLiteral("takeoverDialogTitle"));
    heading->setTextFormat(Qt::PlainText);
    setTextRole(heading, TextRole::HeadlineSmall);

    // The service's message is shown as it is, never as markup.
    auto* message = new QLabel(text, m_card);
    message->setObjectName(QStringLiteral("takeoverDialogText"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    setTextRole(message, TextRole::BodyMedium);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_card);
    m_cancel->setObjectName(QStringLiteral("takeoverCancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_confirm = new QPushButton(QStringLiteral("Sign out other app"), m_card);
    m_confirm->setObjectName(QStringLiteral("takeoverConfirmButton"));
    m_confirm->setProperty("variant", QStringLiteral("filled"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { answer(true); });

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    actions->addWidget(m_cancel);
    actions->addWidget(m_confirm);

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    column->addWidget(heading);
    column->addWidget(message);
    column->addSpacing(4);
    column->addLayout(actions);

    auto* centre = new QVBoxLayout(this);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addWidget(m_card, 0, Qt::AlignCenter);

    parent->installEventFilter(this);
}

void SessionTakeoverDialog::open() {
    setGeometry(parentWidget()->rect());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void SessionTakeoverDialog::answer(bool confirmed) {
    if (m_answered)
        return;
    m_answered = true;
    hide();
    deleteLater();
    Q_EMIT answered(confirmed);
}

bool SessionTakeoverDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void SessionTakeoverDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void SessionTakeoverDialog::mousePressEvent(QMouseEvent* event) {
    if (!m_card->geometry().contains(event->position().toPoint()))
        answer(false);
    event->accept();
}

void SessionTakeoverDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        answer(false);
        return;
    }
    // Keys never reach the screen behind the barrier.
    event->accept();
}

bool SessionTakeoverDialog::focusNextPrevChild(bool) {
    // The keyboard stays inside the dialog: Tab moves between its two buttons.
    QPushButton* next = m_confirm->hasFocus() ? m_cancel : m_confirm;
    next->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace kiv
