/*
 * Holds the payment terms and keeps them in step with the service. A refresh replaces the whole
 * list, while add, update and remove send a request first and change the list only after it
 * succeeds. Add and update share save, which reloads the list when an answer cannot be read. Since
 * the notifier may be destroyed while a request is pending, the coroutines guard themselves with a
 * QPointer and test it before touching members again.
 */
#include "features/settings/data/PaymentTermsNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/PathSegment.h"
#include "core/api/ServiceWrite.h"
#include "core/api/StrictListLoad.h"

#include <QPointer>

#include <cmath>

namespace kiv {

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What the service could not store: non-finite or negative figures.
bool sendable(const PaymentTerm& term) {
    // Zero days are accepted, and an absent discount period is not checked.
    if (term.dueDays < 0 || (term.discountDays && *term.discountDays < 0))
        return false;
    return !term.discountPercent || std::isfinite(*term.discountPercent);
}

} // namespace

PaymentTermsNotifier::PaymentTermsNotifier(state::Ref& ref)
    : Notifier(ref, {}) {}

void PaymentTermsNotifier::onAttached() {
    // Not awaited: the list stays empty until the answer arrives.
    refresh();
}

bool PaymentTermsNotifier::contains(const QString& displayName) const {
    for (const PaymentTerm& term : state()) {
        if (sameName(term.displayName, displayName))
            return true;
    }
    return false;
}

QCoro::Task<> PaymentTermsNotifier::refresh() {
    QPointer<PaymentTermsNotifier> self(this);
    // Taken before the request so that overlapping loads can be told apart. If load A starts, then
    // B, a late answer to A is no longer the latest and is dropped.
    const state::LoadGenerations::Ticket ticket = beginLoad();
    paymentTermsLoadErrorProvider.set(ref().container(), std::nullopt);
    const StrictListLoad<PaymentTerm> load = co_await loadStrictList<PaymentTerm>(
        ref().read(apiClientProvider), termsPath, PaymentTerm::fromJson);
    // The pointer must be tested first, because isLatestLoad is a member call.
    if (!self || !isLatestLoad(ticket))
        co_return;
    if (load.succeeded())
        setState(*load.items);
    else
        paymentTermsLoadErrorProvider.set(ref().container(), load.messageOr(loadError));
}

QCoro::Task<bool> PaymentTermsNotifier::add(PaymentTerm term) {
    QPointer<PaymentTermsNotifier> self(this);
    if (contains(term.displayName) || term.code.trimmed().isEmpty() ||
        term.displayName.trimmed().isEmpty() || !sendable(term))
        co_return false;
    const std::optional<PaymentTerm> created = co_await save("POST", termsPath, term);
    // If the notifier is gone, the caller still learns whether the service created the term; only
    // the list change is skipped.
    if (!self || !created)
        co_return created.has_value();
    // The state is read after the wait, so changes made to the list in the meantime are kept.
    QList<PaymentTerm> terms = state();
    terms.append(*created);
    setState(terms);
    co_return true;
}

QCoro::Task<bool> PaymentTermsNotifier::update(PaymentTerm term) {
    QPointer<PaymentTermsNotifier> self(this);
    for (const PaymentTerm& other : state()) {
        // The term's own entry is skipped, so it can keep its name or change only its case, such
        // as "Net 30" to "NET 30".
        if (other.id != term.id && sameName(other.displayName, term.displayName))
            co_return false;
    }
    // The id becomes part of the request path, so it must qualify as a path segment.
    if (!isPathSegmentId(term.id) || term.code.trimmed().isEmpty() ||
        term.displayName.trimmed().isEmpty() || !sendable(term))
        co_return false;
    const std::optional<PaymentTerm> changed =
        co_await save("PATCH", termsPath + QLatin1Char('/') + pathSegment(term.id), term);
    if (!self || !changed)
        co_return changed.has_value();
    QList<PaymentTerm> terms = state();
    // The service's copy replaces the entry in place, which keeps the order. If the id is no
    // longer listed, nothing changes.
    for (PaymentTerm& existing : terms) {
        if (existing.id == changed->id)
            existing = *changed;
    }
    setState(terms);
    co_return true;
}

QCoro::Task<std::optional<PaymentTerm>> PaymentTermsNotifier::save(QByteArray method, QString path,
                                                                   PaymentTerm term) {
    QPointer<PaymentTermsNotifier> self(this);
    const auto client = ref().read(apiClientProvider);
    Json answer;
    try {
        const ApiResponse response =
            co_await client->send(method, path, toJsonBytes(term.toJson()));
        answer = response.body;
    } catch (const TransportFailure&) {
        // A transport failure ends here without a reload, and the list stays as it was.
        co_return std::nullopt;
    }
    std::optional<PaymentTerm> saved;
    try {
        saved = PaymentTerm::fromJson(answer);
    } catch (const std::exception&) {
    }
    // The result stays empty even after the reload, so add and update report false although the
    // term may now be in the list.
    if (!saved && self) {
        // Perhaps saved, but the answer is unreadable: show what the service now holds.
        co_await refresh();
    }
    co_return saved;
}

QCoro::Task<bool> PaymentTermsNotifier::remove(QString id) {
    QPointer<PaymentTermsNotifier> self(this);
    if (!isPathSegmentId(id))
        co_return false;
    if (!co_await sendWrite(ref().read(apiClientProvider), "DELETE",
                            termsPath + QLatin1Char('/') + pathSegment(id)))
        co_return false;
    // The deletion has already succeeded, so the result is true even with no list left to update.
    if (!self)
        co_return true;
    QList<PaymentTerm> terms = state();
    terms.removeIf([&id](const PaymentTerm& term) { return term.id == id; });
    setState(terms);
    co_return true;
}

} // namespace kiv
