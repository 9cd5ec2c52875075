#pragma once

#include "core/widgets/FieldDialog.h"
#include "features/warehouse/domain/DispatchTask.h"
#include "features/warehouse/presentation/dispatch/DispatchCardLook.h"
#include "features/warehouse/presentation/dispatch/PickingDialog.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;

namespace kiv {

class DispatchListModel;
class DispatchListView;
class LoadErrorStrip;

namespace state {
class ProviderContainer;
}

// The dispatches of the selected store as cards, driven through picking, packing and shipping
// or cancelled; from the offline snapshot's assigned picks when the list cannot be loaded.
class DispatchScreen : public QWidget {
    Q_OBJECT
public:
    explicit DispatchScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    DispatchListView* list() const { return m_list; }
    DispatchListModel* model() const { return m_model; }
    PickingDialog* pickingDialog() const { return m_picking; }
    FieldDialog* cancelDialog() const { return m_cancelling; }

    void runAction(const QString& dispatchId, DispatchAction action);

private:
    void render();
    void renderQueue();
    void showOperationError();
    void showPickingDialog(const DispatchTask& dispatch);
    void cancelDispatch(const DispatchTask& dispatch);
    QCoro::Task<> ship(DispatchTask dispatch);
    static QCoro::Task<std::optional<QString>> requestCancel(QPointer<DispatchScreen> self,
                                                             QString id, QString reason);

    state::ProviderContainer& m_container;
    QProgressBar* m_loading;
    QWidget* m_banner;
    QLabel* m_queue;
    LoadErrorStrip* m_errorCard;
    QLabel* m_empty;
    DispatchListModel* m_model;
    DispatchListView* m_list;
    OperationErrorWatch m_errors;
    QPointer<PickingDialog> m_picking;
    QPointer<FieldDialog> m_cancelling;
    QString m_cancellingId;
    // While a cancellation runs, its failure goes to the dialog rather than a snack bar.
    std::optional<QString> m_cancelFailure;
    bool m_awaitingCancel = false;
};

} // namespace kiv
