#include "features/procurement/data/GoodsReceiptNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/StrictListLoad.h"

#include <QPointer>

namespace kiv {

namespace {

const QString receiptsPath = QStringLiteral("/api/v1/kiv/procurement/goods-receipts");

} // namespace

GoodsReceiptNotifier::GoodsReceiptNotifier(state::Ref& ref)
    : Notifier(ref, GoodsReceiptState{}) {}

void GoodsReceiptNotifier::onAttached() {
    refresh();
}

QCoro::Task<> GoodsReceiptNotifier::refresh() {
    QPointer<GoodsReceiptNotifier> self(this);
    const state::LoadGenerations::Ticket ticket = beginLoad();
    setState(GoodsReceiptState{.receipts = state().receipts, .isLoading = true});
    const StrictListLoad<GoodsReceipt> load = co_await loadStrictList<GoodsReceipt>(
        ref().read(apiClientProvider), receiptsPath, GoodsReceipt::fromJson);
    if (!self || !isLatestLoad(ticket))
        co_return;
    if (load.succeeded()) {
        setState(GoodsReceiptState{.receipts = *load.items});
        co_return;
    }
    // The client's own description of a transport failure; a refusal or an unreadable list
    // without one still gets a message, so the page can tell a failed load from an empty one.
    std::optional<QString> message = load.failure ? load.failure->message() : std::nullopt;
    setState(GoodsReceiptState{.receipts = state().receipts, .error = message.value_or(loadError)});
}

} // namespace kiv
