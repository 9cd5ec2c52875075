/*
 * Holds the brand list together with its loading flag and last error, as a value that is replaced
 * through copyWith rather than edited.
 */
#pragma once

#include "features/catalog/domain/Brand.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The brands of the session's company, in the service's order, new brands appended.
struct BrandState {
    QList<Brand> brands = {};
    // A fresh state counts as loading until a copy says otherwise.
    bool isLoading = true;
    std::optional<QString> errorMessage = {};

    struct Changes {
        std::optional<QList<Brand>> brands = {};
        std::optional<bool> isLoading = {};
        std::optional<QString> errorMessage = {};
        bool clearError = false; // wins over errorMessage
    };

    BrandState copyWith(const Changes& changes) const {
        BrandState copy = *this;
        if (changes.brands)
            copy.brands = *changes.brands;
        if (changes.isLoading)
            copy.isLoading = *changes.isLoading;
        // An unset message keeps the old error, so removing one takes clearError, which is applied
        // last.
        if (changes.errorMessage)
            copy.errorMessage = changes.errorMessage;
        if (changes.clearError)
            copy.errorMessage.reset();
        return copy;
    }

    bool operator==(const BrandState&) const = default;
};

} // namespace kiv
