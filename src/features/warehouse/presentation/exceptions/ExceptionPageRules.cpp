/*
 * Decides which dispatches and bins the exception page offers, and words its actions and lines.
 * The functions keep no state, and the lists they return follow the order of the input. Quarantine
 * bins and restock targets rest on the same kind test, so no bin passes both.
 */
#include "features/warehouse/presentation/exceptions/ExceptionPageRules.h"

#include "core/api/PathSegment.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionTexts.h"

namespace kiv::exceptionpage {

QString actionWord(QuarantineAction action) {
    switch (action) {
    case QuarantineAction::Restock:
        return QStringLiteral("restock");
    case QuarantineAction::ReturnToSupplier:
        return QStringLiteral("return_to_supplier");
    // Leaves the switch for the return below it, which also gives a value outside the enum a word.
    case QuarantineAction::WriteOff:
        break;
    }
    return QStringLiteral("write_off");
}

QString dispositionTitle(QuarantineAction action) {
    // ReturnToSupplier goes from "return_to_supplier" to "Confirm return to supplier".
    return confirmTitle.arg(actionWord(action).replace(QLatin1Char('_'), QLatin1Char(' ')));
}

QList<int> eligibleDispatchRows(const QList<DispatchTask>& dispatches) {
    QList<int> rows;
    for (int row = 0; row < dispatches.size(); ++row) {
        if (dispatches[row].status == DispatchTask::dispatched)
            rows.append(row);
    }
    return rows;
}

bool isQuarantineBin(const BinLocation& bin) {
    const QString kind = bin.kind.toLower();
    return kind == QLatin1String("quarantine") || kind == QLatin1String("damaged");
}

QList<BinLocation> quarantineBins(const QList<BinLocation>& bins) {
    QList<BinLocation> out;
    for (const BinLocation& bin : bins) {
        if (isQuarantineBin(bin))
            out.append(bin);
    }
    return out;
}

QList<BinLocation> restockTargets(const QList<BinLocation>& bins) {
    QList<BinLocation> out;
    for (const BinLocation& bin : bins) {
        if (bin.status.toLower() == QLatin1String("active") && !isQuarantineBin(bin))
            out.append(bin);
    }
    return out;
}

std::optional<int> transferTargetIndex(const QList<BinLocation>& bins) {
    // Starts at 1 because the first bin is the one compared with. An empty list never enters the
    // loop, so first() is not called on it. Ids A, A, B give 2.
    for (int i = 1; i < bins.size(); ++i) {
        if (bins[i].id != bins.first().id)
            return i;
    }
    return std::nullopt;
}

bool isRecordId(const QString& id) {
    return id != QLatin1String("null") && isPathSegmentId(id);
}

QString itemTitle(const DispatchItem& item) {
    return item.productName.isEmpty() ? item.productSku : item.productName;
}

} // namespace kiv::exceptionpage
