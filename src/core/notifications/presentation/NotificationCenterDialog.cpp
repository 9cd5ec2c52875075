/*
 * Shows the state of the inbox provider on one of three stacked pages: a spinner, a centred
 * message for a failure or an empty inbox, or a scrolling column of rows. readInbox picks the
 * page, once at construction and again whenever the provider changes. Rows never alter their own
 * look; they pass a request to act, which awaits the service and invalidates the provider, and the
 * refetched inbox returns through readInbox as an entirely new column. act and readInbox share
 * m_keepShownList, which holds the old list on show during that refetch.
 */
#include "core/notifications/presentation/NotificationCenterDialog.h"

#include "core/notifications/NotificationInbox.h"
#include "core/notifications/NotificationService.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kiv {

namespace {

// A turning arc while the inbox loads.
class ProgressCircle : public QWidget {
public:
    explicit ProgressCircle(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("notificationsProgress"));
        m_turn.setStartValue(0.0);
        m_turn.setEndValue(360.0);
        m_turn.setDuration(1200);
        // -1 loops without end, so the animation runs until hideEvent stops it; a hidden spinner
        // then causes no repaints.
        m_turn.setLoopCount(-1);
        connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    void showEvent(QShowEvent*) override { m_turn.start(); }
    void hideEvent(QHideEvent*) override { m_turn.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36);
        p.setPen(QPen(WidgetTheme::of(this).primary, 4, Qt::SolidLine, Qt::RoundCap));
        // QPainter counts angles in sixteenths of a degree and counter-clockwise, so the minus
        // sign turns the arc clockwise: a quarter turn of 90 gives -1440.
        const int start = int(-m_turn.currentValue().toReal() * 16);
        p.drawArc(circle, start, 270 * 16);
    }

private:
    QVariantAnimation m_turn;
};

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The default format guesses, and would render a service text that looks like HTML as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// One inbox entry: icon, title, message and time, and the dismiss button.
class NotificationRow : public QWidget {
public:
    // The row is a snapshot of the entry: read state, texts and icon are fixed here, and a change
    // shows only when showList builds a new row. It keeps a plain pointer to the dialog, which
    // owns the list the row sits in.
    NotificationRow(const CoreNotification& entry, NotificationCenterDialog* dialog,
                    QWidget* parent)
        : QWidget(parent)
        , m_unread(entry.isUnread()) {
        setObjectName(QStringLiteral("notificationRow:") + entry.id);
        if (m_unread) {
            setCursor(Qt::PointingHandCursor);
            // Marking read is reachable from the keyboard too: Tab to the row, Enter or Space.
            setFocusPolicy(Qt::TabFocus);
        }
        // Taken from the dialog, because the column this row is built into has no parent yet and
        // is not part of the window.
        const WidgetTheme theme = WidgetTheme::of(dialog);

        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("notificationIcon"));
        const bool urgent = entry.isUrgent();
        icon->setProperty("urgent", urgent);
        icon->setPixmap(AppIcon::tinted(
            AppIcon::named(urgent ? QStringLiteral("priority-high")
                                  : QStringLiteral("notifications-outlined")),
            QSize(22, 22), urgent ? QColor(0xFF9800) : theme.primary, devicePixelRatioF()));
        icon->setFixedSize(24, 24);

        auto* title = plainLabel(entry.title(), this);
        title->setObjectName(QStringLiteral("notificationTitle"));
        title->setFont(WidgetTheme::font(TextRole::TitleSmall, m_unread ? 700 : 500));
        auto* detail = plainLabel(entry.message() + QLatin1Char('\n') +
                                      NotificationCenterDialog::relativeTime(entry.createdAt),
                                  this);
        detail->setObjectName(QStringLiteral("notificationDetail"));
        detail->setFont(WidgetTheme::font(TextRole::BodyMedium));
        QPalette muted = detail->palette();
        muted.setColor(QPalette::WindowText, theme.mutedText);
        detail->setPalette(muted);

