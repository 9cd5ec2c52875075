#pragma once

#include "core/api/ServiceWrite.h"
#include "core/state/Providers.h"
#include "features/procurement/data/ProcurementBodies.h"
#include "features/procurement/domain/SupplierPaymentState.h"

#include <QCoroTask>

namespace kiv {

// The company's supplier bills and payments: loads both lists together, creates bills, moves
// them through their approval workflow and records payments against them.
class SupplierPaymentNotifier : public state::Notifier<SupplierPaymentState> {
public:
    static inline const QString loadError =
        QStringLiteral("Unable to load supplier bills and payments.");

    static inline const QString billsPath = QStringLiteral("/api/v1/kiv/procurement/bills");
    static inline const QString paymentsPath = QStringLiteral("/api/v1/kiv/procurement/payments");

    explicit SupplierPaymentNotifier(state::Ref& ref);

    void onAttached() override;

    // Never throws; when either list fails, both previous lists stay and the error is set.
    QCoro::Task<> refresh();
    // Refused without a request when an amount or the invoice date is not valid; a refusal
    // carries the service's reason.
    QCoro::Task<WriteOutcome> createBill(SupplierBillDraft bill);
    // "submit" for a draft bill, "approve" for one awaiting approval.
    QCoro::Task<bool> transitionBill(QString id, QString action);
    // One payment settles one bill. Refused without a request when the amount or the date is
    // not valid.
    QCoro::Task<WriteOutcome> createPayment(SupplierPaymentDraft payment);

    // The words of a payment status ("partially_paid" -> "Partially Paid").
    static QString label(const QString& status);
};

inline const state::NotifierProvider<SupplierPaymentNotifier> supplierPaymentProvider{
    "supplierPayments", state::Lifetime::session};

} // namespace kiv
