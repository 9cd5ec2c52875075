#pragma once

namespace kiv {

// What became of receiving goods against a purchase order.
enum class GoodsReceiptOutcome {
    posted,      // the service posted the receipt
    draftQueued, // no answer: a receiving draft waits for replay
    // No answer although the receipt may have arrived: a receiving draft carrying its key
    // waits for replay, which the service carries out only when the receipt was not posted.
    draftQueuedUnconfirmed,
    failed, // invalid input, a refusal by the service, or a refused offline capture
};

} // namespace kiv
