#pragma once

#include "features/catalog/domain/UnitOfMeasure.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The groups a unit may belong to, in the dialog's order.
QStringList unitMeasurementGroups();

// A factor with three decimals when it has a fractional part, else none: 12, 0.001, 2.500.
QString unitFactorText(double factor);

// "Base unit", or "1 bx = 12 pc" with the base's abbreviation ("base" when the list has no
// unit with the base id). A factor that is not a positive number reads "Invalid factor".
QString unitConversionText(const UnitOfMeasure& unit, const QList<UnitOfMeasure>& units);

// The base units of the group, in list order.
QList<UnitOfMeasure> baseUnitCandidates(const QList<UnitOfMeasure>& units, const QString& group);

// The factor typed in the dialog: a finite decimal number above zero, else nothing.
std::optional<double> parseUnitFactor(const QString& text);

// The factor as the dialog's field starts: the shortest decimal form with a point (12.0,
// 0.001).
QString unitFactorFieldText(double factor);

} // namespace kiv
