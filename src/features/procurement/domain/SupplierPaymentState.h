#pragma once

#include "features/procurement/domain/SupplierBill.h"
#include "features/procurement/domain/SupplierPayment.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The company's supplier bills and payments, loaded together; every new state is built whole.
struct SupplierPaymentState {
    QList<SupplierPayment> payments = {};
    QList<SupplierBill> bills = {};
    bool isLoading = false;
    std::optional<QString> error = {}; // of the last failed load

    bool operator==(const SupplierPaymentState&) const = default;
};

} // namespace kiv
