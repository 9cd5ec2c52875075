/*
 * Loads supplier bills and payments as a pair under one ticket, one loading flag and one error,
 * and sends the writes that change them. Drafts become request bodies first, and an invalid one
 * ends without a request. Accepted writes of either kind reload both lists, so bills and payments
 * are brought up to date together.
 */
#include "features/procurement/data/SupplierPaymentNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/PathSegment.h"
#include "core/api/ServiceWrite.h"
#include "core/api/StrictListLoad.h"
#include "features/procurement/domain/StatusLabel.h"

#include <QPointer>

namespace kiv {

SupplierPaymentNotifier::SupplierPaymentNotifier(state::Ref& ref)
    : Notifier(ref, SupplierPaymentState{}) {}

void SupplierPaymentNotifier::onAttached() {
    refresh();
}

QString SupplierPaymentNotifier::label(const QString& status) {
    return statusLabel(status);
}

QCoro::Task<> SupplierPaymentNotifier::refresh() {
    QPointer<SupplierPaymentNotifier> self(this);
    const state::LoadGenerations::Ticket ticket = beginLoad();
    // Both lists are carried into the loading state by name; the error is left out and so cleared.
    const SupplierPaymentState before = state();
    setState(SupplierPaymentState{
        .payments = before.payments, .bills = before.bills, .isLoading = true});
    const auto client = ref().read(apiClientProvider);
    // Both requests go out before either answer is awaited.
    auto billsLoad = loadStrictList<SupplierBill>(client, billsPath, SupplierBill::fromJson);
    auto paymentsLoad =
        loadStrictList<SupplierPayment>(client, paymentsPath, SupplierPayment::fromJson);
    // Awaiting the bills first does not hold up the payments, which are already under way; the
    // wait is about as long as the slower of the two.
    const StrictListLoad<SupplierBill> bills = co_await billsLoad;
    const StrictListLoad<SupplierPayment> payments = co_await paymentsLoad;
    if (!self || !isLatestLoad(ticket))
        co_return;
    // Read anew after the awaits, so that a list kept after a failure is the one held now and not
    // the one from before the requests.
    const SupplierPaymentState current = state();
    if (bills.succeeded() && payments.succeeded()) {
        setState(SupplierPaymentState{.payments = *payments.items, .bills = *bills.items});
        co_return;
    }
    // When both loads fail, the message of the bills is the one shown.
    const QString message =
        bills.succeeded() ? payments.messageOr(loadError) : bills.messageOr(loadError);
    // The list that loaded is shown; only the one that failed keeps what it held.
    setState(
        SupplierPaymentState{.payments = payments.succeeded() ? *payments.items : current.payments,
                             .bills = bills.succeeded() ? *bills.items : current.bills,
                             .error = message});
}

// A default WriteOutcome stands for a draft that was never sent. Otherwise the outcome of the
// write is returned unchanged, whatever becomes of the reload.
QCoro::Task<WriteOutcome> SupplierPaymentNotifier::createBill(SupplierBillDraft bill) {
    QPointer<SupplierPaymentNotifier> self(this);
    const std::optional<Json> body = supplierBillBody(bill);
    if (!body)
        co_return WriteOutcome{};
    const WriteOutcome outcome =
        co_await sendReportedWrite(ref().read(apiClientProvider), "POST", billsPath, *body);
    if (outcome.accepted && self)
        co_await refresh();
    co_return outcome;
}

// The action is sent as given; whether it fits the bill's present status is not checked here.
QCoro::Task<bool> SupplierPaymentNotifier::transitionBill(QString id, QString action) {
    QPointer<SupplierPaymentNotifier> self(this);
    if (!isPathSegmentId(id))
        co_return false;
    Json body = Json::object();
    body["action"] = toStd(action);
    if (!co_await sendWrite(
            ref().read(apiClientProvider), "POST",
            billsPath + QLatin1Char('/') + pathSegment(id) + QStringLiteral("/actions"), body))
        co_return false;
    if (self)
        co_await refresh();
    co_return true;
}

QCoro::Task<WriteOutcome> SupplierPaymentNotifier::createPayment(SupplierPaymentDraft payment) {
    QPointer<SupplierPaymentNotifier> self(this);
    const std::optional<Json> body = supplierPaymentBody(payment);
    if (!body)
        co_return WriteOutcome{};
    const WriteOutcome outcome =
        co_await sendReportedWrite(ref().read(apiClientProvider), "POST", paymentsPath, *body);
    // Reloads the bills too, not just the payments, since a payment is made against a bill.
    if (outcome.accepted && self)
        co_await refresh();
    co_return outcome;
}

} // namespace kiv
