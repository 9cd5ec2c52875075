#pragma once

#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/DispatchTask.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv::exceptionpage {

// The actions of a quarantine card's menu, in its order.
enum class QuarantineAction { Restock, ReturnToSupplier, WriteOff };

// The service's word: "restock", "return_to_supplier", "write_off".
QString actionWord(QuarantineAction action);
// "Confirm " and the action's word with blanks for "_": "Confirm write off".
QString dispositionTitle(QuarantineAction action);

// Where the dispatches a customer can send goods back from stand in the list: the shipped
// ones, in list order.
QList<int> eligibleDispatchRows(const QList<DispatchTask>& dispatches);
// Bins that keep stock out of the available stock: of kind "quarantine", or "damaged" as other
// tools name them, in any letter case.
bool isQuarantineBin(const BinLocation& bin);
QList<BinLocation> quarantineBins(const QList<BinLocation>& bins);
// Where restocked goods may go: active bins of any warehouse outside quarantine.
QList<BinLocation> restockTargets(const QList<BinLocation>& bins);
// The index of the first bin whose id differs from the first bin's; none without one.
std::optional<int> transferTargetIndex(const QList<BinLocation>& bins);

// An id the service gave that can name a record in a path: not empty, not the word "null" an
// absent value reads as, and a path segment.
bool isRecordId(const QString& id);

// A dispatch line's name, or its SKU when it has none.
QString itemTitle(const DispatchItem& item);

} // namespace kiv::exceptionpage
