/*
 * Turns a stored warehouse into the texts an editor shows, and turns edited texts back into a
 * record. from() fills the texts, checkRequired() tells which required ones are blank, and build()
 * makes the record. Filling can lose digits, so build() runs from() again on the stored warehouse
 * and compares texts to find the numbers left as they were. A change to how from() writes a number
 * therefore also changes what build() takes as untouched.
 */
#include "features/warehouse/presentation/warehouses/WarehouseForm.h"

#include "core/utils/DecimalText.h"

#include <QRegularExpression>

#include <cmath>

namespace kiv {

const QStringList WarehouseForm::types{
    QStringLiteral("Distribution Center"), QStringLiteral("Retail Store"),
    QStringLiteral("Fulfillment Center"), QStringLiteral("Returns Hub")};
// The spelling here is what from() puts in place of a stored status that differs in letter case
// alone.
const QStringList WarehouseForm::statuses{QStringLiteral("Active"), QStringLiteral("Inactive"),
                                          QStringLiteral("Maintenance")};
const QStringList WarehouseForm::timezones{QStringLiteral("Asia/Phnom_Penh"),
                                           QStringLiteral("Asia/Bangkok"),
                                           QStringLiteral("Asia/Singapore")};

namespace {

QString optionalText(const std::optional<double>& value) {
    // No value shows as an empty text, which build() takes as unchanged while the field stays
    // empty.
    return value ? decimalText(*value) : QString();
}

QString roundedText(double value) {
    // Halves round away from zero, so 12.5 shows as "13". The 'f' format keeps large numbers free
    // of an exponent: 1500000 gives "1500000", not "1.5e+06".
    return QString::number(std::round(value), 'f', 0);
}

} // namespace

WarehouseFormValues WarehouseForm::from(const WarehouseLocation& warehouse) {
    // Starts as the stored text, so a status that matches no option is kept as it is, while
    // "ACTIVE" becomes "Active".
    QString status = warehouse.status;
    for (const QString& option : statuses) {
        if (option.compare(warehouse.status, Qt::CaseInsensitive) == 0)
            status = option;
    }
    return WarehouseFormValues{
        .name = warehouse.name,
        .code = warehouse.code,
        .address = warehouse.address,
        .latitude = optionalText(warehouse.latitude),
        .longitude = optionalText(warehouse.longitude),
        .placeId = warehouse.placeId,
        .manager = warehouse.managerName,
        .operatingHours = warehouse.operatingHours,
        .receivingDocks = QString::number(warehouse.receivingDockCount),
        .dispatchDocks = QString::number(warehouse.dispatchDockCount),
        .capacity = roundedText(warehouse.capacityUnits),
        .contact = warehouse.contactName,
        .phone = warehouse.phone,
        .email = warehouse.email,
        .notes = warehouse.notes,
        .warehouseType = warehouse.warehouseType,
        .status = status,
        .timezone = warehouse.timezone,
        .transferEnabled = warehouse.transferEnabled,
    };
}

WarehouseRequiredCheck WarehouseForm::checkRequired(const WarehouseFormValues& values) {
    // A true flag marks a missing field. Trimming matches build(), which would save "  " as an
    // empty text.
    return {values.name.trimmed().isEmpty(), values.code.trimmed().isEmpty(),
            values.address.trimmed().isEmpty()};
}

int WarehouseForm::wholeNumber(const QString& text) {
    // The text must be digits with an optional sign: " 5" gives 0 because of its blank, while "-3"
    // passes and gives -3.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return 0;
    bool ok = false;
    // The pattern sets no limit on size. "3000000000" matches but does not fit a 32-bit int, so ok
    // turns false and the result is 0.
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

std::optional<double> WarehouseForm::decimal(const QString& text) {
    return parseDecimal(text);
}

WarehouseLocation WarehouseForm::build(const WarehouseFormValues& values, const QString& id,
                                       const std::optional<WarehouseLocation>& stored) {
    // Without a stored warehouse there is nothing to compare with, and the numbers are all read
    // from their texts.
    const std::optional<WarehouseFormValues> shown =
        stored ? std::optional(from(*stored)) : std::nullopt;
    // True only when a stored warehouse exists, which is what makes reading stored-> below valid.
    // The final text counts, not the typing: "12" changed to "13" and back to "12" still keeps a
    // stored 12.4.
    const auto untouched = [&](QString WarehouseFormValues::*field) {
        return shown && (*shown).*field == values.*field;
    };
    // Typed texts are trimmed, while the chosen type, status and timezone are taken as they are.
    // An unreadable capacity becomes 0, but an unreadable coordinate becomes no value.
    return WarehouseLocation{
        .id = id,
        .name = values.name.trimmed(),
        .code = values.code.trimmed(),
        .address = values.address.trimmed(),
        .warehouseType = values.warehouseType,
        .status = values.status,
        .contactName = values.contact.trimmed(),
        .email = values.email.trimmed(),
        .phone = values.phone.trimmed(),
        .managerName = values.manager.trimmed(),
        .timezone = values.timezone,
        .operatingHours = values.operatingHours.trimmed(),
        .receivingDockCount = untouched(&WarehouseFormValues::receivingDocks)
                                  ? stored->receivingDockCount
                                  : wholeNumber(values.receivingDocks),
        .dispatchDockCount = untouched(&WarehouseFormValues::dispatchDocks)
                                 ? stored->dispatchDockCount
                                 : wholeNumber(values.dispatchDocks),
        .capacityUnits = untouched(&WarehouseFormValues::capacity)
                             ? stored->capacityUnits
                             : decimal(values.capacity).value_or(0),
        .notes = values.notes.trimmed(),
        .latitude =
            untouched(&WarehouseFormValues::latitude) ? stored->latitude : decimal(values.latitude),
        .longitude = untouched(&WarehouseFormValues::longitude) ? stored->longitude
                                                                : decimal(values.longitude),
        .placeId = values.placeId.trimmed(),
        .transferEnabled = values.transferEnabled,
    };
}

} // namespace kiv
