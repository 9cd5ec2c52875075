/*
 * Converts between a payment term and the texts of its dialog, and words the line shown under a
 * term. paymentTermFormFor fills the fields, and readPaymentTermForm checks them and builds the
 * term to save, taking from the edited term what the dialog has no field for. The functions keep
 * no state and report unusable input by an empty optional.
 */
#include "features/settings/presentation/settings/PaymentTermForm.h"

#include "core/utils/DecimalText.h"
#include "features/settings/presentation/settings/SettingsTexts.h"

#include <cmath>

namespace kiv {

namespace {

constexpr int newTermSortOrder = 100;
constexpr int newTermDueDays = 30;

// Blanks around the number are allowed; an empty text, a fraction or a number beyond int gives
// none. " 30 " reads as 30, "30.5" as nothing.
std::optional<int> wholeDays(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

PaymentTermFormInput paymentTermFormFor(const std::optional<PaymentTerm>& current) {
    if (!current)
        return {.dueDays = QString::number(newTermDueDays)};
    return {.displayName = current->displayName,
            .code = current->code,
            .dueDays = QString::number(current->dueDays),
            .discountPercent =
                current->discountPercent ? decimalText(*current->discountPercent) : QString(),
            .discountDays =
                current->discountDays ? QString::number(*current->discountDays) : QString()};
}

std::optional<PaymentTerm> readPaymentTermForm(const PaymentTermFormInput& input,
                                               const std::optional<PaymentTerm>& current) {
    const QString name = input.displayName.trimmed();
    const QString code = input.code.trimmed();
    const std::optional<int> dueDays = wholeDays(input.dueDays);
    // Due days of 0 pass, for a term payable at once; -1 does not.
    if (name.isEmpty() || code.isEmpty() || !dueDays || *dueDays < 0)
        return std::nullopt;
    std::optional<double> percent = parseDecimal(input.discountPercent);
    // Infinity and NaN count as no discount, so neither reaches a saved term.
    if (percent && !std::isfinite(*percent))
        percent.reset();
    PaymentTerm term;
    term.id = current ? current->id : QString();
    term.code = code;
    term.displayName = name;
    term.dueDays = *dueDays;
    term.discountPercent = percent;
    term.discountDays = wholeDays(input.discountDays);
    term.isActive = current ? current->isActive : true; // editing never reactivates
    term.isSystemDefault = current ? current->isSystemDefault : false;
    term.sortOrder = current ? current->sortOrder : newTermSortOrder;
    return term;
}

// Has three wordings: without a discount percent the code is shown and discount days are ignored,
// with a percent but no days the discount is open, and with both all three figures appear.
QString paymentTermSubtitle(const PaymentTerm& term) {
    namespace texts = settings_page;
    if (!term.discountPercent)
        return texts::dueWithCode.arg(term.dueDays).arg(term.code);
    const QString percent = decimalText(*term.discountPercent);
    if (!term.discountDays)
        return texts::dueWithOpenDiscount.arg(percent).arg(term.dueDays);
    // Each arg call fills the lowest marker left, so the order of calls must follow the template:
    // 2 percent within 10 days, due in 30, goes in as "2", 10, 30.
    return texts::dueWithDiscount.arg(percent).arg(*term.discountDays).arg(term.dueDays);
}

// Suppliers refer to a term by its name, not its id, so a renamed term matches again only after
// their copies are renamed too.
bool isSupplierDefault(const PaymentTerm& term, const QList<Supplier>& suppliers) {
    for (const Supplier& supplier : suppliers) {
        if (supplier.defaultPaymentTerm == term.displayName)
            return true;
    }
    return false;
}

} // namespace kiv
