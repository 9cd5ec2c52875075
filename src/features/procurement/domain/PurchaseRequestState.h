#pragma once

#include "features/procurement/domain/PurchaseRequest.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The company's requisitions; every new state is built whole.
struct PurchaseRequestState {
    QList<PurchaseRequest> requests = {};
    bool isLoading = false;
    std::optional<QString> error = {}; // of the last failed load

    bool operator==(const PurchaseRequestState&) const = default;
};

} // namespace kiv