        auto* dismiss = new QToolButton(this);
        dismiss->setObjectName(QStringLiteral("dismissNotification:") + entry.id);
        dismiss->setToolTip(QStringLiteral("Dismiss"));
        dismiss->setAccessibleName(QStringLiteral("Dismiss"));
        dismiss->setAutoRaise(true);
        dismiss->setCursor(Qt::PointingHandCursor);
        dismiss->setIconSize(QSize(18, 18));
        clickOnEnter(dismiss);
        dismiss->setIcon(AppIcon::twoTone(AppIcon::named(QStringLiteral("close")), QSize(18, 18),
                                          theme.mutedText, theme.mutedText, devicePixelRatioF()));
        // The id is captured by value, since the entry belongs to a list that may be replaced
        // before the click comes.
        QObject::connect(dismiss, &QToolButton::clicked, this, [dialog, id = entry.id] {
            dialog->act([id](const NotificationService& s) { return s.dismiss(id); });
        });
        m_markRead = [dialog, id = entry.id] {
            dialog->act([id](const NotificationService& s) { return s.markRead(id); });
        };

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(title);
        texts->addWidget(detail);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 8, 12);
        row->setSpacing(16);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addLayout(texts, 1);
        row->addWidget(dismiss, 0, Qt::AlignVCenter);
    }

    bool isUnread() const { return m_unread; }

protected:
    void paintEvent(QPaintEvent*) override {
        // A row already read paints nothing of its own. The focus ring can wait behind this check
        // because only unread rows take focus.
        if (!m_unread)
            return;
        QPainter p(this);
        const QColor primary = WidgetTheme::of(this).primary;
        p.fillRect(rect(), WidgetTheme::withAlpha(primary, 0.06));
        if (hasFocus())
            FocusRing::paint(p, QRectF(rect()).adjusted(2, 2, -2, -2), 6, primary);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // Ignoring auto-repeat makes a held key send one request, not a stream of them.
        if (m_unread && !event->isAutoRepeat() &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            m_markRead();
            return;
        }
        // The base class ignores the key, which lets it travel on to the parent widgets; without
        // this call, keys meant for the dialog would end here.
        QWidget::keyPressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The position check lets the user press on a row, drag off it and release without marking
        // it read.
        if (event->button() == Qt::LeftButton && m_unread && rect().contains(event->pos()))
            m_markRead();
    }

private:
    bool m_unread;
    std::function<void()> m_markRead;
};

} // namespace

