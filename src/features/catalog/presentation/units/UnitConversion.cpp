/*
 * Turns units of measure into display text and typed factors back into numbers, for the units list
 * and its dialog. Each function works from its arguments alone and keeps no state. Factors have
 * two text forms: the list rounds a fraction to three decimals for reading, while the dialog's
 * field starts from the fewest digits that parse back to the same value.
 */
#include "features/catalog/presentation/units/UnitConversion.h"

#include <cmath>

namespace kiv {

QStringList unitMeasurementGroups() {
    return {QStringLiteral("Quantity"), QStringLiteral("Weight"), QStringLiteral("Volume"),
            QStringLiteral("Length")};
}

QString unitFactorText(double factor) {
    const bool whole = std::floor(factor) == factor;
    return QString::number(factor, 'f', whole ? 0 : 3);
}

QString unitConversionText(const UnitOfMeasure& unit, const QList<UnitOfMeasure>& units) {
    if (unit.isBaseUnit())
        return QStringLiteral("Base unit");
    // Tested after the base unit check, so the stored factor of a base unit is not looked at.
    if (!std::isfinite(unit.conversionFactor) || unit.conversionFactor <= 0)
        return QStringLiteral("Invalid factor");
    QString base = QStringLiteral("base");
    for (const UnitOfMeasure& other : units) {
        if (other.id == unit.baseUnitId) {
            base = other.abbreviation;
            break;
        }
    }
    return QStringLiteral("1 %1 = %2 %3")
        .arg(unit.abbreviation, unitFactorText(unit.conversionFactor), base);
}

QList<UnitOfMeasure> baseUnitCandidates(const QList<UnitOfMeasure>& units, const QString& group) {
    QList<UnitOfMeasure> candidates;
    for (const UnitOfMeasure& unit : units) {
        if (unit.isBaseUnit() && unit.measurementGroup == group)
            candidates.append(unit);
    }
    return candidates;
}

std::optional<double> parseUnitFactor(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "nan" and "inf" parse too; neither is a factor.
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

QString unitFactorFieldText(double factor) {
    QString text = QString::number(factor, 'g', 17);
    // The shortest form that reads back as the same number.
    for (int digits = 1; digits <= 17; ++digits) {
        // For 2.5 one digit reads back as another number and two digits match, so the loop stops
        // at "2.5". 12 also stops at two digits and gains its ".0" below.
        const QString candidate = QString::number(factor, 'g', digits);
        if (candidate.toDouble() == factor) {
            text = candidate;
            break;
        }
    }
    if (text.contains(QLatin1Char('e')))
        text = QString::number(factor, 'f', 6);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace kiv
