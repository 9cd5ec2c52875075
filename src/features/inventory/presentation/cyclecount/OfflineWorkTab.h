#pragma once

#include "features/inventory/domain/CycleCountWork.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

#include <vector>

class QLabel;
class QStackedWidget;

namespace kiv::state {
class ProviderContainer;
}

namespace kiv::cyclecount {

class CountRowList;

// The "Offline assigned work" tab: the counts the last offline snapshot assigns to this
// device, read again on every change of the continuity state. It keeps no state of its own.
class OfflineWorkTab : public QWidget {
    Q_OBJECT
public:
    explicit OfflineWorkTab(state::ProviderContainer& container, QWidget* parent = nullptr);

    const std::vector<CycleCountWork>& items() const { return m_items; }
    // The store changed: the snapshot held now is the previous store's, so nothing of it is
    // offered until the next one arrives.
    void storeChanged();
    CountRowList* list() const { return m_list; }

Q_SIGNALS:
    void countRequested(const kiv::CycleCountWork& work);

private:
    void render();

    state::ProviderContainer& m_container;
    std::vector<CycleCountWork> m_items;
    std::optional<std::optional<QDateTime>> m_staleSync; // the sync time of a stale snapshot
    QStackedWidget* m_states;
    QLabel* m_message;
    CountRowList* m_list;
};

} // namespace kiv::cyclecount
