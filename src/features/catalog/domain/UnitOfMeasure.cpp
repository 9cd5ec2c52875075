/*
 * Builds the starting list of units, afresh on each call, so a caller may change its copy freely.
 */
#include "features/catalog/domain/UnitOfMeasure.h"

namespace kiv {

QList<UnitOfMeasure> builtInUnits() {
    // The values fill the struct by position, so the parameters must stay in step with the order
    // of its fields.
    const auto unit = [](const char* id, const char* name, const char* abbreviation,
                         const char* group, const char* base, double factor) {
        return UnitOfMeasure{QString::fromLatin1(id),           QString::fromLatin1(name),
                             QString::fromLatin1(abbreviation), QString::fromLatin1(group),
                             QString::fromLatin1(base),         factor};
    };
    // Factors count base units: 3 cartons are 3 × 24 = 72 pieces, or 72 / 12 = 6 boxes. Each base
    // id must name a unit of the same group in this list.
    return {
        unit("u-1", "Piece", "pc", "Quantity", "u-1", 1),
        unit("u-2", "Box", "bx", "Quantity", "u-1", 12),
        unit("u-3", "Kilogram", "kg", "Weight", "u-3", 1),
        unit("u-4", "Gram", "g", "Weight", "u-3", 0.001),
        unit("u-5", "Liter", "L", "Volume", "u-5", 1),
        unit("u-6", "Meter", "m", "Length", "u-6", 1),
        unit("u-7", "Carton", "ctn", "Quantity", "u-1", 24),
        unit("u-8", "Dozen", "dz", "Quantity", "u-1", 12),
    };
}

} // namespace kiv
