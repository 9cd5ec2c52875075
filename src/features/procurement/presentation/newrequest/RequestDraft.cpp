/*
 * Turns the typed entries into a money total and into the request to be sent. Both functions work
 * on their arguments alone and keep no state.
 */
#include "features/procurement/presentation/newrequest/RequestDraft.h"

#include "features/procurement/utils/DraftLineRules.h"

namespace kiv {

Money requestDraftTotal(const QList<RequestDraftLine>& lines) {
    Money total;
    for (const RequestDraftLine& line : lines)
        total += draftLineTotal(line.quantity, line.unitCost);
    return total;
}

PurchaseRequest requestOfDraft(const RequestDraft& draft, qint64 epochMs) {
    PurchaseRequest request;
    // For epochMs 1700000000000 the id is "pr-1700000000000"; two drafts made in the same
    // millisecond would share it.
    request.id = QStringLiteral("pr-%1").arg(epochMs);
    request.requestNumber = QStringLiteral("Draft");
    request.department = draft.department.trimmed();
    request.costCenter = draft.costCenter.trimmed();
    request.status = QStringLiteral("Draft");
    request.urgency = draft.urgency;
    request.requiredBy = draft.requiredBy;
    const QString notes = draft.notes.trimmed();
    if (!notes.isEmpty())
        request.notes = notes;
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        const RequestDraftLine& line = draft.lines.at(i);
        // Text that does not read as a number counts as 0 here, so the form has to be validated
        // first.
        const double quantity = readDraftDecimal(line.quantity).value_or(0);
        // The first line stores its whole estimate, further lines their cost per unit: 4 at 2.50
        // gives 10 on the record but 2.5 as an additional line.
        if (i == 0) {
            request.productId = line.productId;
            request.quantity = quantity;
            request.estimatedCost = draftLineTotal(line.quantity, line.unitCost).toDouble();
            continue;
        }
        PurchaseRequestLine further;
        further.productId = line.productId;
        further.quantity = quantity;
        further.estimatedUnitCost = readDraftDecimal(line.unitCost).value_or(0);
        request.additionalLines.append(further);
    }
    return request;
}

} // namespace kiv
