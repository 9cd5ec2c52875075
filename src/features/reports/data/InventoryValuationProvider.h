/*
 * Holds the inventory valuation as one list in session state. The provider's factory builds a
 * notifier around loadInventoryValuation, which asks for the lines at inventoryValuationPath.
 */
#pragma once

#include "features/reports/data/SessionReport.h"
#include "features/reports/domain/InventoryValuationLine.h"

#include <QList>

namespace kiv {

using InventoryValuationNotifier = SessionReportNotifier<QList<InventoryValuationLine>>;

inline const QString inventoryValuationPath =
    QStringLiteral("/api/v1/kiv/reports/inventory-valuation");

QCoro::Task<QList<InventoryValuationLine>>
loadInventoryValuation(std::shared_ptr<ApiClient> client);

// The store's valuation lines, kept for the signed-in session.
inline const state::NotifierProvider<InventoryValuationNotifier> inventoryValuationProvider{
    "inventoryValuation",
    state::NotifierProvider<InventoryValuationNotifier>::Factory([](state::Ref& ref) {
        // The loader is passed as a function, not called here, so the notifier decides when it
        // runs.
        return std::make_unique<InventoryValuationNotifier>(ref, loadInventoryValuation);
    }),
    state::Lifetime::session};

} // namespace kiv
