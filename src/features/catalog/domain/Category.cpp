/*
 * Builds a category from a service object, turning ids into text whatever their JSON type.
 */
#include "features/catalog/domain/Category.h"

#include "core/utils/JsonRead.h"

namespace kiv {

Category Category::fromJson(const Json& object) {
    std::optional<QString> parentId;
    if (const Json* parent = jsonread::find(object, "parent_id"))
        parentId = textForm(*parent);
    // Without an "id" key, or when the value is no object, the id is the text "null", not an empty
    // string.
    return Category{
        .id = object.is_object() && object.contains("id") ? textForm(object.at("id"))
                                                          : QStringLiteral("null"),
        .name = jsonread::text(object, "name"),
        .description = QString(),
        .parentId = std::move(parentId),
        .isActive = jsonread::text(object, "status") == QLatin1String("active"),
    };
}

} // namespace kiv
