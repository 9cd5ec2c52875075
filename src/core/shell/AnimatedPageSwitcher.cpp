/*
 * Swaps one full-size child for another: a placeholder first, then the page. setPage() shows the
 * placeholder and starts a timer, which leads to showPage() and buildPage(). Placeholders, built
 * pages and adopted pages all go through swapTo(), which alone installs new content and retires
 * the old. m_isLoading tells which kind m_content is, and m_generation makes timers of earlier
 * routes harmless. A cross-fade is only an overlay of two snapshots; the new content is already in
 * place beneath it.
 */
#include "core/shell/AnimatedPageSwitcher.h"

#include <QApplication>

#include "core/shell/DashboardSkeleton.h"
#include "core/shell/FormSkeleton.h"
#include "core/shell/TableSkeleton.h"
#include "core/widgets/WidgetTheme.h"

#include <QLayout>
#include <QPainter>

namespace kiv {

// The first test that fits decides, so "/dashboard/add-card" gets the dashboard shape although it
// also contains "/add-". "/items/edit-5" gets the form, and a route no test knows gets the table.
PlaceholderKind placeholderKindFor(const QString& route) {
    if (route.startsWith(QLatin1String("/dashboard")))
        return PlaceholderKind::Dashboard;
    if (route.contains(QLatin1String("/add-")) || route.contains(QLatin1String("/edit-")) ||
        route.contains(QLatin1String("/new-")))
        return PlaceholderKind::Form;
    if (route.startsWith(QLatin1String("/settings")))
        return PlaceholderKind::Form;
    if (route.contains(QLatin1String("/pos")))
        return PlaceholderKind::Form;
    return PlaceholderKind::Table;
}

namespace {

constexpr int cardSpace = 24;

// The table placeholder sits in a card with space around it.
class TablePlaceholder : public QWidget {
public:
    explicit TablePlaceholder(QWidget* parent = nullptr)
        : QWidget(parent)
        , m_table(new TableSkeleton(AnimatedPageSwitcher::tableRowCount,
                                    AnimatedPageSwitcher::tableColumnWidths, this)) {
        setObjectName(QStringLiteral("TablePlaceholder"));
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // One pixel inside the card on each side, so that the table does not cover the border
        // painted below.
        m_table->setGeometry(card().adjusted(1, 1, -1, -1).toRect());
    }
    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme.divider, 1));
        p.setBrush(theme.surface);
        // Half a pixel inwards puts the one-pixel pen on pixel centres, which keeps the
        // antialiased border sharp.
        p.drawRoundedRect(card().adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    QRectF card() const {
        return QRectF(rect()).adjusted(cardSpace, cardSpace, -cardSpace, -cardSpace);
    }
    TableSkeleton* m_table;
};

QWidget* placeholderFor(PlaceholderKind kind) {
    switch (kind) {
    case PlaceholderKind::Dashboard:
        return new DashboardSkeleton;
    case PlaceholderKind::Form:
        return new FormSkeleton;
    case PlaceholderKind::Table:
        break;
    }
    return new TablePlaceholder;
}

} // namespace

// Draws the change from one content to the next: both fade and slide by 3% of their height,
// the incoming one easing out and the outgoing one easing in, the incoming one on top.
class CrossFade : public QWidget {
public:
    CrossFade(QWidget* parent, QPixmap outgoing, QPixmap incoming, std::chrono::milliseconds length)
        : QWidget(parent)
        , m_outgoing(std::move(outgoing))
        , m_incoming(std::move(incoming)) {
        // The live content lies below the overlay and must get the clicks while the fade runs.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_animation.setStartValue(0.0);
        m_animation.setEndValue(1.0);
        m_animation.setDuration(int(length.count()));
        connect(&m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
        // The animation is a member and is still emitting here, so the deletion has to wait. Until
        // then m_fade still points to this widget, which is why isCrossFading() also asks
        // isRunning().
        connect(&m_animation, &QVariantAnimation::finished, this, [this] {
            hide();
            deleteLater();
        });
    }

    void start() {
        setGeometry(parentWidget()->rect());
        raise();
        show();
        m_animation.start();
    }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent*) override {
        static const QEasingCurve in(QEasingCurve::OutCubic);
        static const QEasingCurve out(QEasingCurve::InCubic);
        const qreal t = m_animation.currentValue().toReal();
        QPainter p(this);
        // Covers the live content beneath, which would otherwise show through the half-transparent
        // snapshots.
        p.fillRect(rect(), palette().color(QPalette::Window));
        // The outgoing curve runs backwards from 1 to 0. Halfway, at t = 0.5, the outgoing
        // snapshot has opacity 0.125 and the incoming one 0.875; at a height of 600 they sit 15.75
        // and 2.25 pixels down.
        draw(p, m_outgoing, out.valueForProgress(1.0 - t));
        draw(p, m_incoming, in.valueForProgress(t));
    }

private:
    void draw(QPainter& p, const QPixmap& pixmap, qreal shown) {
        if (pixmap.isNull() || shown <= 0)
            return;
        p.setOpacity(shown);
        p.drawPixmap(QPointF(0, height() * 0.03 * (1.0 - shown)), pixmap);
    }

    QPixmap m_outgoing;
    QPixmap m_incoming;
    QVariantAnimation m_animation;
};

AnimatedPageSwitcher::AnimatedPageSwitcher(ShellTimings timings, QWidget* parent)
    : QWidget(parent)
    , m_timings(std::move(timings)) {
    setObjectName(QStringLiteral("AnimatedPageSwitcher"));
}

