/*
 * Decides what a dispatch card shows and says, with no painting of its own. The status picks
 * emoji, colour and next step, the overload for a task then takes the controls away when there is
 * no id, and the delegate and the list view both read the result. The remaining functions build
 * texts, look up bins and dispatches, count picks and pass on operation errors.
 */
#include "features/warehouse/presentation/dispatch/DispatchCardLook.h"

#include "core/theme/StatusPalette.h"
#include "core/utils/QuantityText.h"
#include "features/warehouse/presentation/dispatch/DispatchPageTexts.h"

#include <QStringList>

#include <algorithm>

namespace kiv {

// The status must match exactly; any other word ends in the grey chip. On an offline snapshot
// Picking keeps its next step but has its cancel button disabled, while Packed keeps both.
DispatchCardLook DispatchCardLook::of(const QString& status, bool usingOfflineSnapshot) {
    if (status == DispatchTask::picking)
        return {QStringLiteral("🔍"),
                StatusPalette::blue(),
                DispatchAction::ProcessPicking,
                !usingOfflineSnapshot,
                {}};
    if (status == DispatchTask::packed)
        return {QStringLiteral("📦"), StatusPalette::amber(), DispatchAction::Ship, true, {}};
    if (status == DispatchTask::dispatched)
        return {QStringLiteral("🚚"), StatusPalette::green(), std::nullopt, false, status};
    return {QStringLiteral("❓"), StatusPalette::grey(), std::nullopt, false, status};
}

DispatchCardLook DispatchCardLook::of(const DispatchTask& task, bool usingOfflineSnapshot) {
    DispatchCardLook look = of(task.status, usingOfflineSnapshot);
    if (task.id.isEmpty()) {
        look.nextStep.reset();
        look.cancelEnabled = false;
        // Picking and Packed left the chip text empty, so it is filled in here.
        look.chipText = task.status;
    }
    return look;
}

QString pickQuantityText(double quantity) {
    return quantityText(quantity);
}

QString dispatchItemsLine(const DispatchTask& task) {
    QStringList lines;
    lines.reserve(task.items.size());
    // The arg call with two texts replaces both places in one pass, so a %2 inside a product name
    // stays as it is.
    for (const DispatchItem& item : task.items)
        lines.append(
            QStringLiteral("%1 (x%2)").arg(item.productName, pickQuantityText(item.quantity)));
    return dispatchpage::itemsPrefix + lines.join(QStringLiteral(", "));
}

QString dispatchSubtitle(const DispatchTask& task) {
    return task.salesOrderRef + QStringLiteral(" • ") + task.customer;
}

QString pickLocationName(const QList<BinLocation>& bins, const QString& stockLocationId) {
    const auto bin = std::find_if(bins.cbegin(), bins.cend(),
                                  [&](const BinLocation& b) { return b.id == stockLocationId; });
    if (bin != bins.cend())
        return bin->displayName();
    BinLocation placeholder;
    placeholder.zone = dispatchpage::unknownZone;
    return placeholder.displayName();
}

std::optional<DispatchTask> dispatchWithId(const QList<DispatchTask>& tasks, const QString& id) {
    const auto found = std::find_if(tasks.cbegin(), tasks.cend(),
                                    [&](const DispatchTask& task) { return task.id == id; });
    if (found == tasks.cend())
        return std::nullopt;
    // A copy, so it outlives a later change of the list.
    return *found;
}

int pickedItemCount(const DispatchTask& task) {
    return int(std::count_if(task.items.cbegin(), task.items.cend(),
                             [](const DispatchItem& item) { return item.isPicked; }));
}

bool allItemsPicked(const DispatchTask& task) {
    return pickedItemCount(task) == task.items.size();
}

std::optional<QString> OperationErrorWatch::next(const std::optional<QString>& current) {
    const bool changed = current != m_last;
    // Remembered even when there is none, so the same text counts as new once the error was
    // cleared: A, A, none, A gives A, nothing, nothing, A.
    m_last = current;
    if (!changed || !current)
        return std::nullopt;
    return current;
}

} // namespace kiv
