/*
 * Builds a page with a tab bar over a stack of report pages, each made by HealthReportTab from a
 * tab descriptor, a provider and a column list. Switching tabs calls open() on the page at the new
 * index. An export request comes back from a page as a slug, which selects the CSV export to run.
 */
#include "features/reports/presentation/health/InventoryHealthReportScreen.h"

#include "core/widgets/IconTabBar.h"
#include "core/widgets/PageHeader.h"
#include "features/reports/data/InventoryHealthProviders.h"
#include "features/reports/presentation/ReportExportRun.h"
#include "features/reports/presentation/health/HealthReportTab.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

InventoryHealthReportScreen::InventoryHealthReportScreen(state::ProviderContainer& container,
                                                         QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(QStringLiteral("InventoryHealthReportScreen"));
    namespace h = inventoryhealth;
    // The order here fixes the tab index: 0 is stock aging, 5 is serial trace. The loop that
    // labels the tab bar lists its descriptors separately, so a report that is added or moved must
    // change in both places.
    m_tabPages = {
        HealthReportTab::make(container, h::stockAging, stockAgingProvider, stockAgingColumns()),
        HealthReportTab::make(container, h::expiry, expiryReportProvider, expiryColumns()),
        HealthReportTab::make(container, h::countVariance, countVarianceReportProvider,
                              countVarianceColumns()),
        HealthReportTab::make(container, h::replenishment, replenishmentReportProvider,
                              replenishmentColumns()),
        HealthReportTab::make(container, h::lotTrace, lotTraceReportProvider, lotTraceColumns()),
        HealthReportTab::make(container, h::serialTrace, serialTraceReportProvider,
                              serialTraceColumns()),
    };
    m_tabs = new IconTabBar(this);
    m_tabs->setObjectName(h::tabBar);
    auto* stack = new QStackedWidget(this);
    for (const h::Tab* tab : {&h::stockAging, &h::expiry, &h::countVariance, &h::replenishment,
                              &h::lotTrace, &h::serialTrace})
        m_tabs->addTab(tab->icon, tab->label, tab->prefix + QStringLiteral("Tab"));
    for (HealthReportTab* page : m_tabPages) {
        // No parent widget was passed when the pages were made; the stack becomes their parent and
        // so their owner.
        stack->addWidget(page);
        connect(page, &HealthReportTab::exportRequested, this,
                &InventoryHealthReportScreen::exportCsv);
    }
    m_tabs->bindStack(stack);
    connect(m_tabs, &IconTabBar::currentChanged, this, [this](int index) {
        // value() gives null for an index outside the list, such as -1, and then nothing is
        // opened.
        if (HealthReportTab* shown = m_tabPages.value(index))
            shown->open();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    addPageHeader(column, this, h::title, h::subtitle, nullptr);
    column->addWidget(m_tabs);
    column->addWidget(stack, 1);

    m_tabs->setCurrentIndex(0);
    // Opened directly, so the first report does not depend on the bar signalling a change to index
    // 0.
    m_tabPages.first()->open();
}

void InventoryHealthReportScreen::exportCsv(const QString& slug) {
    startReportExport(this, m_container, ReportExportKind::inventoryHealthCsv(slug));
}

} // namespace kiv
