#pragma once

#include "core/state/ProviderContainer.h"
#include "core/widgets/FieldDialog.h"
#include "features/inventory/data/InventoryExceptionWrites.h"
#include "features/inventory/domain/InventoryExceptionRecords.h"
#include "features/warehouse/presentation/exceptions/ExceptionPageRules.h"
#include "features/warehouse/presentation/exceptions/ExceptionTabParts.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace kiv {

class LazyCardList;

// The stock awaiting quarantine inspection, one card per item; its menu restocks the item,
// returns it to the supplier or writes it off, each filed for approval (or captured offline
// when the service does not answer).
class QuarantineTab : public QWidget {
    Q_OBJECT
public:
    QuarantineTab(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~QuarantineTab() override;

    LazyCardList* list() const { return m_list; }
    FieldDialog* dialog() const { return m_dialog; }
    void closeDialog();
    // What a menu entry does: opens the action's dialog for that item.
    void choose(const QuarantineItem& item, exceptionpage::QuarantineAction action);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    QWidget* makeCard(int index, QWidget* parent);
    static QCoro::Task<std::optional<QString>>
    send(state::ProviderContainer* container, QPointer<QWidget> page, QuarantineDisposition draft);

    state::ProviderContainer& m_container;
    exceptionpage::TabStates m_states;
    LazyCardList* m_list;
    std::vector<QuarantineItem> m_items;
    bool m_shown = false;
    QPointer<FieldDialog> m_dialog;
};

} // namespace kiv
