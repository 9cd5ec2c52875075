/*
 * Lays out a status strip above an exchangeable page and redraws the strip from provider state.
 * Changes of the session and, once a session was seen, of the continuity state all lead to
 * refresh(), which decides from scratch whether the strip shows and what it says. The static
 * functions turn a state into title, subtitle and colour without touching the widget. A click on
 * the button goes to the continuity notifier, and its effect comes back through the same listener.
 */
#include "core/offline/presentation/ContinuityBody.h"

#include "core/api/ApiSession.h"
#include "core/offline/ContinuityNotifier.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/AppTheme.h"
#include "core/widgets/AppIcon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiv {

namespace {

constexpr int iconSize = 24;

QString iconNameFor(ContinuityStatus status) {
    return status == ContinuityStatus::readOnly ? QStringLiteral("lock-clock")
                                                : QStringLiteral("cloud-off");
}

// color.name() has the form "#rrggbb", so the red of a conflict gives "background-color: #f44336".
QString stripStyle(const QColor& color) {
    // Set on the strip so that it wins over the application's text colours.
    return QStringLiteral(
               "QFrame#continuityStrip { background-color: %1; border: none; }"
               "QLabel { color: #FFFFFF; background: transparent; }"
               "QLabel#continuityTitle { font-size: 14px; font-weight: 400; }"
               "QLabel#continuitySubtitle { font-size: 12px; font-weight: 400; }"
               "QPushButton#continuityRetry { color: #FFFFFF; border: none; background: "
               "transparent;"
               " padding: 0px 12px; min-height: 32px; font-weight: 500; }"
               "QPushButton#continuityRetry:hover { background-color: rgba(255, 255, 255, 20); }"
               "QPushButton#continuityRetry:pressed { background-color: rgba(255, 255, 255, 31); }")
        .arg(color.name());
}

} // namespace

ContinuityBody::ContinuityBody(state::ProviderContainer& container, QWidget* page, QWidget* parent)
    : QWidget(parent)
    , m_container(&container) {
    setObjectName(QStringLiteral("continuityBody"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_strip = new QFrame(this);
    m_strip->setObjectName(QStringLiteral("continuityStrip"));
    m_strip->setAttribute(Qt::WA_StyledBackground, true);
    m_strip->setMinimumHeight(48);
    auto* row = new QHBoxLayout(m_strip);
    row->setContentsMargins(16, 4, 8, 4);
    row->setSpacing(16);

    m_icon = new QLabel(m_strip);
    m_icon->setObjectName(QStringLiteral("continuityIcon"));
    m_icon->setFixedSize(iconSize, iconSize);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    m_title = new QLabel(m_strip);
    // Without a fixed format a QLabel guesses from its text whether to render it as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("continuityTitle"));
    m_subtitle = new QLabel(m_strip);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setObjectName(QStringLiteral("continuitySubtitle"));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    m_retry = new QPushButton(retryText, m_strip);
    m_retry->setObjectName(QStringLiteral("continuityRetry"));
    m_retry->setProperty("variant", QStringLiteral("text"));
    m_retry->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    connect(m_retry, &QPushButton::clicked, this, [this] { retry(); });

    m_layout->addWidget(m_strip);
    // The strip is in the layout before any page, so setPage() can simply append and the page
    // still lands below it.
    m_strip->hide();
    setPage(page);

    container.listen(apiSessionProvider, this, [this] { refresh(); });
    refresh();
}

void ContinuityBody::setPage(QWidget* page) {
    // Setting the page already shown must change nothing: without this check it would be scheduled
    // for deletion and then added again.
    if (m_page == page)
        return;
    if (m_page) {
        m_layout->removeWidget(m_page);
        // deleteLater() acts only back in the event loop; until then the old page, still a child
        // of this widget, would stay visible.
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = page;
    if (page)
        m_layout->addWidget(page, 1);
}

// An online state reaches the last line too: refresh() shows the strip for it while commands are
// pending, so online with 3 pending reads "Offline or stale data — 3 commands pending". Conflicts
// are counted by conflicts(), the other numbers by pending().
QString ContinuityBody::titleFor(const ContinuityState& state) {
    switch (state.status) {
    case ContinuityStatus::syncing:
        return QStringLiteral("Synchronizing %1 queued commands\u2026").arg(state.pending());
    case ContinuityStatus::conflict:
        return QStringLiteral("%1 offline commands require attention").arg(state.conflicts());
    case ContinuityStatus::readOnly:
        return QStringLiteral("Offline authorization expired \u2014 cached read-only mode");
    case ContinuityStatus::online:
    case ContinuityStatus::offline:
    case ContinuityStatus::stale:
        break;
    }
    return QStringLiteral("Offline or stale data \u2014 %1 commands pending").arg(state.pending());
}

QString ContinuityBody::subtitleFor(const QDateTime& lastSyncAt) {
    return QStringLiteral("Last synchronized ") +
           lastSyncAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QColor ContinuityBody::colorFor(ContinuityStatus status) {
    switch (status) {
    case ContinuityStatus::conflict:
        return QColor(0xF4, 0x43, 0x36); // Material red 500
    case ContinuityStatus::readOnly:
        return QColor(0xFF, 0x98, 0x00); // Material orange 500
    case ContinuityStatus::online:
    case ContinuityStatus::offline:
    case ContinuityStatus::stale:
    case ContinuityStatus::syncing:
        break;
    }
    return QColor(0xFF, 0x8F, 0x00); // Material amber 800
}

void ContinuityBody::refresh() {
    if (!m_container)
        return;
    // The session is checked before the continuity provider is touched, because reading that
    // provider starts offline continuity, which must not happen while signed out.
    if (!m_container->read(apiSessionProvider)) {
        m_strip->hide();
        return;
    }
    // Subscribed once, however often refresh() runs; a second subscription would run it twice for
    // each change. The subscription is kept after a sign-out, when the session check above returns
    // first.
    if (!m_continuityWatch)
        m_continuityWatch = m_container->listen(continuityProvider, this, [this] { refresh(); });
    const ContinuityState& continuity = m_container->read(continuityProvider);
    if (continuity.status == ContinuityStatus::online && continuity.pending() == 0) {
        m_strip->hide();
        return;
    }

    const QColor color = colorFor(continuity.status);
    const QString iconName = iconNameFor(continuity.status);
    m_strip->setStyleSheet(stripStyle(color));
    m_icon->setProperty("iconName", iconName);
    m_icon->setPixmap(AppIcon::tinted(AppIcon::named(iconName), QSize(iconSize, iconSize),
                                      Qt::white, devicePixelRatioF()));
    m_title->setText(titleFor(continuity));
    // Before the first synchronisation there is no time to show; the label is hidden, so whatever
    // text it still holds does not matter.
    m_subtitle->setVisible(continuity.lastSyncAt.has_value());
    if (continuity.lastSyncAt)
        m_subtitle->setText(subtitleFor(*continuity.lastSyncAt));
    // A conflict or read-only state with nothing pending still shows the strip, but without the
    // button, as there is nothing to replay.
    m_retry->setVisible(continuity.pending() > 0);
    m_strip->show();
}

void ContinuityBody::retry() {
    // Checked again at the click, since the container or the session may have gone since the strip
    // was drawn.
    if (m_container && m_container->read(apiSessionProvider))
        continuityProvider.notifier(*m_container).replay();
}

} // namespace kiv
