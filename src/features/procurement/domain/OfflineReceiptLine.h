#pragma once

#include "core/offline/OfflineCommand.h"
#include "core/utils/Json.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// A stock location as the offline snapshot gives it.
struct OfflineLocation {
    QString id = {};
    QString code = {};
    QString name = {};
    std::optional<QString> warehouseId = {};

    // "code · name".
    QString label() const;

    // The snapshot's "locations" with an id, in its order; entries that are not objects are
    // skipped.
    static QList<OfflineLocation> fromSnapshot(const std::optional<Json>& snapshot);

    bool operator==(const OfflineLocation&) const = default;
};

// A purchase-order line still waiting for goods when the last offline snapshot was taken.
struct OfflineReceiptLine {
    QString purchaseOrderId = {};
    QString orderNumber = {};
    QString lineId = {};
    QString productName = {};
    QString productSku = {};
    double outstandingQuantity = 0; // ordered less received, as the snapshot says
    std::optional<QString> warehouseId = {};

    // The snapshot's "outstandingReceiptLines" with more than 0 outstanding, in its order.
    // Entries that are not objects, or lack the order's or the line's id, are skipped.
    static QList<OfflineReceiptLine> fromSnapshot(const std::optional<Json>& snapshot);

    // The locations a draft of this line may name: those of its warehouse (all of them for a
    // line without one).
    QList<OfflineLocation> locationsFor(const QList<OfflineLocation>& locations) const;

    bool operator==(const OfflineReceiptLine&) const = default;
};

// The quantities of the pending "receiving_draft" commands per order line, keyed by
// receivingDraftKey: they are not in the snapshot yet, but will be received on replay.
QHash<QString, double> pendingDraftQuantities(const QList<OfflineCommand>& commands);
QString receivingDraftKey(const QString& purchaseOrderId, const QString& lineId);

// The lines with what their pending drafts accept taken off the outstanding quantity (down to
// 0 at most), so that drafts replayed later cannot receive more than was ordered.
QList<OfflineReceiptLine> outstandingAfterDrafts(QList<OfflineReceiptLine> lines,
                                                 const QList<OfflineCommand>& commands);

// The accepted quantity typed into the draft dialog when it is a number above 0 and not above
// what is left outstanding; none otherwise.
std::optional<double> readDraftQuantity(const QString& text, double outstanding);

// The payload of a "receiving_draft" command for one line.
Json receivingDraftPayload(const OfflineReceiptLine& line, const QString& locationId,
                           double acceptedQuantity);

} // namespace kiv
