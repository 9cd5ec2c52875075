/*
 * Shows the page under an app bar and lays a navigation drawer over both on request. The drawer is
 * built afresh by openDrawer from the groups and the current route and discarded by closeDrawer,
 * so its tiles need no way to follow later route changes. It reports back through two callbacks: a
 * chosen route closes the drawer and then goes to m_onNavigate, while Escape or a press beside the
 * sheet just closes it. While it is open, the drawer keeps Tab and unhandled keys to itself and
 * follows the layout's size through resizeEvent.
 */
#include "core/shell/MobileLayout.h"

#include "core/shell/AnimatedPageSwitcher.h"
#include "core/shell/ShellIconButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kiv {

namespace {

constexpr int appBarHeight = 56;

// The app bar's surface in the scaffold colour.
class AppBar : public QWidget {
public:
    explicit AppBar(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("mobileAppBar"));
        setFixedHeight(appBarHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), WidgetTheme::of(this).scaffold);
    }
};

// One row of the drawer: a group's header or an entry. Painted like a list tile.
class DrawerTile : public QAbstractButton {
public:
    // Icon, active state and indent are fixed for the tile's life; open or closed is the one thing
    // that changes later.
    DrawerTile(const QString& icon, const QString& label, bool active, int indent, bool expandable,
               QWidget* parent)
        : QAbstractButton(parent)
        , m_icon(icon)
        , m_active(active)
        , m_indent(indent)
        , m_expandable(expandable) {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        clickOnEnter(this);
        setFixedHeight(48);
    }

    bool isActive() const { return m_active; }
    void setOpen(bool open) {
        m_open = open;
        update();
    }
    bool isOpen() const { return m_open; }

protected:
    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An active group with entries gets no fill, just the primary colour on its icon and text;
        // the fill is left to the active entry below it. The fill also wins over the hover tint.
        if (m_active && !m_expandable)
            p.fillRect(rect(), WidgetTheme::withAlpha(theme.primary, theme.dark ? 0.18 : 0.10));
        else if (underMouse())
            p.fillRect(rect(), WidgetTheme::withAlpha(theme.text, 0.04));
        if (hasFocus())
            FocusRing::paint(p, QRectF(rect()).adjusted(6, 2, -6, -2), 8, theme.primary);
        const QColor tone = m_active ? theme.primary : theme.mutedText;
        const int left = 16 + m_indent;
        AppIcon::paint(p, AppIcon::named(m_icon), QRectF(left, (height() - 22) / 2.0, 22, 22),
                       tone);
        const QFont font = WidgetTheme::font(TextRole::BodyLarge, m_active ? 700 : 500);
        p.setFont(font);
        p.setPen(m_active ? theme.primary : theme.text);
        // An expandable tile ends its label 8 pixels before the chevron, which starts at width() -
        // 40.
        const int right = m_expandable ? width() - 48 : width() - 16;
        // The label starts 42 after the icon's left edge: 22 for the icon and 20 of gap. In a 304
        // wide sheet a group with entries has its label at 58 and 256 - 58 = 198 pixels for it.
        const QRect label(left + 22 + 20, 0, qMax(0, right - left - 42), height());
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(font).elidedText(text(), Qt::ElideRight, label.width()));
        if (m_expandable) {
            const QRectF chevron(width() - 40, (height() - 22) / 2.0, 22, 22);
            p.save();
            p.translate(chevron.center());
            // Turned about its own centre by the translations around it, in one step without
            // animation.
            p.rotate(m_open ? 180 : 0);
            p.translate(-chevron.center());
            AppIcon::paint(p, AppIcon::named(QStringLiteral("expand-more")), chevron, tone);
            p.restore();
        }
    }

private:
    QString m_icon;
    bool m_active;
    int m_indent;
    bool m_expandable;
    bool m_open = false;
};

// The drawer's brand band.
class DrawerHeader : public QWidget {
public:
    explicit DrawerHeader(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("drawerHeader"));
        setFixedHeight(176);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        p.fillRect(rect(),
                   WidgetTheme::over(WidgetTheme::withAlpha(theme.primary, 0.10), theme.surface));
        AppIcon::paint(p, AppIcon::named(QStringLiteral("insights")),
                       QRectF((width() - 48) / 2.0, 36, 48, 48), theme.primary);
        p.setPen(theme.text);
        p.setFont(WidgetTheme::font(TextRole::TitleLarge, 700, 20));
        p.drawText(QRect(0, 94, width(), 28), Qt::AlignCenter, QStringLiteral("Orvane ERP"));
        p.setPen(theme.mutedText);
        p.setFont(WidgetTheme::font(TextRole::BodyMedium));
        p.drawText(QRect(0, 124, width(), 20), Qt::AlignCenter, QStringLiteral("KIV Module"));
    }
};

