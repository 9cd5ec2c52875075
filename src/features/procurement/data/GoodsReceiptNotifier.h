#pragma once

#include "core/state/Providers.h"
#include "features/procurement/domain/GoodsReceiptState.h"

#include <QCoroTask>

namespace kiv {

// The posted goods receipts, for the receipt history of the receiving page.
class GoodsReceiptNotifier : public state::Notifier<GoodsReceiptState> {
public:
    static inline const QString loadError = QStringLiteral("Unable to load goods receipts.");

    explicit GoodsReceiptNotifier(state::Ref& ref);

    void onAttached() override;

    // Never throws; a failed or unreadable answer keeps the previous receipts.
    QCoro::Task<> refresh();
};

inline const state::NotifierProvider<GoodsReceiptNotifier> goodsReceiptProvider{
    "goodsReceipts", state::Lifetime::session};

} // namespace kiv
