#pragma once

#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The catalog of the selected store: the categories in the service's order, the current
// products followed by the deleted ones (attributes "Status" "Deleted"), and the load.
struct CatalogState {
    QList<Category> categories = {};
    QList<Product> products = {};
    bool isLoading = false;
    std::optional<QString> loadError = {}; // of the last failed load

    struct Changes {
        std::optional<QList<Category>> categories = {};
        std::optional<QList<Product>> products = {};
        std::optional<bool> isLoading = {};
        std::optional<QString> loadError = {};
        bool clearLoadError = false; // wins over loadError
    };

    CatalogState copyWith(const Changes& changes) const {
        CatalogState copy = *this;
        if (changes.categories)
            copy.categories = *changes.categories;
        if (changes.products)
            copy.products = *changes.products;
        if (changes.isLoading)
            copy.isLoading = *changes.isLoading;
        if (changes.clearLoadError)
            copy.loadError.reset();
        else if (changes.loadError)
            copy.loadError = changes.loadError;
        return copy;
    }

    bool operator==(const CatalogState&) const = default;
};

} // namespace kiv
