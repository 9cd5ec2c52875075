#pragma once

#include "features/procurement/domain/PurchaseRequest.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kiv {

// The requisition form's entries as typed.
struct RequestDraftLine {
    QString productId = {};
    QString quantity = {};
    QString unitCost = {};
};

struct RequestDraft {
    QString department = {};
    QString costCenter = {};
    QString urgency = {};
    QDateTime requiredBy = {};
    QString notes = {};
    QList<RequestDraftLine> lines = {};
};

// The sum of the lines' estimates (quantity times unit cost, each 0 when it does not read).
Money requestDraftTotal(const QList<RequestDraftLine>& lines);

// The requisition the form sends: the first line folded into the record, the others as
// additional lines; blank notes are none. The id, the number "Draft" and the status stay on
// the client.
PurchaseRequest requestOfDraft(const RequestDraft& draft, qint64 epochMs);

} // namespace kiv
