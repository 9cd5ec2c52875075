/*
 * Lays out a title and tab bar above a stack that holds the receiving queue and the receipt
 * history. Tab changes run showTab, which builds the queue when its tab is opened and discards it
 * when the user leaves. The history is built once in the constructor and stays for the life of the
 * page.
 */
#include "features/warehouse/presentation/receiving/ReceiveGoodsScreen.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/IconTabBar.h"
#include "features/procurement/data/GoodsReceiptNotifier.h"
#include "features/procurement/presentation/orders/PurchaseOrdersScreen.h"
#include "features/warehouse/presentation/receiving/GoodsReceiptHistory.h"
#include "features/warehouse/presentation/receiving/ReceiveGoodsTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

namespace texts = receive_goods;

ReceiveGoodsScreen::ReceiveGoodsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(texts::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new QLabel(texts::title, this);
    title->setTextFormat(Qt::PlainText);
    setTextRole(title, TextRole::HeadlineSmall);
    auto* subtitle = new QLabel(texts::subtitle, this);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setWordWrap(true);
    setTextRole(subtitle, TextRole::BodyMedium);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    m_tabs = new IconTabBar(this);
    m_tabs->setObjectName(texts::tabs);
    // The order of these calls fixes the indexes: showTab treats 0 as the queue and any other
    // index as the history.
    m_tabs->addTab(QStringLiteral("move-to-inbox"), texts::queueTab, texts::queueTabButton);
    m_tabs->addTab(QStringLiteral("restore"), texts::historyTab, texts::historyTabButton);
    header->addWidget(m_tabs, 0, Qt::AlignTop);
    column->addLayout(header);

    m_stack = new QStackedWidget(this);
    m_history = new GoodsReceiptHistory(container, m_stack);
    m_stack->addWidget(m_history);
    column->addWidget(m_stack, 1);
    connect(m_tabs, &IconTabBar::currentChanged, this, &ReceiveGoodsScreen::showTab);
    m_tabs->setCurrentIndex(0);
    // Called directly so that the queue is built even if setting the index emitted no change. A
    // second call is harmless, because an existing queue is reused.
    showTab(0);
}

void ReceiveGoodsScreen::showTab(int index) {
    if (index == 0) {
        // The queue starts afresh each time its tab is shown.
        if (!m_queue) {
            m_queue = new PurchaseOrdersScreen(m_container, true, m_stack);
            m_stack->insertWidget(0, m_queue);
        }
        m_stack->setCurrentWidget(m_queue);
        return;
    }
    // The history becomes current before the queue is taken out, so the stack never has to choose
    // a replacement itself.
    m_stack->setCurrentWidget(m_history);
    if (m_queue) {
        // removeWidget only ends the stack's management of the widget and does not delete it,
        // hence the deleteLater.
        m_stack->removeWidget(m_queue);
        m_queue->deleteLater();
    }
}

} // namespace kiv
