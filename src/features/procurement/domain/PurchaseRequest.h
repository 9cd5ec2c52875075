#pragma once

#include "core/utils/Json.h"
#include "core/utils/Money.h"
#include "features/procurement/domain/PurchaseRequestLine.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// A requisition. Its first line lives in the record's own fields (product, quantity and the
// line's estimated cost), the others in additionalLines. Read strictly.
struct PurchaseRequest {
    QString id = {};            // "pr-" and the epoch milliseconds while only the client knows it
    QString requestNumber = {}; // "Draft" while only the client knows it
    QString department = {};
    QString costCenter = {};
    QString productId = {};
    double quantity = 0;
    double estimatedCost = 0; // of the first line: its unit cost times its quantity
    // The display word: "Draft", "Pending Approval", "Approved", "Rejected", "Sourced",
    // "Cancelled", or the service's word when it is none of these.
    QString status = {};
    QString urgency = {}; // "Low", "Normal", "High"
    QDateTime requiredBy = {};
    std::optional<QString> notes = {};
    QList<PurchaseRequestLine> additionalLines = {};

    // Every line: the first rebuilt from the record's own fields (without notes), then the
    // additional ones.
    QList<PurchaseRequestLine> items() const;
    Money totalEstimatedCost() const;

    // Throws strictjson::ReadError.
    static PurchaseRequest fromJson(const Json& object);
    // The display word of a service status word.
    static QString displayStatus(const QString& word);

    bool operator==(const PurchaseRequest&) const = default;
};

} // namespace kiv
