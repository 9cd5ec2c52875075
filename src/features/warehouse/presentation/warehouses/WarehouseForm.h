#pragma once

#include "features/warehouse/domain/WarehouseLocation.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// What the warehouse editor holds, as typed and chosen, with the texts it starts with.
struct WarehouseFormValues {
    QString name;
    QString code;
    QString address;
    QString latitude;
    QString longitude;
    QString placeId;
    QString manager;
    QString operatingHours = QStringLiteral("Mon-Sat, 08:00-17:00");
    QString receivingDocks = QStringLiteral("0");
    QString dispatchDocks = QStringLiteral("0");
    QString capacity = QStringLiteral("0");
    QString contact;
    QString phone;
    QString email;
    QString notes;
    QString warehouseType = QStringLiteral("Distribution Center");
    QString status = QStringLiteral("Active");
    QString timezone = QStringLiteral("Asia/Phnom_Penh");
    bool transferEnabled = true;

    bool operator==(const WarehouseFormValues&) const = default;
};

// Which required fields are blank (empty or only blanks).
struct WarehouseRequiredCheck {
    bool name = false;
    bool code = false;
    bool address = false;
    bool passes() const { return !name && !code && !address; }
    bool operator==(const WarehouseRequiredCheck&) const = default;
};

// The editor's rules apart from its widgets: filling, checking and building the record.
class WarehouseForm {
public:
    static const QStringList types;
    static const QStringList statuses;
    static const QStringList timezones;

    // The form filled from a stored warehouse: the capacity rounded to a whole number, the
    // coordinates as decimal text ("11.0"), the status as the option of any letter case.
    static WarehouseFormValues from(const WarehouseLocation& warehouse);
    static WarehouseRequiredCheck checkRequired(const WarehouseFormValues& values);

    // A whole number as typed, else 0 ("2.5", "abc" and "" give 0).
    static int wholeNumber(const QString& text);
    // A decimal number, else none.
    static std::optional<double> decimal(const QString& text);

    // The record to save under id. stored is the warehouse the form was filled from: a number
    // whose text is still what the fill showed keeps the stored value (12.4 shown as 12 stays
    // 12.4).
    static WarehouseLocation build(const WarehouseFormValues& values, const QString& id,
                                   const std::optional<WarehouseLocation>& stored);
};

} // namespace kiv
