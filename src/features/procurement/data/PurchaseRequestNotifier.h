#pragma once

#include "core/state/Providers.h"
#include "features/procurement/domain/ProcurementWrite.h"
#include "features/procurement/domain/PurchaseRequestState.h"

#include <QCoroTask>

#include <optional>

namespace kiv {

// The company's requisitions: loads them, creates new ones and moves them through their
// workflow.
class PurchaseRequestNotifier : public state::Notifier<PurchaseRequestState> {
public:
    static inline const QString loadError = QStringLiteral("Unable to load purchase requests.");

    explicit PurchaseRequestNotifier(state::Ref& ref);

    void onAttached() override;

    // Never throws; a failed or unreadable answer keeps the previous requisitions.
    QCoro::Task<> refresh();
    // False without a request when a quantity, a cost or the required-by date is not valid.
    QCoro::Task<bool> createRemote(PurchaseRequest request);
    // The same, with the service's sentence when it refused the requisition.
    QCoro::Task<ProcurementWrite> create(PurchaseRequest request);
    // "submit", "approve", "reject" (with a reason), ...
    QCoro::Task<bool> transitionRemote(QString id, QString action,
                                       std::optional<QString> reason = {});
};

inline const state::NotifierProvider<PurchaseRequestNotifier> purchaseRequestProvider{
    "purchaseRequests", state::Lifetime::session};

} // namespace kiv
