/*
 * Turns one bin between the service's snake_case JSON and the BinLocation value, and derives its
 * label and placement copies. Reading goes through the shared readers, which supply a default for
 * absent fields. Writing lower-cases the status, passes the kind through kindWord() and sends the
 * label from displayName() as "name". No method changes the bin it is called on.
 */
#include "features/warehouse/domain/BinLocation.h"

#include "core/utils/DecimalText.h"
#include "core/utils/JsonRead.h"
#include "features/warehouse/domain/WarehouseJson.h"

namespace kiv {

using namespace jsonread;
using namespace warehousejson;

// The designated initialisers must stay in the order in which the struct declares its fields.
// fromOfflineSnapshot is not set here and so keeps its default, false. An absent "id" or
// "warehouse_id" becomes the text "null", not an empty string.
BinLocation BinLocation::fromJson(const Json& object) {
    return BinLocation{
        .id = idText(object, "id"),
        .warehouseId = idText(object, "warehouse_id"),
        .zone = text(object, "zone"),
        .aisle = text(object, "aisle"),
        .rack = text(object, "rack"),
        .code = text(object, "code"),
        .itemCount = decimal(object, "item_count"),
        .maxCapacity = decimal(object, "max_capacity"),
        .shelf = text(object, "shelf"),
        .kind = text(object, "kind", QStringLiteral("storage")),
        .status = text(object, "status", QStringLiteral("active")),
        .maxWeight = decimal(object, "max_weight"),
        .maxVolume = decimal(object, "max_volume"),
        .temperatureZone = text(object, "temperature_zone", QStringLiteral("Ambient")),
        .hazardousMaterial = isTrue(object, "hazardous_material"),
        .rotationPolicy = text(object, "rotation_policy", QStringLiteral("FIFO")),
        .pickSequence = wholeCount(object, "pick_sequence"),
        .reorderPoint = decimal(object, "reorder_point"),
        .cycleCountClass = text(object, "cycle_count_class", QStringLiteral("B")),
        .qrCode = text(object, "qr_code"),
        .notes = text(object, "notes"),
        .mapX = decimal(object, "map_x"),
        .mapY = decimal(object, "map_y"),
    };
}

// Lower-cases first, then swaps every single blank, so two blanks in a row give two underscores.
QString BinLocation::kindWord(const QString& kind) {
    return kind.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

Json BinLocation::toApiJson() const {
    // Hides the reader of the same name inside this method: here decimal() turns a double into
    // JSON text, so quantities leave as strings while pickSequence stays a JSON number.
    const auto decimal = [](double value) { return toStd(decimalText(value)); };
    Json body = Json::object();
    body["code"] = toStd(code);
    body["name"] = toStd(displayName());
    body["kind"] = toStd(kindWord(kind));
    body["status"] = toStd(status.toLower());
    body["zone"] = toStd(zone);
    body["aisle"] = toStd(aisle);
    body["rack"] = toStd(rack);
    body["shelf"] = toStd(shelf);
    body["max_capacity"] = decimal(maxCapacity);
    body["max_weight"] = decimal(maxWeight);
    body["max_volume"] = decimal(maxVolume);
    body["temperature_zone"] = toStd(temperatureZone);
    body["hazardous_material"] = hazardousMaterial;
    body["rotation_policy"] = toStd(rotationPolicy);
    body["pick_sequence"] = pickSequence;
    body["reorder_point"] = decimal(reorderPoint);
    body["cycle_count_class"] = toStd(cycleCountClass);
    body["qr_code"] = toStd(qrCode);
    body["notes"] = toStd(notes);
    body["map_x"] = decimal(mapX);
    body["map_y"] = decimal(mapY);
    return body;
}

QString BinLocation::displayName() const {
    QString text;
    // The 10 covers the longest decoration: three separators of three characters and the "R"
    // before the rack.
    text.reserve(zone.size() + aisle.size() + rack.size() + code.size() + 10);
    appendDisplayName(text);
    return text;
}

// Zone "A", no aisle, rack "3" and code "B7" append "A - R3 - B7". Text already in the string gets
// no separator after it, since only parts added by this call count.
void BinLocation::appendDisplayName(QString& text) const {
    static const QLatin1String between(" - ");
    bool first = true;
    const auto part = [&](QLatin1String mark, const QString& value) {
        // Returning before the mark is added keeps a lone "R" out of the label when there is no
        // rack.
        if (value.isEmpty())
            return;
        if (!first)
            text.append(between);
        text.append(mark).append(value);
        first = false;
    };
    part(QLatin1String(), zone);
    part(QLatin1String(), aisle);
    part(QLatin1String("R"), rack);
    part(QLatin1String(), code);
}

// A given 0 overwrites the coordinate; only an empty optional keeps the old one.
BinLocation BinLocation::copyWith(const Changes& changes) const {
    BinLocation copy = *this;
    if (changes.mapX)
        copy.mapX = *changes.mapX;
    if (changes.mapY)
        copy.mapY = *changes.mapY;
    return copy;
}

} // namespace kiv
