/*
 * Holds the wording of the goods-receiving page and the object names by which its widgets can be
 * found.
 */
#pragma once

#include <QString>

// The texts and object names of the goods-receiving page, read by the page and its tests.
namespace kiv::receive_goods {

inline const QString title = QStringLiteral("Receive Goods (GRN)");
inline const QString subtitle =
    QStringLiteral("Post accepted quantities against sent purchase orders.");
inline const QString queueTab = QStringLiteral("Receive Queue");
inline const QString historyTab = QStringLiteral("GRN History");
inline const QString noReceipts = QStringLiteral("No goods receipts have been posted yet.");
// Shown in a receipt's row when its warehouse id matches none of the loaded warehouses.
inline const QString unknownWarehouse = QStringLiteral("Unknown warehouse");

// From here on the values are identifiers, not wording: findChild compares them exactly, so a
// changed name must reach every place that looks it up.
inline const QString page = QStringLiteral("ReceiveGoodsScreen");
inline const QString tabs = QStringLiteral("receiveGoodsTabs");
inline const QString queueTabButton = QStringLiteral("receiveQueueTab");
inline const QString historyTabButton = QStringLiteral("receiptHistoryTab");
inline const QString history = QStringLiteral("receiptHistory");
inline const QString historyLoading = QStringLiteral("receiptHistoryLoading");
inline const QString historyEmpty = QStringLiteral("receiptHistoryEmpty");
inline const QString historyTable = QStringLiteral("receiptHistoryTable");

} // namespace kiv::receive_goods
