#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/procurement/presentation/requests/PurchaseRequestRows.h"

#include <QList>

#include <functional>

namespace kiv {

using PurchaseRequestActionHandler =
    std::function<void(const PurchaseRequest& request, PurchaseRequestAction action)>;

// The eight columns of the requisitions table; the action buttons call onAction.
QList<StickyTableColumn<PurchaseRequestRow>>
purchaseRequestColumns(PurchaseRequestActionHandler onAction);

} // namespace kiv
