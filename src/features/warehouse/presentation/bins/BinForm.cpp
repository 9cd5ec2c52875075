/*
 * Converts between BinLocation and the texts of the bin form, and supplies the fixed options and
 * field checks. from() turns a stored bin into form values, and build() turns them back once the
 * error functions have passed them. The checks return an empty string for valid input. build()
 * does not validate: it trims free text and replaces unreadable numbers with fallbacks.
 */
#include "features/warehouse/presentation/bins/BinForm.h"

#include "core/utils/DecimalText.h"
#include "features/warehouse/presentation/bins/BinEditorTexts.h"

namespace kiv::binform {

namespace {

// After validation the fallback matters for blank optional fields: an empty reorder point becomes
// 0.
double binNumberOr(const QString& text, double fallback) {
    return parseDecimal(text).value_or(fallback);
}

} // namespace

// Built on the first call and then shared, so the returned reference stays valid. These words are
// both shown and saved; rewording one changes the stored value.
const QStringList& temperatureZones() {
    static const QStringList zones{QStringLiteral("Ambient"), QStringLiteral("Chilled"),
                                   QStringLiteral("Frozen"), QStringLiteral("Controlled")};
    return zones;
}

const QStringList& rotationPolicies() {
    static const QStringList policies{QStringLiteral("FIFO"), QStringLiteral("FEFO"),
                                      QStringLiteral("LIFO")};
    return policies;
}

const QStringList& cycleCountClasses() {
    static const QStringList classes{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    return classes;
}

// Pairs of label and stored word. The words must match what BinLocation::kindWord() gives, or the
// drop-down would list a stored kind a second time.
const QList<BinChoice>& kinds() {
    static const QList<BinChoice> choices{
        {QStringLiteral("Storage"), QStringLiteral("storage")},
        {QStringLiteral("Pick Face"), QStringLiteral("pick_face")},
        {QStringLiteral("Reserve"), QStringLiteral("reserve")},
        {QStringLiteral("Receiving"), QStringLiteral("receiving")},
        {QStringLiteral("Dispatch"), QStringLiteral("dispatch")},
        {QStringLiteral("Returns"), QStringLiteral("returns")},
        {QStringLiteral("Quarantine"), QStringLiteral("quarantine")},
        {QStringLiteral("Staging"), QStringLiteral("staging")}};
    return choices;
}

// The stored words are lower case, and from() lowers the bin's status to match: "Active" selects
// "active" instead of adding an extra entry.
const QList<BinChoice>& statuses() {
    static const QList<BinChoice> choices{
        {QStringLiteral("Active"), QStringLiteral("active")},
        {QStringLiteral("Blocked"), QStringLiteral("blocked")},
        {QStringLiteral("Maintenance"), QStringLiteral("maintenance")},
        {QStringLiteral("Restricted"), QStringLiteral("restricted")}};
    return choices;
}

BinFormValues from(const BinLocation& bin) {
    // Designated initialisers must follow the order in which the members are declared, so a new
    // member goes in its declared place.
    return BinFormValues{
        .warehouseId = bin.warehouseId,
        .zone = bin.zone,
        .aisle = bin.aisle,
        .rack = bin.rack,
        .code = bin.code,
        .pickSequence = QString::number(bin.pickSequence),
        .maxCapacity = decimalText(bin.maxCapacity),
        .reorderPoint = decimalText(bin.reorderPoint),
        .maxWeight = decimalText(bin.maxWeight),
        .maxVolume = decimalText(bin.maxVolume),
        .shelf = bin.shelf,
        .qrLabel = bin.qrCode,
        .notes = bin.notes,
        .temperatureZone = bin.temperatureZone,
        .rotationPolicy = bin.rotationPolicy,
        .cycleCountClass = bin.cycleCountClass,
        .hazardous = bin.hazardousMaterial,
        .kind = BinLocation::kindWord(bin.kind),
        .status = bin.status.toLower(),
    };
}

// Text made only of spaces counts as missing, in line with build(), which would trim it to
// nothing.
QString requiredError(const QString& text) {
    return text.trimmed().isEmpty() ? bineditor::fieldRequired : QString();
}

QString requiredNumberError(const QString& text) {
    // Blank is ruled out first because the optional check below accepts it.
    if (text.trimmed().isEmpty())
        return bineditor::fieldRequired;
    return optionalNumberError(text);
}

QString optionalNumberError(const QString& text) {
    // Tests whether a number was parsed, not its value, so "0" is accepted and "abc" is not.
    if (text.trimmed().isEmpty() || parseDecimal(text))
        return QString();
    return bineditor::invalidNumber;
}

// Blank text and numbers beyond int both fail toInt: with 12 bins, "" and "99999999999" give 13,
// while "0" stays 0.
int pickSequenceOf(const QString& text, int binCount) {
    bool ok = false;
    const int typed = text.trimmed().toInt(&ok);
    return ok ? typed : binCount + 1;
}

// A typed label wins. Otherwise warehouse "W1" and code " B2 " give "BIN-W1-B2".
QString qrCodeOf(const QString& qrLabel, const QString& warehouseId, const QString& code) {
    const QString typed = qrLabel.trimmed();
    if (!typed.isEmpty())
        return typed;
    // Passing both arguments at once fills them in one pass, so a "%2" inside the warehouse id is
    // not replaced.
    return QStringLiteral("BIN-%1-%2").arg(warehouseId, code.trimmed());
}

// The item count and map position have no form field, so they come from the stored bin and are 0
// for a new one. Leaving out stored on an edit would reset them.
BinLocation build(const BinFormValues& values, const QString& id,
                  const std::optional<BinLocation>& stored, int binCount) {
    return BinLocation{
        .id = id,
        .warehouseId = values.warehouseId,
        .zone = values.zone.trimmed(),
        .aisle = values.aisle.trimmed(),
        .rack = values.rack.trimmed(),
        .code = values.code.trimmed(),
        .itemCount = stored ? stored->itemCount : 0,
        .maxCapacity = binNumberOr(values.maxCapacity, 0),
        .shelf = values.shelf.trimmed(),
        .kind = values.kind,
        .status = values.status,
        .maxWeight = binNumberOr(values.maxWeight, 0),
        .maxVolume = binNumberOr(values.maxVolume, 0),
        .temperatureZone = values.temperatureZone,
        .hazardousMaterial = values.hazardous,
        .rotationPolicy = values.rotationPolicy,
        .pickSequence = pickSequenceOf(values.pickSequence, binCount),
        .reorderPoint = binNumberOr(values.reorderPoint, 0),
        .cycleCountClass = values.cycleCountClass,
        .qrCode = qrCodeOf(values.qrLabel, values.warehouseId, values.code),
        .notes = values.notes.trimmed(),
        .mapX = stored ? stored->mapX : 0,
        .mapY = stored ? stored->mapY : 0,
    };
}

} // namespace kiv::binform
