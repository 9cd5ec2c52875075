/*
 * Lays out a narrow rail of destinations beside the page area. The constructor builds the rail
 * from the groups, wires clicks to the navigation and logout callbacks, then marks the current
 * route. A click only reports a default route; the selection moves when setCurrentRoute() is
 * called. Group i and destination i belong together, which setCurrentRoute() relies on, and each
 * destination paints itself from its group and its selected state.
 */
#include "core/shell/TabletLayout.h"

#include "core/shell/AnimatedPageSwitcher.h"
#include "core/shell/ShellContentArea.h"
#include "core/shell/ShellIconButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kiv {

namespace {

// A destination from the top: 4 of space, a pill of 32, then the label in what remains of the 68.
constexpr int destinationHeight = 68;
constexpr int pillTop = 4;
constexpr int pillHeight = 32;

// The rail's surface in the card colour.
class RailPanel : public QWidget {
public:
    explicit RailPanel(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("navigationRail"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), WidgetTheme::of(this).surface);
    }
};

// The insights mark at the top of the rail.
class RailLeading : public QWidget {
public:
    explicit RailLeading(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("railLeading"));
        setFixedHeight(72);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        AppIcon::paint(p, AppIcon::named(QStringLiteral("insights")),
                       QRectF((width() - 28) / 2.0, (height() - 28) / 2.0, 28, 28),
                       WidgetTheme::of(this).primary);
    }
};

} // namespace

RailDestination::RailDestination(SidebarGroup group, QWidget* parent)
    : QAbstractButton(parent)
    , m_group(std::move(group)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    clickOnEnter(this);
    setText(m_group.label);
    setAccessibleName(m_group.label);
    setToolTip(m_group.label);
    setFixedHeight(destinationHeight);
}

void RailDestination::setSelected(bool selected) {
    // setCurrentRoute() calls this on every destination, so only those that change are repainted.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize RailDestination::sizeHint() const {
    return {TabletLayout::railWidth, destinationHeight};
}

// Static like labelRect(), so a label can be measured without a destination, using the values
// paintEvent() draws with.
QFont RailDestination::labelFont(bool selected) {
    return WidgetTheme::font(TextRole::LabelMedium, selected ? 700 : 500, 11);
}

// A width of 80 gives x 2, y 38, 76 wide and 28 high, which ends 2 above the bottom edge.
QRect RailDestination::labelRect(int width) {
    // Room for two lines, so a two-word label such as "Product Catalog" wraps instead of
    // being cut.
    return {2, pillTop + pillHeight + 2, width - 4, destinationHeight - pillTop - pillHeight - 4};
}

void RailDestination::paintEvent(QPaintEvent*) {
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At the rail's width of 80 the pill runs from 12 to 68. The radius of 16 used below is half
    // its height, so its ends are fully round.
    const QRectF pill((width() - 56) / 2.0, pillTop, 56, pillHeight);
    p.setPen(Qt::NoPen);
    if (m_selected) {
        p.setBrush(theme.primary);
        p.drawRoundedRect(pill, 16, 16);
    } else if (underMouse() || hasFocus()) {
        p.setBrush(WidgetTheme::withAlpha(theme.text, 0.06));
        p.drawRoundedRect(pill, 16, 16);
    }
    // The ring goes around the whole destination, label included, so focus also shows on a
    // selected one.
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()).adjusted(4, 1, -4, -1), 12, theme.primary);
    AppIcon::paint(p, AppIcon::named(m_selected ? m_group.activeIcon : m_group.icon),
                   QRectF(pill.center().x() - 12, pill.center().y() - 12, 24, 24),
                   m_selected ? QColor(Qt::white) : theme.mutedText);
    p.setFont(labelFont(m_selected));
    p.setPen(m_selected ? theme.primary : theme.mutedText);
    p.drawText(labelRect(width()), labelFlags, m_group.label);
}

