/*
 * Shows a failed load as a rounded card, and supplies the colouring of icon, texts and button that
 * the error strip uses too. The constructor builds the children and then colours them; a palette
 * change repeats only the colouring. The fill is not stored but taken from the theme at each
 * paint, so it stays in step with the texts.
 */
#include "core/widgets/LoadFailureCard.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiv {

// Takes colour and pixel ratio from the owner, so the notice's parts match the widget they sit on.
// Each call replaces the style sheets of the texts and the button, so a caller must not keep other
// rules there, and it must run again after a theme change.
void paintErrorNoticeTexts(QLabel* icon, int iconSize, const QList<QWidget*>& texts,
                           QPushButton* button, const QWidget* owner) {
    const QColor ink = WidgetTheme::of(owner).onErrorContainer;
    icon->setPixmap(AppIcon::tinted(AppIcon::named(QStringLiteral("cloud-off")),
                                    {iconSize, iconSize}, ink, owner->devicePixelRatioF()));
    const QString text = QStringLiteral("color: %1;").arg(ink.name());
    for (QWidget* label : texts)
        label->setStyleSheet(text);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-weight: 600; }").arg(ink.name()));
}

LoadFailureCard::LoadFailureCard(const QString& objectNamePrefix, const QString& title,
                                 std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent) {
    // The prefix keeps the names of several cards apart: "brands" gives "brandsLoadFailed" here
    // and "brandsRetryButton" for the button.
    setObjectName(objectNamePrefix + QStringLiteral("LoadFailed"));
    m_icon = new QLabel(this);
    m_title = new QLabel(title, this);
    m_title->setObjectName(objectNamePrefix + QStringLiteral("LoadFailedTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(WidgetTheme::font(TextRole::TitleMedium, QFont::DemiBold));
    m_message = new QLabel(this);
    m_message->setObjectName(objectNamePrefix + QStringLiteral("LoadFailedMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    // Lets the user select and copy the failure's text with the mouse.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setFont(WidgetTheme::font(TextRole::BodyMedium));
    m_retry = new QPushButton(QStringLiteral("Retry"), this);
    m_retry->setObjectName(objectNamePrefix + QStringLiteral("RetryButton"));
    m_retry->setProperty("variant", QStringLiteral("text"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this,
            [onRetry = std::move(onRetry)] { invokeWidgetCallback(onRetry); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    texts->addWidget(m_retry, 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 18, 20, 14);
    row->setSpacing(14);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    // The size hint is the upper limit for the height, so a tall layout does not stretch the card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Must come after all four children exist, since it styles each of them.
    applyColors();
}

void LoadFailureCard::setMessage(const QString& message) {
    m_message->setText(message);
}

void LoadFailureCard::setIconVisible(bool visible) {
    m_icon->setVisible(visible);
}

QString LoadFailureCard::title() const {
    return m_title->text();
}

QString LoadFailureCard::message() const {
    return m_message->text();
}

QColor LoadFailureCard::backgroundColor() const {
    return WidgetTheme::of(this).errorContainer;
}

void LoadFailureCard::applyColors() {
    paintErrorNoticeTexts(m_icon, 28, {m_title, m_message}, m_retry, this);
}

void LoadFailureCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, backgroundColor());
}

// The base class handles the event first; only a palette change then needs the icon and style
// sheets made anew.
void LoadFailureCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

} // namespace kiv
