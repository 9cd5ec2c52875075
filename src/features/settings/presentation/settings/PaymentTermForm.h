#pragma once

#include "features/procurement/domain/Supplier.h"
#include "features/settings/data/PaymentTerm.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// What the payment-term dialog's fields hold, as typed.
struct PaymentTermFormInput {
    QString displayName = {};
    QString code = {};
    QString dueDays = {};
    QString discountPercent = {};
    QString discountDays = {};
};

// The fields' first texts: the term's values, or for a new term empty ones with 30 due days.
PaymentTermFormInput paymentTermFormFor(const std::optional<PaymentTerm>& current);

// The term the dialog saves, or none while the name or code is blank or the due days are not
// a whole number of 0 or more. A discount that does not read as a number is no discount.
// An edited term keeps its id, system-default flag and sort order; every saved term is active.
std::optional<PaymentTerm> readPaymentTermForm(const PaymentTermFormInput& input,
                                               const std::optional<PaymentTerm>& current);

// The line under a term's name.
QString paymentTermSubtitle(const PaymentTerm& term);

// Whether a loaded supplier takes the term as default, by exact display name.
bool isSupplierDefault(const PaymentTerm& term, const QList<Supplier>& suppliers);

} // namespace kiv
