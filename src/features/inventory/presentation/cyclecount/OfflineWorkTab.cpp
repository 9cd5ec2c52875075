/*
 * Turns the cycle count assignments in the offline snapshot into a list of rows, or a message when
 * there are none. Each change of the continuity state runs render(), which parses the snapshot
 * again and replaces both the items and the rows. A press on a row comes back as an index into
 * those items and leaves as countRequested. After a store change the snapshot is withheld until
 * its sync time moves.
 */
#include "features/inventory/presentation/cyclecount/OfflineWorkTab.h"

#include "core/offline/ContinuityNotifier.h"
#include "features/inventory/presentation/cyclecount/CentredMessage.h"
#include "features/inventory/presentation/cyclecount/CountRowList.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv::cyclecount {

namespace {

// Stack indexes: the values must match the order in which the constructor adds the pages.
enum OfflinePage { OfflineMessagePage, OfflineListPage };

} // namespace

OfflineWorkTab::OfflineWorkTab(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    column->addWidget(m_states);

    m_message = addCentredMessage(m_states, name::offlineMessage);

    m_list = new CountRowList(CountRowList::ButtonLook::Tonal, true, m_states);
    m_list->setObjectName(name::offlineItems);
    connect(m_list, &CountRowList::countRequested, this, [this](int row) {
        // The row number is valid for m_items because render() builds the rows from it in the same
        // order.
        if (row >= 0 && size_t(row) < m_items.size())
            Q_EMIT countRequested(m_items[size_t(row)]);
    });
    m_states->addWidget(m_list);

    container.listen(continuityProvider, this, [this] { render(); });
    render();
}

void OfflineWorkTab::storeChanged() {
    m_staleSync = m_container.read(continuityProvider).lastSyncAt;
    render();
}

void OfflineWorkTab::render() {
    // The outer optional says whether a snapshot is being withheld, the inner one its sync time,
    // empty if there was none. Withheld at 10:00, it stays hidden through renders that still read
    // 10:00; a sync at 10:05 differs and lifts the block.
    if (m_staleSync && *m_staleSync != m_container.read(continuityProvider).lastSyncAt)
        m_staleSync.reset();
    const CycleCountAssignments assigned =
        m_staleSync ? CycleCountAssignments{}
                    : CycleCountAssignments::fromSnapshot(
                          continuityProvider.notifier(m_container).snapshot());
    m_items = assigned.items;
    std::vector<CountRow> rows;
    rows.reserve(m_items.size());
    for (const CycleCountWork& work : m_items)
        rows.push_back(workRow(work));
    m_list->setRows(std::move(rows));
    if (m_items.empty()) {
        m_message->setText(assigned.unreadable ? text::unreadableAssignedWork
                                               : text::noAssignedWork);
        m_states->setCurrentIndex(OfflineMessagePage);
    } else {
        m_states->setCurrentIndex(OfflineListPage);
    }
}

} // namespace kiv::cyclecount
