#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// One supplier of the company. Read strictly: a broken supplier fails the whole list.
struct Supplier {
    static inline const QString defaultTermName = QStringLiteral("Net 30");

    QString id = {}; // "sup-" and the epoch milliseconds while only the client knows it
    QString name = {};
    QString contactName = {};
    QString email = {};
    QString phone = {};
    QString address = {};
    double rating = 0;                                // never read from the service
    QString defaultPaymentTerm = defaultTermName;     // the term's display name
    std::optional<QString> defaultPaymentTermId = {}; // the term's id
    QString status = QStringLiteral("active");        // "active", "blocked", "archived"

    struct Changes {
        std::optional<QString> defaultPaymentTerm = {};
    };
    Supplier copyWith(const Changes& changes) const;

    // Throws strictjson::ReadError. termWhenAbsent is the term name of an answer without one.
    static Supplier fromJson(const Json& object, const QString& termWhenAbsent = defaultTermName);

    bool operator==(const Supplier&) const = default;
};

} // namespace kiv
