#pragma once

#include "features/inventory/domain/CycleCountWork.h"
#include "features/inventory/domain/Stocktake.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <vector>

namespace kiv::cyclecount {

enum class StocktakeAction { Submit, RequestApproval, RequestPosting };

// The header of one stocktake card.
struct StocktakeHeader {
    QString title;
    QString progress;
    std::optional<StocktakeAction> action; // none: no button, the expand arrow instead
    bool actionEnabled = false;
    // An approval request of this step awaits a decision: shown in place of the button.
    bool requestPending = false;

    bool operator==(const StocktakeHeader&) const = default;
};

// requestPending: the user's request for the stocktake's next approval step awaits a decision.
StocktakeHeader headerFor(const StocktakeSummary& stocktake, bool requestPending = false);
QString actionLabel(StocktakeAction action);
// Only a stocktake being counted shows its lines.
bool showsLines(const StocktakeSummary& stocktake);

// One row of a count list: an online line or an assigned offline item.
struct CountRow {
    QString key; // location and variant, to tell a changed row from a new one
    QString title;
    QString hint;
    QString detail; // a second line under the hint; empty for none
    QString buttonLabel;
    bool countable = true;
    QString blockedReason; // why the button cannot be pressed, for its tooltip

    bool operator==(const CountRow&) const = default;
};

CountRow lineRow(const StocktakeLine& line, const QString& mode);
CountRow workRow(const CycleCountWork& work);
// The hint line of the count dialog.
QString lineHint(const StocktakeLine& line);
QString workHint(const CycleCountWork& work);

// What "Save count" yields: a quantity of 0 or more and the trimmed note.
struct CountEntry {
    double quantity = 0;
    QString note;

    // The note the service receives: none when it is empty.
    std::optional<QString> sentNote() const;
    bool operator==(const CountEntry&) const = default;
};

std::optional<CountEntry> readCount(const QString& quantityText, const QString& noteText);
// The previous count as the dialog prefills it ("5.0"); empty for none.
QString prefilledCount(const std::optional<double>& quantity);

// The warehouses a stocktake can start in: status "active" in any letter case, in list order.
QList<WarehouseLocation> activeWarehouses(const QList<WarehouseLocation>& warehouses);

// A failure as this page words it: "Bad state: " and the message for a rule that failed, the
// client's description for a failed request.
QString failureTextForm(const std::exception_ptr& failure);
// The same without the "Bad state: " of a rule, for a message shown inside a dialog.
QString failureMessage(const std::exception_ptr& failure);

} // namespace kiv::cyclecount
