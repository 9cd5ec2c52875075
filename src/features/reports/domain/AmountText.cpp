#include "features/reports/domain/AmountText.h"

namespace kiv {

QString amountText(double value) {
    // + 0.0 keeps a negative zero from reading "-0.00".
    return QString::number(value + 0.0, 'f', 2);
}

QString currencyAmountText(const QString& currencyCode, double value) {
    return currencyCode + QLatin1Char(' ') + amountText(value);
}

} // namespace kiv
