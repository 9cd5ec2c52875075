#pragma once

#include "core/state/Providers.h"
#include "features/procurement/domain/GoodsReceipt.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QStackedWidget;

namespace kiv {

template <typename T> class StickyResizableTable;

// One row of the receipt history: the receipt and the names the page looked up for it.
struct GoodsReceiptRow {
    GoodsReceipt receipt = {};
    QString orderNumber = {};   // the order's id when the order is not listed
    QString warehouseName = {}; // "Unknown warehouse" when the warehouse is not listed
};

// The chip colour of a receipt's status, by its upper-cased word.
QColor goodsReceiptStatusColor(const QString& status);
// "2026-03-08 14:05", in local time.
QString receivedAtText(const QDateTime& time);

// The posted goods receipts in one table, without paging, sorting or selection; a spinner
// while they load, a note when there are none. Follows the receipts, orders and warehouses.
class GoodsReceiptHistory : public QWidget {
    Q_OBJECT
public:
    explicit GoodsReceiptHistory(state::ProviderContainer& container, QWidget* parent = nullptr);

    StickyResizableTable<GoodsReceiptRow>* table() const { return m_table; }
    QWidget* shownView() const;

private:
    void render();

    state::ProviderContainer& m_container;
    QStackedWidget* m_views = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_empty = nullptr;
    StickyResizableTable<GoodsReceiptRow>* m_table = nullptr;
};

} // namespace kiv
