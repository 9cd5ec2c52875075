/*
 * Reads a brand from a service object, writes it back as a request body and makes changed copies.
 * The code in the body is not stored on the brand; it is worked out from the name at each write.
 */
#include "features/catalog/domain/Brand.h"

#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

namespace kiv {

namespace {

// Absent or null counts as 0, but a number that wholeNumberOf cannot turn into a count throws, so
// a bad count is not mistaken for an empty brand.
qint64 productCountOf(const Json& object) {
    const Json* value = jsonread::find(object, "product_count");
    if (!value || value->is_null())
        return 0;
    if (!value->is_number())
        throw strictjson::ReadError(QStringLiteral("A brand's product_count is not a number."));
    const std::optional<qint64> count = wholeNumberOf(*value);
    if (!count)
        throw strictjson::ReadError(QStringLiteral("A brand's product_count is out of range."));
    return *count;
}

} // namespace

Brand Brand::fromJson(const Json& object) {
    const Json* status = jsonread::find(object, "status");
    return Brand{
        .id = jsonread::text(object, "id"),
        .name = jsonread::text(object, "name"),
        .description = jsonread::text(object, "description"),
        .origin = jsonread::text(object, "origin"),
        .productCount = productCountOf(object),
        .vendor = jsonread::text(object, "vendor"),
        .website = jsonread::text(object, "website"),
        .warrantyNotes = jsonread::text(object, "warranty_notes"),
        .isActive = !(status && status->is_string() && status->get<std::string>() == "archived"),
    };
}

Json Brand::toApiJson() const {
    Json body = Json::object();
    // A renamed brand is sent with a new code, since the code follows the current name.
    body["code"] = toStd(codeFromName(name));
    body["name"] = toStd(name);
    body["description"] = toStd(description);
    body["origin"] = toStd(origin);
    body["vendor"] = toStd(vendor);
    body["website"] = toStd(website);
    body["warranty_notes"] = toStd(warrantyNotes);
    body["status"] = isActive ? "active" : "archived";
    return body;
}

// The active flag is always overwritten, while a text left unset keeps its value. A text set to an
// empty string is a change and clears the field.
Brand Brand::copyWith(bool active, const Changes& changes) const {
    Brand copy = *this;
    copy.isActive = active;
    if (changes.name)
        copy.name = *changes.name;
    if (changes.description)
        copy.description = *changes.description;
    if (changes.origin)
        copy.origin = *changes.origin;
    if (changes.vendor)
        copy.vendor = *changes.vendor;
    if (changes.website)
        copy.website = *changes.website;
    if (changes.warrantyNotes)
        copy.warrantyNotes = *changes.warrantyNotes;
    return copy;
}

QString Brand::codeFromName(const QString& name) {
    const QString upper = name.toUpper();
    QString code;
    code.reserve(upper.size());
    // Marks that the current run already has its "-": in "Café 9" the "É" and the space after it
    // form one run, which gives "CAF-9".
    bool inRun = false;
    for (const QChar c : upper) {
        const bool kept = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (kept) {
            code += c;
            inRun = false;
        } else if (!inRun) {
            code += QLatin1Char('-');
            inRun = true;
        }
    }
    // A run at either end left one "-" there. A name with no kept character, such as "!!!", is a
    // lone "-" by now, so start meets end and the code is empty.
    qsizetype start = 0;
    qsizetype end = code.size();
    while (start < end && code.at(start) == QLatin1Char('-'))
        ++start;
    while (end > start && code.at(end - 1) == QLatin1Char('-'))
        --end;
    return code.mid(start, end - start);
}

} // namespace kiv