AnimatedPageSwitcher::~AnimatedPageSwitcher() = default;

bool AnimatedPageSwitcher::isCrossFading() const {
    return m_fade && m_fade->isRunning();
}

void AnimatedPageSwitcher::setPage(const QString& currentRoute, PageFactory buildPage) {
    // Stored before the route is compared, so a page still waiting behind its placeholder is built
    // by the newest builder.
    m_buildPage = std::move(buildPage);
    if (m_started && currentRoute == m_currentRoute) {
        if (!m_isLoading) {
            swapTo(this->buildPage(), false);
            focusFirstControl();
        }
        return;
    }
    m_started = true;
    // Route and loading flag must be set before the calls below: showPlaceholder() picks the shape
    // from the route, and startTimer() may show the page at once and clear the flag.
    m_currentRoute = currentRoute;
    m_isLoading = true;
    showPlaceholder();
    startTimer();
}

void AnimatedPageSwitcher::startTimer() {
    // Each start takes a new number. If route A took 1 and route B then took 2, A's timer finds 1
    // against 2 and does nothing.
    const int generation = ++m_generation;
    if (m_timings.placeholder.count() <= 0) {
        showPage();
        return;
    }
    m_timings.after(m_timings.placeholder, this, [this, generation] {
        // The loading flag stops a timer whose number is still current but whose page
        // finishLoading() has already shown.
        if (generation == m_generation && m_isLoading)
            showPage();
    });
}

void AnimatedPageSwitcher::finishLoading() {
    if (m_isLoading)
        showPage();
}

// Gives up ownership: the page leaves without a parent, and m_content is cleared so that the next
// swapTo() does not delete it.
QWidget* AnimatedPageSwitcher::takePage() {
    if (m_isLoading || !m_content)
        return nullptr;
    QWidget* page = m_content;
    m_content = nullptr;
    page->hide();
    page->setParent(nullptr);
    return page;
}

// The page must not be null, as swapTo() uses it unchecked; takePage() can return null, so its
// result has to be tested first. The switcher becomes the page's parent.
void AnimatedPageSwitcher::adoptPage(const QString& currentRoute, PageFactory buildPage,
                                     QWidget* page) {
    ++m_generation; // no placeholder timer of an earlier route may replace it
    m_buildPage = std::move(buildPage);
    m_started = true;
    m_currentRoute = currentRoute;
    m_isLoading = false;
    swapTo(page, false);
}

void AnimatedPageSwitcher::showPlaceholder() {
    swapTo(placeholderFor(placeholderKindFor(m_currentRoute)), true);
}

void AnimatedPageSwitcher::showPage() {
    // Cleared before the builder runs, so a finishLoading() call during the build does not start a
    // second one.
    m_isLoading = false;
    swapTo(buildPage(), true);
    focusFirstControl();
}

void AnimatedPageSwitcher::focusFirstControl() {
    QWidget* page = m_content;
    if (!page || !page->isVisible())
        return;
    // A page that placed the focus itself keeps it.
    if (QWidget* focused = QApplication::focusWidget(); focused && page->isAncestorOf(focused))
        return;
    // The focus chain goes round the whole window and back to the page.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        // Strong focus contains the tab bit and passes, click-only focus does not. Visibility is
        // asked relative to the page, so controls on its hidden parts are passed over.
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Never returns null, which swapTo() relies on: a missing builder, a null result or an exception
// ends in an empty widget. Exceptions stop here because the call often comes from a timer, and
// they must not pass through Qt's event loop.
QWidget* AnimatedPageSwitcher::buildPage() {
    QWidget* page = nullptr;
    try {
        page = m_buildPage ? m_buildPage() : nullptr;
    } catch (const std::exception& e) {
        qWarning("The page of %s could not be built: %s", qPrintable(m_currentRoute), e.what());
    } catch (...) {
        qWarning("The page of %s could not be built.", qPrintable(m_currentRoute));
    }
    return page ? page : new QWidget;
}

void AnimatedPageSwitcher::swapTo(QWidget* next, bool animate) {
    QWidget* previous = m_content;
    m_content = next;
    next->setParent(this);
    next->setGeometry(rect());
    // A child added to a parent already on show stays hidden until it is shown explicitly.
    next->show();

    // A fade still running holds snapshots of older content and would cover the new one, so it
    // ends at once, even when this swap is not animated.
    if (m_fade) {
        m_fade->hide();
        m_fade->deleteLater();
        m_fade = nullptr;
    }
    const bool fade =
        animate && previous && m_timings.crossFade.count() > 0 && isVisible() && !rect().isEmpty();
    if (fade) {
        // Applies a pending layout first, so that the snapshot has the children in their final
        // places.
        if (QLayout* layout = next->layout())
            layout->activate();
        m_fade = new CrossFade(this, previous->grab(), next->grab(), m_timings.crossFade);
        m_fade->start();
    }
    if (previous) {
        // Deletion waits for the event loop; hiding takes the old content off the screen until
        // then.
        previous->hide();
        // Later, not now: the change may have started from a click inside it.
        previous->deleteLater();
    }
}

// No layout manages these children, so each is resized by hand. The snapshots of a running fade
// keep the size they were taken at.
void AnimatedPageSwitcher::resizeEvent(QResizeEvent*) {
    if (m_content)
        m_content->setGeometry(rect());
    if (m_fade)
        m_fade->setGeometry(rect());
}

} // namespace kiv
