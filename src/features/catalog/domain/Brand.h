#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// A brand of the session's company as the service keeps it; an archived brand is inactive.
struct Brand {
    QString id = {};
    QString name = {};
    QString description = {};
    QString origin = {}; // country or region of origin
    qint64 productCount = 0;
    QString vendor = {}; // preferred vendor
    QString website = {};
    QString warrantyNotes = {};
    bool isActive = true;

    struct Changes {
        std::optional<QString> name = {};
        std::optional<QString> description = {};
        std::optional<QString> origin = {};
        std::optional<QString> vendor = {};
        std::optional<QString> website = {};
        std::optional<QString> warrantyNotes = {};
    };

    // Reads one service object. A "product_count" that is neither a number nor absent or null
    // throws a strictjson::ReadError; every text falls back to empty.
    static Brand fromJson(const Json& object);
    // The body of a create or change: the code, the texts and the status word; never the id
    // or the product count.
    Json toApiJson() const;
    // Keeps id and product count.
    Brand copyWith(bool active, const Changes& changes) const;
    Brand copyWith(bool active) const { return copyWith(active, Changes{}); }

    // Upper case, every run of characters other than A-Z and 0-9 one "-", no "-" at the ends:
    // "  Acme Tools & Co. " gives "ACME-TOOLS-CO".
    static QString codeFromName(const QString& name);

    bool operator==(const Brand&) const = default;
};

} // namespace kiv
