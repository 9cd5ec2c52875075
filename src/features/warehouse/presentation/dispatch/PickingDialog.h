#pragma once

#include "core/widgets/CardDialog.h"
#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/DispatchTask.h"

#include <QCheckBox>
#include <QList>
#include <QPointer>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace kiv {

class AppButton;

namespace state {
class ProviderContainer;
}

// The guided picking checklist of one dispatch. It follows the warehouse state, showing the
// current marks of its dispatch, and closes by itself once the dispatch has left the list.
// Bins are named from the state at opening.
class PickingDialog : public CardDialog {
    Q_OBJECT
public:
    PickingDialog(QWidget* anyWidgetInWindow, state::ProviderContainer& container,
                  const DispatchTask& dispatch, QList<BinLocation> bins);

    QString dispatchId() const { return m_dispatchId; }
    QCheckBox* lineBox(int index) const;
    AppButton* completeButton() const { return m_complete; }

private:
    void render();
    void rebuildLines(const DispatchTask& task);
    void linePressed(int index, bool checked);
    QCoro::Task<> pack();

    state::ProviderContainer& m_container;
    QString m_dispatchId;
    QString m_dispatchNumber;
    QList<BinLocation> m_bins;
    QLabel* m_count;
    QLabel* m_customer;
    QLabel* m_salesOrder;
    QVBoxLayout* m_lines;
    QList<QCheckBox*> m_boxes;
    QList<QLabel*> m_details;
    QList<QString> m_lineIds;
    AppButton* m_complete;
    bool m_packing = false;
};

} // namespace kiv
