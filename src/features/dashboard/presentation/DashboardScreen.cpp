/*
 * Shows the stock figures held by dashboardMetricsProvider and lets the user reload or export
 * them. The constructor builds a scrolling page and subscribes to the provider; render then copies
 * the provider's state into the widgets, once at the start and again on a change. Wheel pulls and
 * the refresh key both end in refresh, which raises m_refreshing, asks the notifier to reload and
 * draws the indicator. render lowers the flag once the state is no longer loading.
 */
#include "features/dashboard/presentation/DashboardScreen.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/CircularProgress.h"
#include "core/widgets/PageHeader.h"
#include "features/dashboard/data/DashboardMetricsProvider.h"
#include "features/dashboard/presentation/DashboardBody.h"
#include "features/dashboard/presentation/DashboardTexts.h"
#include "features/reports/presentation/ReportExportRun.h"
#include "features/reports/presentation/ReportStateView.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kiv {

namespace {

// Wheel travel up at the top of the page that counts as pulling it down: two notches.
constexpr int pullDistance = 240;
// A pause longer than this starts the pull over.
constexpr qint64 pullPauseMs = 500;

} // namespace

DashboardScreen::DashboardScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    using namespace dashboardtexts;
    setObjectName(QStringLiteral("DashboardScreen"));
    m_export = new AppButton(exportLabel, {}, AppButtonVariant::Primary, AppButtonSize::Normal);
    // The qualifier is needed: inside the class the bare name finds the member function
    // exportButton() before the constant that the using directive brings in.
    m_export->setObjectName(dashboardtexts::exportButton);
    m_export->setIcon(AppIcon::named(QStringLiteral("picture-as-pdf")));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardContent"));
    m_refreshIndicator = new CircularProgress(24, content);
    m_refreshIndicator->setObjectName(refreshIndicator);
    m_refreshIndicator->hide();
    m_body = new DashboardBody;
    // The callback handed to the view calls reload directly, not refresh, so a load started there
    // leaves m_refreshing false and the indicator hidden.
    m_view = new ReportStateView(
        objectPrefix, failureTitle, QString(), m_body,
        [this] { dashboardMetricsProvider.notifier(m_container).reload(); }, content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    addPageHeader(column, content, title, subtitle, m_export);
    column->addWidget(m_refreshIndicator, 0, Qt::AlignHCenter);
    column->addWidget(m_view, 1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("dashboardScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's height follows its width (the grid's rows); without a minimum of its own the
    // scroll area would hold it at the height of its narrowest width.
    content->setMinimumHeight(1);
    m_scroll->setWidget(content);
    m_scroll->viewport()->installEventFilter(this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_scroll);

    container.listen(dashboardMetricsProvider, this, [this] { render(); });
    render();
}

void DashboardScreen::render() {
    const auto& state = m_container.read(dashboardMetricsProvider);
    if (!state.isLoading)
        m_refreshing = false;
    m_refreshIndicator->setVisible(m_refreshing);
    const bool hasFigures = state.value.has_value();
    // Export depends on a value alone: figures that stand beside an error can still be exported,
    // and without figures the button gets an empty callback.
    m_export->setOnPressed(hasFigures ? std::function<void()>([this] { exportValuation(); })
                                      : std::function<void()>());
    if (hasFigures)
        m_body->setMetrics(*state.value);
    m_view->show(reportViewStateFor(hasFigures, false, state.error.has_value()),
                 state.error.value_or(QString()));
}

void DashboardScreen::refresh() {
    // A gesture made while a refresh is still running is dropped, so repeated pulls do not stack
    // reloads.
    if (m_refreshing)
        return;
    // Set before reload, so that a render triggered from inside it already sees the flag.
    m_refreshing = true;
    dashboardMetricsProvider.notifier(m_container).reload();
    render();
}

void DashboardScreen::exportValuation() {
    startReportExport(this, m_container, ReportExportKind::dashboardValuationPdf());
}

void DashboardScreen::keyPressEvent(QKeyEvent* event) {
    // The platform's refresh key (F5), wherever the focus is on the page.
    if (event->matches(QKeySequence::Refresh)) {
        event->accept();
        refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DashboardScreen::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the wheel before the viewport scrolls, so the bar's value is where the page
    // stood before this notch; the notch that brings the page to its top does not count.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QScrollBar* bar = m_scroll->verticalScrollBar();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const int up = wheel->angleDelta().y();
        if (bar->value() > bar->minimum() || up <= 0 || now - m_lastPullMs > pullPauseMs)
            m_pull = 0;
        m_lastPullMs = now;
        if (bar->value() == bar->minimum() && up > 0) {
            // At the usual 120 per notch, notches at 0 and 300 ms add up to 240 and refresh; at 0
            // and 600 ms the second one clears m_pull first and leaves it at 120.
            m_pull += up;
            if (m_pull >= pullDistance) {
                m_pull = 0;
                refresh();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kiv
