#pragma once

#include "features/procurement/domain/OfflineReceiptLine.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}

class FieldDialog;

// The purchase-order lines still outstanding in the last offline snapshot, each of which can
// be drafted as received without the service: the draft is queued as an offline command and
// replayed later. What was drafted and not yet replayed no longer counts as outstanding.
class OfflineReceivingScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfflineReceivingScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~OfflineReceivingScreen() override;

    // The lines shown, with what is left to draft of each.
    const QList<OfflineReceiptLine>& lines() const { return m_lines; }
    FieldDialog* draftDialog() const;

    // Opens the draft dialog of a line shown.
    void draft(const OfflineReceiptLine& line);

private:
    void render();

    state::ProviderContainer& m_container;
    QStackedWidget* m_body = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QList<OfflineReceiptLine> m_lines; // outstanding less the pending drafts
    QList<OfflineLocation> m_locations;
    QPointer<FieldDialog> m_dialog;
};

} // namespace kiv
