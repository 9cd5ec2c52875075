#pragma once

#include "features/procurement/domain/GoodsReceipt.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The posted goods receipts; every new state is built whole.
struct GoodsReceiptState {
    QList<GoodsReceipt> receipts = {};
    bool isLoading = false;
    std::optional<QString> error = {}; // of the last failed load

    bool operator==(const GoodsReceiptState&) const = default;
};

} // namespace kiv
