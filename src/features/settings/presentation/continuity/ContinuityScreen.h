#pragma once

#include "features/settings/presentation/continuity/OfflineCommandLook.h"

#include <QWidget>

#include <optional>

class QListView;
class QStackedWidget;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class OfflineCommandModel;
class StatusChip;

// The offline commands of this user, store and device, newest capture first, with their
// counts and a replay of the pending ones. Shows the continuity state as it is at every
// change and keeps none of its own.
class ContinuityScreen : public QWidget {
    Q_OBJECT
public:
    explicit ContinuityScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    OfflineCommandModel* model() const { return m_model; }
    QListView* list() const { return m_list; }

private:
    void render();

    state::ProviderContainer& m_container;
    AppButton* m_replay = nullptr;
    StatusChip* m_total = nullptr;
    StatusChip* m_pending = nullptr;
    StatusChip* m_attention = nullptr;
    QStackedWidget* m_body = nullptr;
    QListView* m_list = nullptr;
    OfflineCommandModel* m_model = nullptr;
    struct ShownHeader {
        OfflineCommandCounts counts;
        bool syncing = false;
    };
    std::optional<ShownHeader> m_shown;
};

} // namespace kiv