TabletLayout::TabletLayout(state::ProviderContainer& container, QList<SidebarGroup> groups,
                           const QString& currentRoute, NavigateCallback onNavigate,
                           LogoutCallback onLogout, const ShellTimings& timings, QWidget* parent)
    : ShellLayout(parent)
    , m_groups(std::move(groups)) {
    setObjectName(QStringLiteral("tabletLayout"));

    auto* rail = new RailPanel(this);
    rail->setFixedWidth(railWidth);
    auto* destinations = new QWidget;
    destinations->setObjectName(QStringLiteral("railDestinations"));
    auto* destinationColumn = new QVBoxLayout(destinations);
    destinationColumn->setContentsMargins(0, 0, 0, 0);
    destinationColumn->setSpacing(2);
    for (int i = 0; i < m_groups.size(); ++i) {
        auto* destination = new RailDestination(m_groups[i], destinations);
        destination->setObjectName(QStringLiteral("railDestination%1").arg(i));
        // The route is the group's default, so Product Catalog opens "/catalog/products" rather
        // than its prefix "/catalog". Each destination holds its own copy of the callback, and an
        // empty callback makes the click do nothing.
        connect(destination, &RailDestination::clicked, this,
                [onNavigate, route = m_groups[i].defaultRoute] {
                    if (onNavigate)
                        onNavigate(route);
                });
        destinationColumn->addWidget(destination);
        m_destinations.append(destination);
    }
    // Takes the spare height, so the destinations stay together at the top.
    destinationColumn->addStretch(1);
    auto* scroll = new QScrollArea(rail);
    scroll->setFrameShape(QFrame::NoFrame);
    // Fits the column to the rail's width. In a low window the column stays taller than the
    // viewport and can still be scrolled, by wheel for instance, though both bars are hidden.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only its destinations take the keyboard focus; the area itself would show nothing.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() takes ownership of the column, which was made without a parent, and turns on its
    // background filling. Switching the filling off must therefore come after this call, or the
    // column would cover the panel's surface colour.
    scroll->setWidget(destinations);
    destinations->setAutoFillBackground(false);

    auto* logout = m_logout = new ShellIconButton(QStringLiteral("logout"), 22, rail);
    logout->setObjectName(QStringLiteral("railLogoutButton"));
    logout->setToolTip(QStringLiteral("Logout"));
    logout->setAccessibleName(QStringLiteral("Logout"));
    logout->setFixedSize(44, 44);
    // Moved rather than copied, as this is the callback's only use.
    connect(logout, &QToolButton::clicked, this, [onLogout = std::move(onLogout)] {
        if (onLogout)
            onLogout();
    });

    auto* railColumn = new QVBoxLayout(rail);
    railColumn->setContentsMargins(0, 0, 0, 16);
    railColumn->setSpacing(0);
    railColumn->addWidget(new RailLeading(rail));
    // Only the scroll area stretches, so the mark stays at the top and the logout button at the
    // bottom.
    railColumn->addWidget(scroll, 1);
    railColumn->addWidget(logout, 0, Qt::AlignHCenter);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    // Made after the rail, so Tab reaches the rail first, then the header, then the page.
    m_content = new ShellContentArea(container, timings, this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(rail);
    row->addWidget(divider);
    row->addWidget(m_content, 1);

    // Must follow the creation of the destinations, as none of them is selected until this runs.
    setCurrentRoute(currentRoute);
}

AnimatedPageSwitcher* TabletLayout::switcher() const {
    return m_content->switcher();
}

void TabletLayout::setSignOutEnabled(bool enabled) {
    m_logout->setEnabled(enabled);
}

void TabletLayout::setCurrentRoute(const QString& currentRoute) {
    // A route that fits no group gives -1, which becomes 0 and marks the first destination.
    // Without groups the index is 0 too, and the loop does not run.
    m_selected = qMax(0, firstActiveGroup(m_groups, currentRoute));
    for (int i = 0; i < m_destinations.size(); ++i)
        m_destinations[i]->setSelected(i == m_selected);
}

} // namespace kiv
