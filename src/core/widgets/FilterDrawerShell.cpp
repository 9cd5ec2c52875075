/*
 * Joins a header, a scrolling body and a footer strip into a panel that slides over a host page.
 * One number, m_progress, drives the slide: 0 puts the panel just outside the host's right edge, 1
 * fully inside it. open() and closeDrawer() set m_open and animate that number; each step goes
 * through setProgress(), which fades the scrim and moves the panel together. Once a closing slide
 * ends, finishClosing() hides both and emits closed(). An event filter keeps the geometry right
 * when the host or the footer strip changes size.
 */
#include "core/widgets/FilterDrawerShell.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/FilterDrawerActionFooter.h"
#include "core/widgets/WidgetTheme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kiv {

namespace {

constexpr int closeIconPixels = 20;
constexpr int shadowHeight = 12;
constexpr qreal scrimOpacity = 0.54;

// Shared by the strips, the panel and the scroll area's sheet, so that they look like one surface.
QColor drawerBackground(const QWidget* widget) {
    return WidgetTheme::of(widget).dark ? QColor(0x1E293B) : QColor(Qt::white);
}

// A strip with a 1-pixel divider line along one edge.
class BorderedStrip : public QWidget {
public:
    BorderedStrip(bool borderOnTop, QWidget* parent)
        : QWidget(parent)
        , m_top(borderOnTop) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), drawerBackground(this));
        // The last pixel row is height() - 1: in a strip 60 high the bottom line is at y = 59.
        const int y = m_top ? 0 : height() - 1;
        p.fillRect(QRect(0, y, width(), 1), WidgetTheme::of(this).divider);
    }

private:
    bool m_top;
};

// The footer's soft shadow cast upwards over the gap between body and footer.
class FooterShadow : public QWidget {
public:
    explicit FooterShadow(QWidget* parent)
        : QWidget(parent) {
        // The shadow is raised above its siblings, so without this it would catch clicks meant for
        // what lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, QColor(0, 0, 0, 0));
        fade.setColorAt(1, QColor(0, 0, 0, 15));
        p.fillRect(rect(), fade);
    }
};

// The scrim over the page while the drawer is out; a click on it closes the drawer.
class DrawerScrim : public QWidget {
public:
    DrawerScrim(FilterDrawerShell* drawer, QWidget* host)
        : QWidget(host)
        , m_drawer(drawer) {
        setObjectName(QStringLiteral("filterDrawerScrim"));
    }

    // Takes the slide's progress, not the final alpha: paintEvent() multiplies it by scrimOpacity,
    // so 0.5 paints black at 0.27.
    void setOpacity(qreal opacity) {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(scrimOpacity * m_opacity)));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // An accepted press stops here; otherwise it would travel on to the host, the scrim's
        // parent.
        event->accept();
        if (m_drawer)
            m_drawer->closeDrawer();
    }

private:
    // The scrim is a child of the host and is removed with deleteLater(), so it can briefly
    // outlive the drawer; the pointer then reads null.
    QPointer<FilterDrawerShell> m_drawer;
    qreal m_opacity = 0;
};

} // namespace

// Body and footer may be null; their places then stay empty. Otherwise the scroll area and the
// strip's layout take them as children, which is how the drawer comes to own them.
FilterDrawerShell::FilterDrawerShell(QWidget* body, FilterDrawerActionFooter* footer,
                                     const QString& title, int width, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
    , m_body(body)
    , m_footer(footer) {
    setObjectName(QStringLiteral("filterDrawer"));
    setAttribute(Qt::WA_StyledBackground, false);
    // Lets open() give the drawer itself the focus, so that Escape reaches keyPressEvent() before
    // any control inside is clicked.
    setFocusPolicy(Qt::StrongFocus);

    m_header = new BorderedStrip(false, this);
    m_header->setObjectName(QStringLiteral("filterDrawerHeader"));
    m_title = new QLabel(title, m_header);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("filterDrawerTitle"));
    // The theme's medium title, made bold.
    m_title->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; }"));
    setTextRole(m_title, TextRole::TitleMedium);
    m_clear = new QPushButton(QStringLiteral("Clear"), m_header);
    m_clear->setObjectName(QStringLiteral("filterDrawerClearButton"));
    m_clear->setProperty("variant", QStringLiteral("text"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_close = new QToolButton(m_header);
    m_close->setObjectName(QStringLiteral("filterDrawerCloseButton"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setIconSize(QSize(closeIconPixels, closeIconPixels));
    m_close->setCursor(Qt::PointingHandCursor);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(20, 16, 8, 16);
    headerRow->setSpacing(4);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_clear);
    headerRow->addWidget(m_close);
    connect(m_clear, &QPushButton::clicked, this, &FilterDrawerShell::clearClicked);
    connect(m_close, &QToolButton::clicked, this, &FilterDrawerShell::closeDrawer);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("filterDrawerBody"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (m_body)
        m_scroll->setWidget(m_body);

    m_footerStrip = new BorderedStrip(true, this);
    m_footerStrip->setObjectName(QStringLiteral("filterDrawerFooter"));
    auto* footerLayout = new QVBoxLayout(m_footerStrip);
    footerLayout->setContentsMargins(20, 12, 20, 20);
    if (m_footer)
        footerLayout->addWidget(m_footer);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_scroll, 1);
    // The footer's shadow falls on this gap, never on the body's last row.
    column->addSpacing(shadowHeight);
    column->addWidget(m_footerStrip);

    m_footerShadow = new FooterShadow(this);
    // The shadow is in no layout. It follows the strip through the move and resize events seen in
    // eventFilter(), so it must exist before the filter is installed.
    m_footerStrip->installEventFilter(this);

    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toReal()); });
    // Both slides end here; m_open tells them apart, and only the end of a closing slide hides the
    // drawer.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (!m_open)
            finishClosing();
    });

    // Uses m_close and m_scroll, so it has to come after both are built.
    refreshLook();
    // An explicit hide keeps the drawer from appearing along with its parent when that is first
    // shown.
    hide();
}