// The drawer's sheet: the card colour.
class DrawerPanel : public QWidget {
public:
    explicit DrawerPanel(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("drawerPanel"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), WidgetTheme::of(this).surface);
    }
};

} // namespace

// Builds one tile per group, and for a group with entries a container of entry tiles under it.
// Neither the groups nor the route is kept, so the drawer shows the state at the moment it was
// opened.
MobileDrawer::MobileDrawer(const QList<SidebarGroup>& groups, const QString& currentRoute,
                           std::function<void(const QString&)> onChoose,
                           std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent)
    , m_panel(new DrawerPanel(this))
    , m_onDismiss(std::move(onDismiss)) {
    setObjectName(QStringLiteral("mobileDrawer"));

    // Made without a parent; scroll->setWidget below takes ownership.
    auto* tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("drawerTiles"));
    auto* column = new QVBoxLayout(tiles);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    for (int i = 0; i < groups.size(); ++i) {
        const SidebarGroup& group = groups[i];
        const bool active = group.isActiveFor(currentRoute);
        const QString icon = active ? group.activeIcon : group.icon;
        auto* tile = new DrawerTile(icon, group.label, active, 0, group.hasItems(), tiles);
        // The index in the name matters: focusFirstTile looks up "drawerGroup0".
        tile->setObjectName(QStringLiteral("drawerGroup%1").arg(i));
        column->addWidget(tile);
        if (!group.hasItems()) {
            // The callback and the route are captured by copy, because the constructor's arguments
            // may be gone when the click comes.
            connect(tile, &QAbstractButton::clicked, this,
                    [onChoose, route = group.defaultRoute] { onChoose(route); });
            continue;
        }
        // One container for the entries, so that the whole group is shown or hidden with a single
        // call.
        auto* children = new QWidget(tiles);
        children->setObjectName(QStringLiteral("drawerEntries%1").arg(i));
        auto* childColumn = new QVBoxLayout(children);
        childColumn->setContentsMargins(0, 0, 0, 0);
        childColumn->setSpacing(0);
        for (const SidebarItem& item : group.items) {
            auto* entry = new DrawerTile(item.icon, item.label, item.isActiveFor(currentRoute), 24,
                                         false, children);
            entry->setObjectName(QStringLiteral("drawerItem:") + item.route);
            connect(entry, &QAbstractButton::clicked, this,
                    [onChoose, route = item.route] { onChoose(route); });
            childColumn->addWidget(entry);
        }
        column->addWidget(children);
        // The chevron and the container's visibility have to start out equal, since the click
        // handler derives the second from the first.
        tile->setOpen(active);
        children->setVisible(active);
        // Each group toggles on its own, so several can be open together; opening one does not
        // close another.
        connect(tile, &QAbstractButton::clicked, this, [tile, children] {
            tile->setOpen(!tile->isOpen());
            children->setVisible(tile->isOpen());
        });
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);

    auto* scroll = new QScrollArea(m_panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Without a fill of its own the viewport lets the panel's surface colour through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(tiles);
    // Has to come after setWidget, which switches the widget's background fill on.
    tiles->setAutoFillBackground(false);

    auto* panelColumn = new QVBoxLayout(m_panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(0);
    panelColumn->addWidget(new DrawerHeader(m_panel));
    panelColumn->addWidget(scroll, 1);
}

void MobileDrawer::focusFirstTile() {
    // Without groups there is no such tile, and the focus stays where it was.
    if (auto* first = findChild<QAbstractButton*>(QStringLiteral("drawerGroup0")))
        first->setFocus(Qt::TabFocusReason);
}

void MobileDrawer::keyPressEvent(QKeyEvent* event) {
    // Keys that the focused tile does not use come up to the drawer through its parents. The
    // dismiss callback may be empty, in which case Escape is swallowed like the rest.
    if (event->key() == Qt::Key_Escape && m_onDismiss) {
        m_onDismiss();
        return;
    }
    // Keys never reach the page behind the drawer.
    event->accept();
}

bool MobileDrawer::focusNextPrevChild(bool next) {
    // The keyboard stays inside the open drawer, as it does inside a dialog.
    QList<QAbstractButton*> tiles;
    // isVisibleTo(this) looks at visibility below the drawer, which leaves out the entries of
    // closed groups.
    for (QAbstractButton* tile : findChildren<QAbstractButton*>()) {
        if (tile->isVisibleTo(this) && (tile->focusPolicy() & Qt::TabFocus))
            tiles.append(tile);
    }
    // Returning true reports the step as handled, so Qt does not go looking for a target outside
    // the drawer.
    if (tiles.isEmpty())
        return true;
    // findChildren walks depth first, so entries follow their group: the reading order.
    const qsizetype at = tiles.indexOf(qobject_cast<QAbstractButton*>(focusWidget()));
    // Wraps at both ends. With 5 tiles, forward from 4 gives (4 + 1) % 5 = 0 and back from 0 gives
    // (0 + 4) % 5 = 4; adding count - 1 avoids the negative remainder that subtracting 1 could
    // give. If no tile has the focus, the step goes to the first or the last one.
    const qsizetype count = tiles.size();
    const qsizetype target =
        at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    tiles[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MobileDrawer::resizeEvent(QResizeEvent*) {
    // At least 56 pixels of scrim stay free to press. From a width of 360 up the sheet has its
    // full 304; at 320 it has 264.
    m_panel->setGeometry(0, 0, qMin(panelWidth, width() - 56), height());
}

void MobileDrawer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black at 138 of 255, about 54 percent, so the page stays visible behind. The panel is a
    // child and paints over this.
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

// Presses on empty parts of the sheet also arrive here from its children, so the position has to
// be checked. The base class is not called, which leaves the event accepted and keeps it from the
// layout behind.
void MobileDrawer::mousePressEvent(QMouseEvent* event) {
    // A press on the scrim beside the sheet closes the drawer.
    if (!m_panel->geometry().contains(event->pos()) && m_onDismiss)
        m_onDismiss();
}

MobileLayout::MobileLayout(QList<SidebarGroup> groups, const QString& currentRoute,
                           NavigateCallback onNavigate, const ShellTimings& timings,
                           QWidget* parent)
    : ShellLayout(parent)
    , m_groups(std::move(groups))
    , m_currentRoute(currentRoute)
    , m_onNavigate(std::move(onNavigate))
    , m_switcher(new AnimatedPageSwitcher(timings, this)) {
    setObjectName(QStringLiteral("mobileLayout"));

    auto* bar = new AppBar(this);
    m_menu = new ShellIconButton(QStringLiteral("menu"), 24, bar);
    m_menu->setObjectName(QStringLiteral("drawerMenuButton"));
    m_menu->setAccessibleName(QStringLiteral("Open navigation menu"));
    m_menu->setFixedSize(44, 44);
    connect(m_menu, &QToolButton::clicked, this, &MobileLayout::openDrawer);
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("mobileTitle"));
    // Group labels are shown literally, even if one looks like markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(WidgetTheme::font(TextRole::TitleLarge, 600, 20));

    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(6, 0, 6, 0);
    barRow->addWidget(m_menu);
    barRow->addWidget(m_title, 1);
    barRow->addSpacing(44); // as wide as the menu button, so the title stays centred

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_switcher, 1);

    // Gives the title its first text, so it must run after m_title has been made.
    setCurrentRoute(currentRoute);
}

QString MobileLayout::title() const {
    return m_title->text();
}

// Stores the route for the next drawer and takes the title from the first active group, or the
// fallback if the index is negative. A drawer that is already open keeps its old highlight.
void MobileLayout::setCurrentRoute(const QString& currentRoute) {
    m_currentRoute = currentRoute;
    const int active = firstActiveGroup(m_groups, currentRoute);
    m_title->setText(active >= 0 ? m_groups[active].label : fallbackTitle);
}

void MobileLayout::openDrawer() {
    // A second request while the drawer is open leaves the existing one alone.
    if (m_drawer)
        return;
    m_drawer = new MobileDrawer(
        m_groups, m_currentRoute,
        [this](const QString& route) {
            // route refers to the copy inside the tile's click connection. It is still valid after
            // closing, because deleteLater keeps the tiles alive until control is back in the
            // event loop.
            closeDrawer();
            if (m_onNavigate)
                m_onNavigate(route);
        },
        [this] { closeDrawer(); }, this);
    // The drawer is not part of the column layout, so it is sized by hand here and in resizeEvent,
    // and raised above the bar and the page.
    m_drawer->setGeometry(rect());
    m_drawer->raise();
    m_drawer->show();
    m_drawer->focusFirstTile();
}

void MobileLayout::closeDrawer() {
    if (!m_drawer)
        return;
    // Read before hide(), which takes the focus away from a hidden widget and would make this
    // false.
    const bool hadFocus = m_drawer->isAncestorOf(QApplication::focusWidget());
    m_drawer->hide();
    // Later, not now: the tap that closes it runs inside it.
    m_drawer->deleteLater();
    // The QPointer would clear itself only at the later deletion. Cleared now, drawer() reports
    // closed at once and openDrawer can build a new one straight away.
    m_drawer = nullptr;
    // The focus goes back to the menu button only if the drawer had it, so closing does not steal
    // it from another widget.
    if (hadFocus)
        m_menu->setFocus(Qt::OtherFocusReason);
}

void MobileLayout::resizeEvent(QResizeEvent* event) {
    ShellLayout::resizeEvent(event);
    if (m_drawer)
        m_drawer->setGeometry(rect());
}

} // namespace kiv
