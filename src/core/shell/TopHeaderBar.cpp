/*
 * Lays out and paints the title bar and decides when its search field shows. The constructor
 * builds one row of widgets and leaves the field hidden. A show or resize of the bar, or a resize
 * of the window around it, then ends in followWindowWidth(), which compares the window's width
 * with the threshold. The bar hears of the window's resizes through an event filter that moves
 * along when the bar changes windows.
 */
#include "core/shell/TopHeaderBar.h"

#include "core/notifications/presentation/NotificationBell.h"
#include "core/shell/ShellIconButton.h"
#include "core/shell/StoreScopeSwitcher.h"
#include "core/shell/WindowButtons.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>

namespace kiv {

namespace {

const QString searchHint = QStringLiteral("Search within the current workspace");
const QString searchToolTip =
    QStringLiteral("Use search inside each workspace. Universal search is coming later.");

// Where universal search will go: a rounded field that is always disabled.
class HeaderSearchField : public QWidget {
public:
    explicit HeaderSearchField(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("headerSearchField"));
        setAccessibleName(searchHint);
        setToolTip(searchToolTip);
        setFixedSize(300, 40);
        setEnabled(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.dark ? theme.scaffold : QColor(0xF1F5F9));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        AppIcon::paint(p, AppIcon::named(QStringLiteral("search")),
                       QRectF(14, (height() - 20) / 2.0, 20, 20), theme.mutedText);
        p.setPen(theme.mutedText);
        const QFont font = WidgetTheme::font(TextRole::BodyMedium);
        p.setFont(font);
        // The text starts 10 px after the icon (14 + 20 + 10 = 44) and leaves 12 px free on the
        // right: at the fixed width of 300 it gets 300 - 56 = 244 px.
        const QRect text(44, 0, width() - 56, height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(font).elidedText(searchHint, Qt::ElideRight, text.width()));
    }
};

} // namespace

TopHeaderBar::TopHeaderBar(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_search(new HeaderSearchField(this))
    , m_stores(new StoreScopeSwitcher(container, this))
    , m_bell(new NotificationBell(container, this)) {
    setObjectName(QStringLiteral("topHeaderBar"));
    setFixedHeight(barHeight);
    new WindowDragArea(container, this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(0);
    row->addWidget(m_search);
    row->addStretch(1);
    row->addWidget(m_stores);
    row->addSpacing(16);
    row->addWidget(m_bell);
#if !defined(Q_OS_MACOS) && !defined(Q_OS_IOS) && !defined(Q_OS_ANDROID)
    // Only where WindowButtons fills its row; elsewhere the divider would stand beside nothing.
    row->addSpacing(12);
    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("windowButtonsDivider"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(24);
    row->addWidget(divider);
    row->addSpacing(8);
    row->addWidget(new WindowButtons(container, this));
#endif
    // Hidden explicitly, so that showing the bar does not bring the field up before the window is
    // measured.
    m_search->hide();
}

bool TopHeaderBar::showsSearchField() const {
    // isVisibleTo() ignores whether the bar itself is on screen, so the answer also holds while
    // the bar is hidden.
    return m_search->isVisibleTo(this);
}

void TopHeaderBar::followWindowWidth() {
    QWidget* top = window();
    // window() changes when the bar moves to another parent. The old window may be gone by then,
    // which leaves the pointer null.
    if (top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        // A bar that is its own window hears of its size through resizeEvent() and needs no
        // filter.
        if (top != this)
            top->installEventFilter(this);
    }
    // The window's width counts, not the bar's, and the limit is inclusive: shown at 1280, hidden
    // at 1279.
    m_search->setVisible(top->width() >= searchFieldMinWindowWidth);
}

bool TopHeaderBar::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends Resize once the widget has its new size, so width() is current although the filter
    // runs before the window handles the event.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        followWindowWidth();
    return QWidget::eventFilter(watched, event);
}

void TopHeaderBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followWindowWidth();
}

void TopHeaderBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followWindowWidth();
}

void TopHeaderBar::paintEvent(QPaintEvent*) {
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    p.fillRect(rect(), theme.surface);
    p.fillRect(QRect(0, height() - 1, width(), 1), theme.divider);
}

} // namespace kiv
