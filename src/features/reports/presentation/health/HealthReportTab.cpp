/*
 * Builds one health report tab and puts off its first load until it is opened. The export button
 * only emits the tab's slug, which leaves the export itself to whoever is connected.
 * HealthReportTab::make stores a callback after construction, and open runs it to tie the view and
 * table to the list provider.
 */
#include "features/reports/presentation/health/HealthReportTab.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/LoadFailureCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kiv {

HealthReportTab::HealthReportTab(const inventoryhealth::Tab& tab, QWidget* table,
                                 std::function<void()> retry, QWidget* parent)
    : QWidget(parent)
    , m_slug(tab.slug) {
    setObjectName(tab.prefix + QStringLiteral("Report"));
    m_export = new AppButton(
        inventoryhealth::exportLabel, [this] { Q_EMIT exportRequested(m_slug); },
        AppButtonVariant::Outline, AppButtonSize::Normal, this);
    m_export->setObjectName(tab.prefix + QStringLiteral("ExportButton"));
    m_export->setIcon(AppIcon::named(QStringLiteral("download")));
    m_view = new ReportStateView(tab.prefix, inventoryhealth::failureTitle, tab.emptyText, table,
                                 std::move(retry), this);
    m_view->failureCard()->setIconVisible(false);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch(1);
    actions->addWidget(m_export);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(actions);
    column->addWidget(m_view, 1);
}

void HealthReportTab::open() {
    // The exchange empties m_open before the callback runs, so a repeated or nested call finds
    // nothing to do and isOpened is already true.
    if (const std::function<void()> open = std::exchange(m_open, {}))
        open();
}

} // namespace kiv
