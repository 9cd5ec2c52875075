/*
 * Builds the wide shell: a sidebar column of brand row, accordion, divider and footer, next to the
 * content area that takes the remaining width. Clicks on the two brand buttons end in
 * setCollapsed, which records the new state in m_isCollapsed, moves the sidebar to its new width
 * through m_resize or in one jump, and then has showCollapsedState hand the flag to the brand row,
 * the accordion and the footer. The sidebar's fixed width is the one record of how wide it is now,
 * so a change of mind halfway starts from there. Route and sign-out changes are passed on to the
 * accordion and the footer.
 */
#include "core/shell/DesktopLayout.h"

#include "core/shell/AnimatedPageSwitcher.h"
#include "core/shell/DelayedToolTip.h"
#include "core/shell/ShellContentArea.h"
#include "core/shell/ShellIconButton.h"
#include "core/shell/SidebarAccordion.h"
#include "core/shell/SidebarFooter.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WindowControlChannel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kiv {

namespace {

constexpr int brandHeight = 70;

// The sidebar's own surface: the card colour with a divider along its right edge.
class SidebarPanel : public QWidget {
public:
    explicit SidebarPanel(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("desktopSidebar"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        p.fillRect(rect(), theme.surface);
        // The last pixel column; sidebarColumn keeps a right margin of 1 so that no child covers
        // it.
        p.fillRect(QRect(width() - 1, 0, 1, height()), theme.divider);
    }
};

// The top of the sidebar, beside the header bar: the brand and the collapse button. The whole
// of it moves the window.
class BrandHeader : public QWidget {
public:
    explicit BrandHeader(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("brandHeader"));
        setFixedHeight(brandHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), WidgetTheme::of(this).divider);
    }
};

// The badge and the two lines of the brand.
class BrandText : public QWidget {
public:
    explicit BrandText(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("brandText"));
        // Mouse events fall through to the brand header underneath, so a press on the text counts
        // as a press on the header.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setMinimumWidth(0);
        // With the horizontal hint ignored, the brand takes what the row has left and can shrink
        // with the sidebar; paintEvent elides the text to fit.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Centred vertically: the row is 70 high less its bottom margin of 1, so the badge starts
        // at (69 - 36) / 2.0 = 16.5.
        const QRectF badge(0, (height() - 36) / 2.0, 36, 36);
        p.setPen(Qt::NoPen);
        p.setBrush(WidgetTheme::withAlpha(theme.primary, 0.10));
        p.drawRoundedRect(badge, 10, 10);
        AppIcon::paint(p, AppIcon::named(QStringLiteral("insights")), badge.adjusted(8, 8, -8, -8),
                       theme.primary);
        // The 36 pixel badge plus a gap of 12.
        const int left = 48;
        // The brand is shown as soon as expanding starts, when the sidebar may still be 72 wide.
        // Less the margins that leaves under 48 pixels, and the clamp keeps the text boxes from
        // getting a negative width.
        const int textWidth = qMax(0, width() - left);
        const QFont title = WidgetTheme::font(TextRole::TitleSmall, 700, 15);
        const QFont subtitle = WidgetTheme::font(TextRole::BodySmall);
        p.setFont(title);
        p.setPen(theme.text);
        // The title sits on the bottom of the box above the middle and the subtitle at the top of
        // the box below it, so the pair stays centred whatever the height.
        const int centre = height() / 2;
        p.drawText(QRect(left, centre - 20, textWidth, 20), Qt::AlignLeft | Qt::AlignBottom,
                   QFontMetrics(title).elidedText(QStringLiteral("Orvane ERP"), Qt::ElideRight,
                                                  textWidth));
        p.setFont(subtitle);
        p.setPen(theme.mutedText);
        p.drawText(QRect(left, centre + 1, textWidth, 18), Qt::AlignLeft | Qt::AlignTop,
                   QFontMetrics(subtitle).elidedText(QStringLiteral("KIV Portal"), Qt::ElideRight,
                                                     textWidth));
    }
};

} // namespace

