#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// A payment term of the company ("Net 30" and the like). Read strictly: a broken term fails
// the whole list.
struct PaymentTerm {
    QString id = {}; // empty for a term not yet created; never written, it travels in the path
    QString code = {};
    QString displayName = {}; // unique within the company, ignoring case
    int dueDays = 0;
    std::optional<double> discountPercent = {};
    std::optional<int> discountDays = {};
    bool isActive = true;
    bool isSystemDefault = false;
    int sortOrder = 0;

    // The body of creation and update: "discountPercent" as decimal text or null.
    Json toJson() const;
    // Throws strictjson::ReadError.
    static PaymentTerm fromJson(const Json& object);

    bool operator==(const PaymentTerm&) const = default;
};

} // namespace kiv