QString FilterDrawerShell::title() const {
    return m_title->text();
}

QSize FilterDrawerShell::sizeHint() const {
    return {m_width, QWidget::sizeHint().height()};
}

// The scrim belongs to the host, not to the drawer, and would stay over the page if it were not
// removed here. It is already null when the host went first.
FilterDrawerShell::~FilterDrawerShell() {
    if (m_scrim) {
        m_scrim->hide();
        m_scrim->deleteLater();
    }
}

void FilterDrawerShell::open(QWidget* host) {
    if (!host)
        return;
    // A new host needs its own scrim and event filter; the old ones are dropped first. Opening
    // again over the same host reuses both.
    if (m_host != host) {
        if (m_host)
            m_host->removeEventFilter(this);
        if (m_scrim)
            m_scrim->deleteLater();
        m_host = host;
        // Drawer and scrim lie over the page as free children, outside its layout.
        setParent(host);
        m_scrim = new DrawerScrim(this, host);
        host->installEventFilter(this);
    }
    m_open = true;
    placeOverHost();
    m_scrim->show();
    // The order of the two raises matters: the scrim goes above the page, then the drawer above
    // the scrim.
    m_scrim->raise();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    m_animation->stop();
    if (m_animationMs <= 0) {
        setProgress(1);
        return;
    }
    m_animation->setDuration(m_animationMs);
    // Starting from the current progress avoids a jump when the drawer is reopened while sliding
    // out: at 0.4 it runs from 0.4 to 1, still over the full duration.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(1.0);
    m_animation->start();
}

// A second call during the closing slide does nothing, because m_open is already false.
void FilterDrawerShell::closeDrawer() {
    if (!m_open)
        return;
    m_open = false;
    m_animation->stop();
    // With no animation, or with the drawer not visible, closed() is emitted before this call
    // returns.
    if (m_animationMs <= 0 || !isVisible()) {
        setProgress(0);
        finishClosing();
        return;
    }
    // Closing takes four fifths of the opening time: 250 ms becomes 200 ms.
    m_animation->setDuration(m_animationMs * 4 / 5);
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(0.0);
    m_animation->start();
}

// The signal comes last, so its receivers find drawer and scrim already hidden.
void FilterDrawerShell::finishClosing() {
    hide();
    if (m_scrim)
        m_scrim->hide();
    Q_EMIT closed();
}

void FilterDrawerShell::setProgress(qreal progress) {
    m_progress = progress;
    // The cast holds because open() is the one place that sets m_scrim, and it creates a
    // DrawerScrim.
    if (m_scrim)
        static_cast<DrawerScrim*>(m_scrim.data())->setOpacity(progress);
    placeOverHost();
}

void FilterDrawerShell::placeOverHost() {
    if (!m_host || !m_scrim)
        return;
    const QRect area = m_host->rect();
    m_scrim->setGeometry(area);
    const int width = qMin(m_width, area.width());
    const int x = area.width() - qRound(width * m_progress);
    setGeometry(x, 0, width, area.height());
}

bool FilterDrawerShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::Resize)
        placeOverHost();
    if (watched == m_footerStrip &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The footer's shadow lies just above the footer, below the body.
        m_footerShadow->setGeometry(0, m_footerStrip->y() - shadowHeight, width(), shadowHeight);
        m_footerShadow->raise();
    }
    // The base class returns false, so host and strip still handle their own events.
    return QWidget::eventFilter(watched, event);
}

void FilterDrawerShell::keyPressEvent(QKeyEvent* event) {
    // Once closing has begun, Escape is no longer taken here and goes to the base class like other
    // keys.
    if (event->key() == Qt::Key_Escape && m_open) {
        closeDrawer();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FilterDrawerShell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), drawerBackground(this));
}

void FilterDrawerShell::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Changes that arrive while refreshLook() is running are skipped, so that its own styling
    // cannot start it again.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) &&
        !m_styling)
        refreshLook();
}

void FilterDrawerShell::refreshLook() {
    m_styling = true;
    const WidgetTheme theme = WidgetTheme::of(this);
    m_close->setIcon(AppIcon::twoTone(
        AppIcon::named(QStringLiteral("close")), QSize(closeIconPixels, closeIconPixels),
        theme.text, WidgetTheme::withAlpha(theme.text, 0.38), devicePixelRatioF()));
    // The body scrolls over the drawer's own background.
    const QString sheet =
        QStringLiteral("QScrollArea#filterDrawerBody, QScrollArea#filterDrawerBody > QWidget > "
                       "QWidget { background-color: %1; }")
            .arg(drawerBackground(this).name());
    // Setting a sheet restyles the scroll area and what it contains, so an unchanged one is not
    // set again.
    if (m_scroll->styleSheet() != sheet)
        m_scroll->setStyleSheet(sheet);
    m_styling = false;
}

} // namespace kiv