DesktopLayout::DesktopLayout(state::ProviderContainer& container,
                             std::shared_ptr<const ShellSession> session,
                             QList<SidebarGroup> groups, const QString& currentRoute,
                             NavigateCallback onNavigate, LogoutCallback onLogout,
                             const ShellTimings& timings, QWidget* parent)
    : ShellLayout(parent)
    , m_sidebar(new SidebarPanel(this)) {
    setObjectName(QStringLiteral("desktopLayout"));

    m_brand = new BrandHeader(m_sidebar);
    new WindowDragArea(container, m_brand);
    m_brandText = new BrandText(m_brand);
    m_collapseButton =
        new ShellIconButton(QStringLiteral("keyboard-double-arrow-left"), 20, m_brand);
    m_collapseButton->setObjectName(QStringLiteral("collapseSidebarButton"));
    m_collapseButton->setToolTip(QStringLiteral("Collapse menu"));
    m_collapseButton->setAccessibleName(QStringLiteral("Collapse menu"));
    new DelayedToolTip(m_collapseButton);
    m_expandButton =
        new ShellIconButton(QStringLiteral("keyboard-double-arrow-right"), 20, m_brand);
    m_expandButton->setObjectName(QStringLiteral("expandSidebarButton"));
    m_expandButton->setToolTip(QStringLiteral("Expand menu"));
    m_expandButton->setAccessibleName(QStringLiteral("Expand menu"));
    new DelayedToolTip(m_expandButton);
    // Each button asks for a fixed state instead of toggling, so a repeated click ends at the
    // early return in setCollapsed.
    connect(m_collapseButton, &QToolButton::clicked, this, [this] { setCollapsed(true); });
    connect(m_expandButton, &QToolButton::clicked, this, [this] { setCollapsed(false); });

    auto* brandRow = new QHBoxLayout(m_brand);
    // The bottom margin of 1 keeps the children off the divider that BrandHeader paints.
    // showCollapsedState sets these margins again for each state, so a change here must be made
    // there too.
    brandRow->setContentsMargins(16, 0, 10, 1);
    brandRow->setSpacing(4);
    // The outer stretches centre the expand button once the brand is hidden.
    brandRow->addStretch(0);
    brandRow->addWidget(m_brandText, 1);
    brandRow->addWidget(m_collapseButton);
    brandRow->addWidget(m_expandButton);
    brandRow->addStretch(0);

    // m_isCollapsed still has its initial false here, so the accordion and the footer start
    // expanded, in step with the width set below.
    m_accordion = new SidebarAccordion(std::move(groups), currentRoute, m_isCollapsed,
                                       std::move(onNavigate), timings, m_sidebar);
    auto* divider = new QFrame(m_sidebar);
    divider->setFrameShape(QFrame::HLine);
    m_footer = new SidebarFooter(std::move(session), m_isCollapsed, std::move(onLogout), m_sidebar);

    auto* sidebarColumn = new QVBoxLayout(m_sidebar);
    sidebarColumn->setContentsMargins(0, 0, 1, 0);
    sidebarColumn->setSpacing(0);
    sidebarColumn->addWidget(m_brand);
    sidebarColumn->addWidget(m_accordion, 1);
    sidebarColumn->addWidget(divider);
    sidebarColumn->addWidget(m_footer);
    // Minimum and maximum are set together, so the row layout cannot stretch or squeeze the
    // sidebar and the content gets the rest.
    m_sidebar->setFixedWidth(expandedWidth);

    // Made after the sidebar, so Tab reaches the sidebar first, then the header, then the page.
    m_content = new ShellContentArea(container, timings, this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(m_content, 1);

    m_resize.setDuration(int(timings.sidebarResize.count()));
    m_resize.setEasingCurve(QEasingCurve::OutCubic);
    // Each step sets a new fixed width, which makes the row lay out the sidebar and the content
    // again while the animation runs.
    connect(&m_resize, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& width) { m_sidebar->setFixedWidth(width.toInt()); });
    // Needed even though nothing has changed yet: both buttons are in the row, and this hides the
    // one for the other state.
    showCollapsedState();
}

AnimatedPageSwitcher* DesktopLayout::switcher() const {
    return m_content->switcher();
}

void DesktopLayout::setSignOutEnabled(bool enabled) {
    m_footer->setSignOutEnabled(enabled);
}

void DesktopLayout::setCurrentRoute(const QString& currentRoute) {
    m_accordion->setCurrentRoute(currentRoute);
}

// setFixedWidth changes the maximum at once, while width() follows only after the layout has run,
// so the maximum is the current value to read.
int DesktopLayout::sidebarWidth() const {
    return m_sidebar->maximumWidth();
}

// Folds or unfolds the sidebar. Turned back at 150 pixels on the way from 240 to 72, the animation
// stops and runs from 150 to 240, without a jump.
void DesktopLayout::setCollapsed(bool collapsed) {
    if (collapsed == m_isCollapsed)
        return;
    m_isCollapsed = collapsed;
    const int target = collapsed ? collapsedWidth : expandedWidth;
    // Stopped before either branch: a running animation would go on overwriting the width set
    // below.
    m_resize.stop();
    // A duration of zero or a layout that is not on screen gets the final width directly.
    if (m_resize.duration() > 0 && isVisible()) {
        m_resize.setStartValue(m_sidebar->maximumWidth());
        m_resize.setEndValue(target);
        m_resize.start();
    } else {
        m_sidebar->setFixedWidth(target);
    }
    // The contents switch at the start of the movement, not at its end; this reads m_isCollapsed,
    // so it has to follow the assignment above.
    showCollapsedState();
}

// Brings the sidebar's parts in line with m_isCollapsed. It sets states rather than toggling them,
// so it can be run again without harm.
void DesktopLayout::showCollapsedState() {
    m_brandText->setVisible(!m_isCollapsed);
    m_collapseButton->setVisible(!m_isCollapsed);
    m_expandButton->setVisible(m_isCollapsed);
    // No member holds the brand's layout, so it is fetched from the widget. Collapsed, the side
    // margins go to 0 and the expand button is centred over the full row.
    if (auto* brandRow = qobject_cast<QHBoxLayout*>(m_brand->layout()))
        brandRow->setContentsMargins(m_isCollapsed ? 0 : 16, 0, m_isCollapsed ? 0 : 10, 1);
    m_accordion->setCollapsed(m_isCollapsed);
    m_footer->setCollapsed(m_isCollapsed);
}

} // namespace kiv
