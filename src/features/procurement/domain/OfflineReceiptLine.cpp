/*
 * Works out offline what can still be received. Locations and open lines come from a snapshot,
 * pending receiving drafts are subtracted from the open quantities, an entered quantity is checked
 * against what remains, and a payload for a new draft is built. The payload uses the same field
 * names that the subtraction reads, so a captured draft lowers the remainder the next time it is
 * worked out.
 */
#include "features/procurement/domain/OfflineReceiptLine.h"

#include "core/utils/DecimalText.h"
#include "core/utils/JsonRead.h"

#include <algorithm>
#include <cmath>

namespace kiv {

namespace {

const QString receivingDraftCommandType = QStringLiteral("receiving_draft");

// A quantity as number or text; 0 when missing, unreadable or not finite.
double snapshotQuantity(const Json& object, const char* key) {
    // A single NaN or infinity would otherwise spread through the sums and differences built on
    // this value.
    const double value = jsonread::decimal(object, key);
    return std::isfinite(value) ? value : 0;
}

// Tells a missing field from an empty text. locationsFor relies on this: no warehouse means no
// filter, while an empty one would still be compared.
std::optional<QString> snapshotText(const Json& object, const char* key) {
    if (!jsonread::find(object, key))
        return std::nullopt;
    return jsonread::text(object, key);
}

} // namespace

QString OfflineLocation::label() const {
    return code + QStringLiteral(" · ") + name;
}

// Without a snapshot the list is empty. An entry without id is left out, because the id is what a
// draft line names as its stock location.
QList<OfflineLocation> OfflineLocation::fromSnapshot(const std::optional<Json>& snapshot) {
    QList<OfflineLocation> out;
    if (!snapshot)
        return out;
    for (const Json& entry : jsonread::objects(*snapshot, "locations")) {
        OfflineLocation location{jsonread::text(entry, "id"), jsonread::text(entry, "code"),
                                 jsonread::text(entry, "name"), snapshotText(entry, "warehouseId")};
        if (!location.id.isEmpty())
            out.append(std::move(location));
    }
    return out;
}

// The open quantity is ordered minus received: 10 ordered and 4 received leave 6, while 10 and 10
// leave 0 and the line is dropped, as is one received beyond its order.
QList<OfflineReceiptLine> OfflineReceiptLine::fromSnapshot(const std::optional<Json>& snapshot) {
    QList<OfflineReceiptLine> out;
    if (!snapshot)
        return out;
    for (const Json& entry : jsonread::objects(*snapshot, "outstandingReceiptLines")) {
        OfflineReceiptLine line{.purchaseOrderId = jsonread::text(entry, "purchaseOrderId"),
                                .orderNumber = jsonread::text(entry, "orderNumber"),
                                .lineId = jsonread::text(entry, "lineId"),
                                .productName = jsonread::text(entry, "productName"),
                                .productSku = jsonread::text(entry, "productSku"),
                                .outstandingQuantity = snapshotQuantity(entry, "quantity") -
                                                       snapshotQuantity(entry, "receivedQuantity"),
                                .warehouseId = snapshotText(entry, "warehouseId")};
        // A draft without both ids could never be replayed against its line.
        if (line.purchaseOrderId.isEmpty() || line.lineId.isEmpty() ||
            !(line.outstandingQuantity > 0))
            continue;
        out.append(std::move(line));
    }
    return out;
}

// A line without a warehouse may go to every location. Otherwise the optionals are compared, so a
// location without a warehouse does not match a line that has one.
QList<OfflineLocation>
OfflineReceiptLine::locationsFor(const QList<OfflineLocation>& locations) const {
    if (!warehouseId)
        return locations;
    QList<OfflineLocation> out;
    for (const OfflineLocation& location : locations) {
        if (location.warehouseId == warehouseId)
            out.append(location);
    }
    return out;
}

// The line break keeps the two ids apart: without it, "a" with "bc" and "ab" with "c" would give
// the same key.
QString receivingDraftKey(const QString& purchaseOrderId, const QString& lineId) {
    return purchaseOrderId + QLatin1Char('\n') + lineId;
}

// Adds up the accepted quantities per order line over all pending receiving drafts; drafts of 2
// and 3 for one line give 5. Rejected quantities are not counted.
QHash<QString, double> pendingDraftQuantities(const QList<OfflineCommand>& commands) {
    QHash<QString, double> out;
    for (const OfflineCommand& command : commands) {
        if (!command.isPending() || command.commandType != receivingDraftCommandType)
            continue;
        const Json payload = command.payload.json();
        const QString orderId = jsonread::text(payload, "purchaseOrderId");
        for (const Json& line : jsonread::objects(payload, "lines"))
            out[receivingDraftKey(orderId, jsonread::text(line, "purchaseOrderLineId"))] +=
                snapshotQuantity(line, "acceptedQuantity");
    }
    return out;
}

// With 6 outstanding, drafts of 5 leave 1 and drafts of 8 leave 0, never a negative number. Lines
// that reach 0 stay in the list.
QList<OfflineReceiptLine> outstandingAfterDrafts(QList<OfflineReceiptLine> lines,
                                                 const QList<OfflineCommand>& commands) {
    const QHash<QString, double> drafted = pendingDraftQuantities(commands);
    if (drafted.isEmpty())
        return lines;
    for (OfflineReceiptLine& line : lines) {
        // A line without a draft has no entry, and value() then gives 0.
        const double taken = drafted.value(receivingDraftKey(line.purchaseOrderId, line.lineId));
        line.outstandingQuantity = std::max(0.0, line.outstandingQuantity - taken);
    }
    return lines;
}

// With 6 outstanding, "6" is accepted, while "0", "7" and text that is not a number give none.
std::optional<double> readDraftQuantity(const QString& text, double outstanding) {
    const std::optional<double> value = parseDecimal(text);
    if (!value || !std::isfinite(*value) || *value <= 0 || *value > outstanding)
        return std::nullopt;
    return value;
}

// Builds a draft with a single line. The warehouse is left out when the line has none, and
// quantities are written as decimal text, which snapshotQuantity can read back.
Json receivingDraftPayload(const OfflineReceiptLine& line, const QString& locationId,
                           double acceptedQuantity) {
    Json payload = Json::object();
    payload["purchaseOrderId"] = toStd(line.purchaseOrderId);
    if (line.warehouseId)
        payload["warehouseId"] = toStd(*line.warehouseId);
    Json entry = Json::object();
    entry["purchaseOrderLineId"] = toStd(line.lineId);
    entry["stockLocationId"] = toStd(locationId);
    entry["acceptedQuantity"] = toStd(decimalText(acceptedQuantity));
    entry["rejectedQuantity"] = "0";
    // An array even for one line, because pendingDraftQuantities walks through lines as a list.
    payload["lines"] = Json::array({std::move(entry)});
    return payload;
}

} // namespace kiv
