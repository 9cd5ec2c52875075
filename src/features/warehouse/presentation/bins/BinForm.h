#pragma once

#include "features/warehouse/domain/BinLocation.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// What the bin editor's controls hold, as typed.
struct BinFormValues {
    QString warehouseId;
    QString zone;
    QString aisle;
    QString rack;
    QString code;
    QString pickSequence;
    QString maxCapacity;
    QString reorderPoint;
    QString maxWeight;
    QString maxVolume;
    QString shelf;
    QString qrLabel;
    QString notes;
    QString temperatureZone = QStringLiteral("Ambient");
    QString rotationPolicy = QStringLiteral("FIFO");
    QString cycleCountClass = QStringLiteral("B");
    bool hazardous = false;
    QString kind = QStringLiteral("storage");
    QString status = QStringLiteral("active");
    bool operator==(const BinFormValues&) const = default;
};

// A choice of a drop-down: the label shown and the value stored.
using BinChoice = QPair<QString, QString>;

// The bin editor's rules, apart from its widgets so they can be tested as tables.
namespace binform {

const QStringList& temperatureZones();
const QStringList& rotationPolicies();
const QStringList& cycleCountClasses();
const QList<BinChoice>& kinds();
const QList<BinChoice>& statuses();

// The form filled from a stored bin: numbers as decimal text ("100.0"), the pick sequence as
// a whole number, the kind as the service's word, the status lower-cased.
BinFormValues from(const BinLocation& bin);

// The message under a field, empty when it passes: a required text, a required number, an
// optional number.
QString requiredError(const QString& text);
QString requiredNumberError(const QString& text);
QString optionalNumberError(const QString& text);

// The typed pick sequence, else one more than the store's bins.
int pickSequenceOf(const QString& text, int binCount);
// The typed QR label, else "BIN-<warehouse id>-<code>".
QString qrCodeOf(const QString& qrLabel, const QString& warehouseId, const QString& code);

// The bin to save: texts trimmed, empty optional numbers 0; item count and place on the map
// from stored (none for a new bin, or one no longer listed).
BinLocation build(const BinFormValues& values, const QString& id,
                  const std::optional<BinLocation>& stored, int binCount);

} // namespace binform

} // namespace kiv
