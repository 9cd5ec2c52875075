#pragma once

#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/DispatchTask.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// What a control at the end of a dispatch card does.
enum class DispatchAction { Cancel, ProcessPicking, Ship };

// How one dispatch card looks for its status: "Picking" and "Packed" end in a cancel button
// and their next step, every other status in a chip with its word.
struct DispatchCardLook {
    QString emoji;
    QColor color;
    std::optional<DispatchAction> nextStep; // none: the chip
    bool cancelEnabled = false;
    QString chipText;

    static DispatchCardLook of(const QString& status, bool usingOfflineSnapshot);
    // As above; a dispatch without an id (an unusable snapshot line) shows its status as a
    // chip, since nothing could be sent for it.
    static DispatchCardLook of(const DispatchTask& task, bool usingOfflineSnapshot);
};

// "Items: " and every line as "<name> (x<quantity>)", joined by ", ".
QString dispatchItemsLine(const DispatchTask& task);
// The sales order reference and the customer joined by " • ".
QString dispatchSubtitle(const DispatchTask& task);
// A line's quantity: whole numbers without decimals, others with two (a picker must not read
// 2.5 as 3).
QString pickQuantityText(double quantity);
// The display name of the bin with that id, or of the placeholder bin whose zone is "Unknown".
QString pickLocationName(const QList<BinLocation>& bins, const QString& stockLocationId);
// The dispatch of the list with that id, looked up afresh on every rebuild.
std::optional<DispatchTask> dispatchWithId(const QList<DispatchTask>& tasks, const QString& id);
int pickedItemCount(const DispatchTask& task);
// Packing is offered once every line is picked (also when there are none).
bool allItemsPicked(const DispatchTask& task);

// Follows the operation error of the warehouse state: gives a text once, when the error changes
// to a text different from the one seen before; a change to none shows nothing.
class OperationErrorWatch {
public:
    std::optional<QString> next(const std::optional<QString>& current);

private:
    std::optional<QString> m_last;
};

} // namespace kiv
