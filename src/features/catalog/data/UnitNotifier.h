#pragma once

#include "core/state/Providers.h"
#include "features/catalog/domain/UnitOfMeasure.h"

namespace kiv {

// The units of measure, in memory only: every start begins with the built-in units, and what
// is added, changed or removed is gone when the application ends. Nothing reaches the service.
class UnitNotifier : public state::Notifier<UnitState> {
public:
    explicit UnitNotifier(state::Ref& ref)
        : Notifier(ref, initialState()) {}

    static UnitState initialState() { return UnitState{builtInUnits()}; }

    void addUnit(const UnitOfMeasure& unit);
    // Replaces every unit with the unit's id; an unknown id changes nothing.
    void updateUnit(const UnitOfMeasure& unit);
    // False, with nothing changed, while another unit is expressed in this one; otherwise
    // removes every unit with this id.
    bool deleteUnit(const QString& id);
};

inline const state::NotifierProvider<UnitNotifier> unitProvider{"unit", state::Lifetime::session};

} // namespace kiv
