#pragma once

#include <QList>
#include <QString>

namespace kiv {

// A unit of measure, held in memory only. Units of one measurement group are expressed in
// its base unit: one unit is conversionFactor base units; a base unit names itself.
struct UnitOfMeasure {
    QString id;
    QString name;
    QString abbreviation;
    QString measurementGroup; // "Quantity", "Weight", "Volume", "Length", ...
    QString baseUnitId;
    double conversionFactor = 1;

    bool isBaseUnit() const { return id == baseUnitId; }

    bool operator==(const UnitOfMeasure&) const = default;
};

// The eight units every start of the application begins with, in their order.
QList<UnitOfMeasure> builtInUnits();

struct UnitState {
    QList<UnitOfMeasure> units = {}; // in insertion order

    bool operator==(const UnitState&) const = default;
};

} // namespace kiv
