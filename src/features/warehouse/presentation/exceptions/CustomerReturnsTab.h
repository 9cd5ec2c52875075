#pragma once

#include "core/state/ProviderContainer.h"
#include "core/widgets/FieldDialog.h"
#include "features/inventory/data/InventoryExceptionWrites.h"
#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/DispatchTask.h"
#include "features/warehouse/presentation/exceptions/ExceptionTabParts.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace kiv {

class LazyCardList;

// The shipped dispatches as expandable cards; each line of an opened card receives a customer
// return into a quarantine bin, or captures it offline when the service does not answer.
class CustomerReturnsTab : public QWidget {
    Q_OBJECT
public:
    CustomerReturnsTab(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~CustomerReturnsTab() override;

    LazyCardList* list() const { return m_list; }
    FieldDialog* dialog() const { return m_dialog; }
    void closeDialog();

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    bool sameEligible(const QList<DispatchTask>& dispatches, const QList<int>& rows) const;
    QWidget* makeCard(int index, QWidget* parent);
    QWidget* makeItems(const DispatchTask& dispatch);
    void openReceive(const DispatchTask& dispatch, const DispatchItem& item);
    static QCoro::Task<std::optional<QString>> send(state::ProviderContainer* container,
                                                    QPointer<QWidget> page, CustomerReturn draft);

    state::ProviderContainer& m_container;
    exceptionpage::TabStates m_states;
    LazyCardList* m_list;
    QList<DispatchTask> m_dispatches; // the warehouse state's list the cards were made from
    QList<int> m_eligible;            // rows of m_dispatches, one per card
    QList<BinLocation> m_quarantineBins;
    bool m_shown = false; // the list shows the cards of m_eligible
    QPointer<FieldDialog> m_dialog;
};

} // namespace kiv
