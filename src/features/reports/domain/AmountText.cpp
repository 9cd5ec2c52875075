#include "features/reports/domain/AmountText.h"

#include "core/utils/Money.h"

namespace kiv {

QString amountText(double value) {
    // Rounded as the decimal the service sent, not as its binary neighbour.
    return moneyText(value);
}

QString currencyAmountText(const QString& currencyCode, double value) {
    return currencyCode + QLatin1Char(' ') + amountText(value);
}

} // namespace kiv