// Converts to local time first, so the date may differ from the one in the stored time. Each part
// but the year is padded to two digits: 9:05 on 31 January gives "01-31 09:05" after the year.
QString NotificationCenterDialog::relativeTime(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const auto two = [](int value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    return QString::number(local.date().year()) + QLatin1Char('-') + two(local.date().month()) +
           QLatin1Char('-') + two(local.date().day()) + QLatin1Char(' ') +
           two(local.time().hour()) + QLatin1Char(':') + two(local.time().minute());
}

NotificationCenterDialog::NotificationCenterDialog(state::ProviderContainer& container,
                                                   QWidget* anyWidgetInWindow)
    : OverlayDialog(anyWidgetInWindow)
    , m_container(container) {
    setObjectName(QStringLiteral("NotificationCenterDialog"));
    setAccessibleName(title);
    QWidget* card = this->card();

    auto* heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    setTextRole(heading, TextRole::TitleLarge);

    m_stack = new QStackedWidget(card);
    m_stack->setObjectName(QStringLiteral("notificationsContent"));
    // A fixed size for all three pages keeps the dialog from jumping when the content changes.
    m_stack->setFixedSize(520, 480);
    m_spinner = new ProgressCircle(m_stack);
    m_message = plainLabel(QString(), m_stack);
    m_message->setObjectName(QStringLiteral("notificationsMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("notificationsList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the scroll area itself out of the Tab order, so Tab moves between the rows and their
    // buttons.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_stack->addWidget(m_spinner);
    m_stack->addWidget(m_message);
    m_stack->addWidget(m_scroll);

    auto* close = new AppButton(
        QStringLiteral("Close"), [this] { this->close(); }, AppButtonVariant::Text,
        AppButtonSize::Normal, card);
    close->setObjectName(QStringLiteral("closeNotifications"));

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(m_stack);
    layout->addWidget(close, 0, Qt::AlignRight);

    container.listen(notificationInboxProvider, this, [this] { readInbox(); });
    // The inbox has usually been fetched by the time the dialog opens, so its current state is
    // shown at once and not only at the next change.
    readInbox();
}

QStringList NotificationCenterDialog::shownIds() const {
    // m_shownIds is not cleared when a message or the spinner takes over, so the content decides
    // whether it still counts.
    return m_content == Content::List ? m_shownIds : QStringList();
}

// Loading is tested first, then the error, and only then is the value read, so the dereference
// below is reached with a delivered list.
void NotificationCenterDialog::readInbox() {
    const NotificationInbox& inbox = m_container.read(notificationInboxProvider);
    if (inbox.isLoading()) {
        // During a refetch after an action the current page stays, be it the list or a message. If
        // the spinner is already showing there is nothing to keep, and it simply goes on.
        if (m_keepShownList && m_content != Content::Loading)
            return;
        m_content = Content::Loading;
        m_stack->setCurrentWidget(m_spinner);
        return;
    }
    // Any delivered result, a failure included, ends the keeping, so a later reload not caused by
    // an action shows the spinner again.
    m_keepShownList = false;
    if (inbox.hasError()) {
        m_content = Content::Error;
        showMessage(errorText + QLatin1Char('\n') + inbox.error());
        return;
    }
    const NotificationList& entries = *inbox.value();
    if (entries.isEmpty()) {
        m_content = Content::Empty;
        showMessage(emptyText);
        return;
    }
    m_content = Content::List;
    showList(entries);
}

void NotificationCenterDialog::showMessage(const QString& text) {
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
}

void NotificationCenterDialog::showList(const NotificationList& entries) {
    // Read before the old list is taken out, for the setValue at the end, which limits it to the
    // scroll range in force then.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("notificationsColumn"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_shownIds.clear();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            auto* divider = new QFrame(list);
            divider->setFrameShape(QFrame::HLine);
            column->addWidget(divider);
        }
        column->addWidget(new NotificationRow(entries[i], this, list));
        m_shownIds.append(entries[i].id);
    }
    // Takes up the spare height, so a few rows stay together at the top and are not spread over
    // the page.
    column->addStretch(1);
    // Later, not now: a click in the old list may be what brought the new one.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    // The old list has to be taken out before this call, because setWidget deletes at once the
    // widget it replaces.
    m_scroll->setWidget(list);
    // Has to follow setWidget, which turns the background fill on.
    list->setAutoFillBackground(false); // the dialog's surface shows through
    m_list = list;
    m_stack->setCurrentWidget(m_scroll);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QCoro::Task<>
NotificationCenterDialog::act(std::function<QCoro::Task<>(const NotificationService&)> request) {
    // Both the dialog and the container can be gone when the answer comes, so nothing after the
    // await goes through this or m_container without a check.
    QPointer<NotificationCenterDialog> self(this);
    QPointer<state::ProviderContainer> container(&m_container);
    // The local shared pointer keeps the service alive for the whole request, even if the provider
    // is rebuilt meanwhile. The request itself is a by-value parameter, so it and the id it
    // captured live in the coroutine frame too.
    const std::shared_ptr<NotificationService> service =
        m_container.read(notificationServiceProvider);
    try {
        co_await request(*service);
    } catch (...) {
        // Leaves before the invalidation, so a failed action causes no refetch and the row can be
        // tried again. An id that the path builder refuses ends here as well.
        co_return; // the list stays as it is, without a message
    }
    // Set before the invalidation, which can bring the loading state to readInbox straight away;
    // set afterwards, the flag would come too late and the spinner would replace the list.
    if (self)
        self->m_keepShownList = true;
    // Also when the dialog was closed meanwhile: the inbox has changed on the service.
    if (container)
        container->invalidate(notificationInboxProvider);
}

} // namespace kiv
