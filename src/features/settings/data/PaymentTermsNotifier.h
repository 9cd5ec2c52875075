#pragma once

#include "core/state/Providers.h"
#include "features/settings/data/PaymentTerm.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace kiv {

// The message of the last failed payment-term load; none at the start and after a good one.
inline const state::StateProvider<std::optional<QString>> paymentTermsLoadErrorProvider{
    "paymentTermsLoadError", [](state::Ref&) { return std::optional<QString>(); },
    state::Lifetime::session};

// The company's payment terms as a plain list in the service's order, created ones appended.
class PaymentTermsNotifier : public state::Notifier<QList<PaymentTerm>> {
public:
    static inline const QString loadError = QStringLiteral("Unable to load payment terms.");
    static inline const QString termsPath = QStringLiteral("/api/v1/kiv/settings/payment-terms");

    explicit PaymentTermsNotifier(state::Ref& ref);

    void onAttached() override;

    // Never throws; a failed or unreadable answer keeps the list and sets the load error.
    QCoro::Task<> refresh();
    // False without a request for a display name that exists already (ignoring case), a
    // blank code or display name, or a value that cannot be sent.
    QCoro::Task<bool> add(PaymentTerm term);
    // False without a request when another term has the display name (ignoring case).
    QCoro::Task<bool> update(PaymentTerm term);
    QCoro::Task<bool> remove(QString id);

    // Whether a term has that display name, ignoring case.
    bool contains(const QString& displayName) const;

private:
    // Sends the term and reads the service's copy of it; none when that failed.
    QCoro::Task<std::optional<PaymentTerm>> save(QByteArray method, QString path, PaymentTerm term);
};

inline const state::NotifierProvider<PaymentTermsNotifier> paymentTermsProvider{
    "paymentTerms", state::Lifetime::session};

} // namespace kiv
