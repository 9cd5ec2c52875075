/*
 * Shows a list's failed, running and empty loads as three small widgets. The strip colours its
 * icon, texts and button when built and again on a palette change, while its fill is read from the
 * theme at each paint. One flag decides which of its two labels carries the error, and the setter
 * and getters follow it. The empty view draws its icon late, tracking by a stale flag whether the
 * pixmap still matches the theme. showLoadNotices drives a bar and a strip together from one load
 * state.
 */
#include "core/widgets/LoadErrorStrip.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/LoadFailureCard.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiv {

LoadErrorStrip::LoadErrorStrip(const QString& title, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("loadErrorStrip"));
    // As high as its texts, also on a page with nothing else to fill the height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_icon = new QLabel(this);
    m_title = new WrappedLabel(title, this);
    m_title->setObjectName(QStringLiteral("loadErrorTitle"));
    // Plain text keeps markup characters in a message from being read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    setTextRole(m_title, TextRole::TitleSmall);
    m_subtitle = new WrappedLabel(QString(), this);
    m_subtitle->setObjectName(QStringLiteral("loadErrorSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    setTextRole(m_subtitle, TextRole::BodyMedium);
    m_retry = new QPushButton(QStringLiteral("Retry"), this);
    m_retry->setObjectName(QStringLiteral("loadErrorRetry"));
    m_retry->setProperty("variant", QStringLiteral("text"));
    // The connection owns the callback, and with the strip as context object it ends when the
    // strip is destroyed.
    connect(m_retry, &QPushButton::clicked, this,
            [onRetry = std::move(onRetry)] { invokeWidgetCallback(onRetry); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    applyColors();
}

// Builds a normal strip with an empty headline, then sets the flag, so that later setError calls
// fill the upper label and leave the line below alone. Until the first setError the headline stays
// empty.
LoadErrorStrip* LoadErrorStrip::errorOverLine(const QString& line, std::function<void()> onRetry,
                                              QWidget* parent) {
    auto* strip = new LoadErrorStrip(QString(), std::move(onRetry), parent);
    strip->m_errorIsHeadline = true;
    strip->m_subtitle->setText(line);
    return strip;
}

void LoadErrorStrip::setError(const QString& error) {
    (m_errorIsHeadline ? m_title : m_subtitle)->setText(error);
}

// With the error as headline there is no fixed title, so the result is empty rather than the error
// text.
QString LoadErrorStrip::title() const {
    return m_errorIsHeadline ? QString() : m_title->text();
}

QString LoadErrorStrip::error() const {
    return (m_errorIsHeadline ? m_title : m_subtitle)->text();
}

QColor LoadErrorStrip::backgroundColor() const {
    return WidgetTheme::of(this).errorContainer;
}

void LoadErrorStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

// The icons are pixmaps tinted in advance, so they do not follow a new palette by themselves and
// must be drawn again here, along with the style sheets.
void LoadErrorStrip::applyColors() {
    paintErrorNoticeTexts(m_icon, 22, {m_title, m_subtitle}, m_retry, this);
    m_retry->setIcon(AppIcon::tinted(AppIcon::named(QStringLiteral("refresh")), {18, 18},
                                     WidgetTheme::of(this).onErrorContainer, devicePixelRatioF()));
}

void LoadErrorStrip::setRetryEnabled(bool enabled) {
    m_retry->setEnabled(enabled);
}

void LoadErrorStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, backgroundColor());
}

EmptyStateView::EmptyStateView(const QString& iconName, const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_iconName(iconName) {
    setObjectName(QStringLiteral("emptyState"));
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    // The icon's room, taken before it is drawn.
    m_icon->setMinimumSize(56, 56);
    m_message = new WrappedLabel(message, this);
    m_message->setObjectName(QStringLiteral("emptyStateMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    setTextRole(m_message, TextRole::BodyLarge);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(m_icon);
    column->addSpacing(12);
    column->addWidget(m_message);
    column->addStretch();
}

QString EmptyStateView::message() const {
    return m_message->text();
}

void EmptyStateView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // A hidden view only notes that its icon is out of date; showEvent or warmUp draws it later,
    // once, however many palette changes came between.
    if (isVisible())
        refreshIcon();
    else
        m_iconStale = true;
}

void EmptyStateView::showEvent(QShowEvent* event) {
    if (m_iconStale)
        refreshIcon();
    QWidget::showEvent(event);
}

// The icon comes first, so that the off-screen pass includes it and the cleared flag spares
// showEvent the work. An empty size is ignored, as it gives no width to measure the message at.
void EmptyStateView::warmUp(QSize size) {
    if (isVisible() || size.isEmpty())
        return;
    if (m_iconStale)
        refreshIcon();
    // The size its stack gives it when it shows: the message is measured there at this width.
    resize(size);
    renderOffScreen(*this, devicePixelRatioF());
}

void EmptyStateView::refreshIcon() {
    m_iconStale = false;
    const QColor muted = WidgetTheme::withAlpha(WidgetTheme::of(this).text, 0.30);
    m_icon->setPixmap(
        AppIcon::tinted(AppIcon::named(m_iconName), {56, 56}, muted, devicePixelRatioF()));
}

QProgressBar* thinLoadingBar(const QString& objectName, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    // An equal minimum and maximum of 0 puts a QProgressBar in its busy mode, with no percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    return bar;
}

// Loading and error are independent: a retry that still carries the old error shows both bar and
// strip, with the button disabled. Without an error the strip is hidden and keeps its last text.
void showLoadNotices(QProgressBar* bar, LoadErrorStrip* strip, bool loading,
                     const std::optional<QString>& error) {
    bar->setVisible(loading);
    strip->setVisible(error.has_value());
    if (error)
        strip->setError(*error);
    strip->setRetryEnabled(!loading);
}

} // namespace kiv
