#pragma once

#include "core/state/Providers.h"
#include "features/procurement/presentation/orders/PurchaseOrdersScreen.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace kiv {

class GoodsReceiptHistory;
class IconTabBar;

// Goods receiving: the receiving queue (the purchase orders page in receiving mode) and the
// history of posted goods receipts, one tab each. Opens on the queue.
class ReceiveGoodsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReceiveGoodsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    IconTabBar* tabs() const { return m_tabs; }
    PurchaseOrdersScreen* queue() const { return m_queue; }
    GoodsReceiptHistory* history() const { return m_history; }

private:
    void showTab(int index);

    state::ProviderContainer& m_container;
    IconTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPointer<PurchaseOrdersScreen> m_queue;
    GoodsReceiptHistory* m_history = nullptr;
};

} // namespace kiv
