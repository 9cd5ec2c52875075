#include "features/procurement/domain/PurchaseRequest.h"

#include "core/utils/StrictJson.h"

namespace kiv {

QList<PurchaseRequestLine> PurchaseRequest::items() const {
    // The first line is filled in place: GCC 12 warns falsely that a temporary's empty notes
    // may be read uninitialised when optimising.
    QList<PurchaseRequestLine> lines(1);
    lines.front().productId = productId;
    lines.front().quantity = quantity;
    // Rounded to the 15 digits a double holds: 3 x 0.1 divided back by 3 is 0.1 again, not
    // 0.10000000000000002, so the unit cost that travels is the one that was typed.
    lines.front().estimatedUnitCost =
        quantity == 0 ? 0 : QString::number(estimatedCost / quantity, 'g', 15).toDouble();
    lines.append(additionalLines);
    return lines;
}

Money PurchaseRequest::totalEstimatedCost() const {
    Money total = Money::fromDouble(estimatedCost);
    for (const PurchaseRequestLine& line : additionalLines)
        total += Money::fromDouble(line.quantity) * Money::fromDouble(line.estimatedUnitCost);
    return total;
}

QString PurchaseRequest::displayStatus(const QString& word) {
    static const QList<std::pair<QString, QString>> words{
        {QStringLiteral("draft"), QStringLiteral("Draft")},
        {QStringLiteral("pending_approval"), QStringLiteral("Pending Approval")},
        {QStringLiteral("approved"), QStringLiteral("Approved")},
        {QStringLiteral("rejected"), QStringLiteral("Rejected")},
        {QStringLiteral("sourced"), QStringLiteral("Sourced")},
        {QStringLiteral("cancelled"), QStringLiteral("Cancelled")},
    };
    for (const auto& [service, shown] : words) {
        if (word == service)
            return shown;
    }
    return word;
}

PurchaseRequest PurchaseRequest::fromJson(const Json& object) {
    using namespace strictjson;
    requireObject(object, "purchase request");
    const Json& items = requireArray(object, "items");
    if (items.empty())
        throw ReadError(QStringLiteral("A purchase request needs at least one line."));
    const QList<PurchaseRequestLine> lines =
        readObjects(items, "items", PurchaseRequestLine::fromJson);
    const PurchaseRequestLine& first = lines.first();

    PurchaseRequest request{
        .id = requireText(object, "id"),
        .requestNumber = requireText(object, "requestNumber"),
        .department = requireText(object, "department"),
        .costCenter = requireText(object, "costCenter"),
        .productId = first.productId,
        .quantity = first.quantity,
        .estimatedCost =
            (Money::fromDouble(first.estimatedUnitCost) * Money::fromDouble(first.quantity))
                .toDouble(),
        .status = displayStatus(requireText(object, "status")),
        .urgency = requireText(object, "urgency"),
        .requiredBy = requireDateTime(object, "requiredBy"),
        .notes = optionalText(object, "notes"),
        .additionalLines = lines.mid(1),
    };
    // Checked so that a malformed requisition fails its list, though nothing of these is kept.
    requireText(object, "requestedBy");
    requireDateTime(object, "createdAt");
    optionalText(object, "rejectionReason");
    optionalDateTime(object, "approvedAt");
    optionalText(object, "purchaseOrderId");
    return request;
}

} // namespace kiv
