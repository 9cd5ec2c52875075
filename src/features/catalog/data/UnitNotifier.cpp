/*
 * Every change works on a copy of the unit list and publishes it whole through setState, so the
 * list inside the current state is never edited in place.
 */
#include "features/catalog/data/UnitNotifier.h"

#include <algorithm>

namespace kiv {

void UnitNotifier::addUnit(const UnitOfMeasure& unit) {
    QList<UnitOfMeasure> units = state().units;
    units.append(unit);
    setState(UnitState{std::move(units)});
}

void UnitNotifier::updateUnit(const UnitOfMeasure& unit) {
    QList<UnitOfMeasure> units = state().units;
    std::replace_if(
        units.begin(), units.end(), [&](const UnitOfMeasure& u) { return u.id == unit.id; }, unit);
    setState(UnitState{std::move(units)});
}

bool UnitNotifier::deleteUnit(const QString& id) {
    const QList<UnitOfMeasure>& current = state().units;
    const bool inUse = std::any_of(current.begin(), current.end(), [&](const UnitOfMeasure& u) {
        // The unit itself is skipped, so one that names its own id as its base can still be
        // removed.
        return u.id != id && u.baseUnitId == id;
    });
    if (inUse)
        return false;
    QList<UnitOfMeasure> units = current;
    units.removeIf([&](const UnitOfMeasure& u) { return u.id == id; });
    setState(UnitState{std::move(units)});
    return true;
}

} // namespace kiv
