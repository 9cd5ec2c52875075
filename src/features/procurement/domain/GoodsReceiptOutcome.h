#pragma once

namespace kiv {

// What became of receiving goods against a purchase order.
enum class GoodsReceiptOutcome {
    posted,      // the service posted the receipt
    draftQueued, // no answer: a receiving draft waits for replay
    failed,      // invalid input, a refusal by the service, or a refused offline capture
};

} // namespace kiv
