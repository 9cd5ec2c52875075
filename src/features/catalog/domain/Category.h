#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// The ids of the three seed categories, constants of the client: the products page keys its
// category icons and colours by them; the service's own categories normally carry other ids.
inline const QString electronicsCategoryId = QStringLiteral("10000000-0000-4000-8000-000000000001");
inline const QString accessoriesCategoryId = QStringLiteral("10000000-0000-4000-8000-000000000002");
inline const QString officeCategoryId = QStringLiteral("10000000-0000-4000-8000-000000000003");

// A product category; categories form a tree through parentId.
struct Category {
    QString id = {};
    QString name = {};
    QString description = {};
    std::optional<QString> parentId = {}; // none for a top-level category
    bool isActive = false;

    // The service's description is not read; active exactly when "status" is "active".
    static Category fromJson(const Json& object);

    bool operator==(const Category&) const = default;
};

} // namespace kiv
