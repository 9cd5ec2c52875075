/*
 * Shows goods receipts by joining three provider states into table rows. The constructor builds a
 * spinner, an empty note and a table in one stack, subscribes to the receipts, orders and
 * warehouses, and renders once. Each later change runs render again, which reads all three states
 * afresh and picks the view to show. The column definitions turn finished rows into cells, and two
 * free functions supply the status colour and the time text.
 */
#include "features/warehouse/presentation/receiving/GoodsReceiptHistory.h"

#include "core/theme/StatusPalette.h"
#include "core/widgets/ClippedCard.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/StickyResizableTable.h"
#include "features/procurement/data/GoodsReceiptNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/receiving/ReceiveGoodsTexts.h"

#include <QHash>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

namespace texts = receive_goods;

namespace {

// Each column's lambda sees nothing but its GoodsReceiptRow, so names that live in other providers
// must already be in the row when render hands it to the table.
QList<StickyTableColumn<GoodsReceiptRow>> receiptColumns() {
    using Column = StickyTableColumn<GoodsReceiptRow>;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        Column{QStringLiteral("GRN#"), 150, 100, 260, 0, left, left,
               [](const GoodsReceiptRow& row) {
                   return TableCell::text(row.receipt.receiptNumber,
                                          CellTextStyle().withWeight(700));
               }},
        Column{QStringLiteral("Purchase Order"), 170, 110, 320, 0, left, left,
               [](const GoodsReceiptRow& row) { return TableCell(row.orderNumber); }},
        Column{QStringLiteral("Warehouse"), 220, 120, 360, 1, left, left,
               [](const GoodsReceiptRow& row) { return TableCell(row.warehouseName); }},
        Column{QStringLiteral("Delivery Note"), 170, 110, 320, 0, left, left,
               [](const GoodsReceiptRow& row) {
                   // The dash stands for a missing note only; a note that is present but empty
                   // gives an empty cell.
                   return TableCell(row.receipt.supplierDeliveryNote.value_or(QStringLiteral("-")));
               }},
        Column{QStringLiteral("Received At"), 160, 130, 240, 0, left, left,
               [](const GoodsReceiptRow& row) {
                   return TableCell(receivedAtText(row.receipt.receivedAt));
               }},
        Column{QStringLiteral("Status"), 130, 100, 220, 0, left, left,
               [](const GoodsReceiptRow& row) {
                   const QString word = row.receipt.status.toUpper();
                   // The badge is made here and captured by value, because the paint lambda can
                   // run later, when the row reference is no longer valid.
                   const TintedBadge badge =
                       StatusChip::badge(word, goodsReceiptStatusColor(row.receipt.status));
                   return TableCell::painted(
                       [badge](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
                           cell.paintBadge(painter, badge, rect);
                       },
                       word);
               }},
    };
}

} // namespace

// Matching ignores case but not spaces: "posted" becomes "POSTED" and is green, while "POSTED "
// with a trailing space falls through to the last colour.
QColor goodsReceiptStatusColor(const QString& status) {
    const QString word = status.toUpper();
    if (word == u"POSTED" || word == u"RECEIVED" || word == u"COMPLETE")
        return StatusPalette::green();
    if (word == u"DRAFT")
        return StatusPalette::amber();
    if (word == u"PENDING")
        return StatusPalette::blue();
    // Takes every other word, the empty one included. This constructor ignores the alpha byte, so
    // the colour is opaque.
    return QColor(0x1A73E8);
}

// Converts before formatting, so 07:05 UTC reads 14:05 on a machine set to UTC+7. Seconds are
// dropped, and an invalid time gives an empty string.
QString receivedAtText(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

GoodsReceiptHistory::GoodsReceiptHistory(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(texts::history);
    auto* card = new ClippedCard(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card);
    m_views = new QStackedWidget;
    card->setContent(m_views);

    m_loading = new QWidget(m_views);
    m_loading->setObjectName(texts::historyLoading);
    auto* spinnerLayout = new QVBoxLayout(m_loading);
    auto* spinner = new QProgressBar(m_loading);
    // Equal minimum and maximum of 0 put the bar in its busy state, which moves without showing
    // progress.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(160);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_empty = new EmptyStateView(QStringLiteral("receipt-long"), texts::noReceipts, m_views);
    m_empty->setObjectName(texts::historyEmpty);
    m_table = new StickyResizableTable<GoodsReceiptRow>(receiptColumns(), m_views);
    m_table->setObjectName(texts::historyTable);
    m_table->setSelectable(false);
    m_table->setHeaderHeight(56);
    m_table->setRowHeight(48);
    m_views->addWidget(m_loading);
    m_views->addWidget(m_empty);
    m_views->addWidget(m_table);

    // All three lead to the same render, since a row draws on all three states. Orders that arrive
    // after the receipts thus replace the ids shown until then.
    container.listen(goodsReceiptProvider, this, [this] { render(); });
    container.listen(procurementProvider, this, [this] { render(); });
    container.listen(warehouseProvider, this, [this] { render(); });
    // Brings the page in line with the state as it stands now; without it the choice of view would
    // wait for the first change.
    render();
}

// The result is the spinner page, the empty note or the table. The table can be compared with
// table(); the other two have no accessor but can be told apart by object name.
QWidget* GoodsReceiptHistory::shownView() const {
    return m_views->currentWidget();
}

// Loading is tested first, so a reload hides receipts that are already there behind the spinner.
// Both early returns leave the table's rows untouched.
void GoodsReceiptHistory::render() {
    const GoodsReceiptState& receipts = m_container.read(goodsReceiptProvider);
    if (receipts.isLoading) {
        m_views->setCurrentWidget(m_loading);
        return;
    }
    if (receipts.receipts.isEmpty()) {
        m_views->setCurrentWidget(m_empty);
        return;
    }
    // Both hashes are built once per render, so each receipt costs two lookups rather than a scan
    // of the orders and warehouses.
    QHash<QString, QString> orderNumbers;
    for (const PurchaseOrder& order : m_container.read(procurementProvider).purchaseOrders) {
        // The first order with a given id wins; a plain insert would let a later duplicate
        // overwrite it. Warehouses follow the same rule.
        if (!orderNumbers.contains(order.id))
            orderNumbers.insert(order.id, order.orderNumber);
    }
    QHash<QString, QString> warehouseNames;
    for (const WarehouseLocation& warehouse : m_container.read(warehouseProvider).warehouses) {
        if (!warehouseNames.contains(warehouse.id))
            warehouseNames.insert(warehouse.id, warehouse.name);
    }
    QList<GoodsReceiptRow> rows;
    rows.reserve(receipts.receipts.size());
    // The fallbacks apply only when the id is absent from the hash, not when the listed name is
    // empty. Row order is the order of the receipts in the state.
    for (const GoodsReceipt& receipt : receipts.receipts)
        rows.append({receipt, orderNumbers.value(receipt.purchaseOrderId, receipt.purchaseOrderId),
                     warehouseNames.value(receipt.warehouseId, texts::unknownWarehouse)});
    // The rows go in before the table is shown, so it does not appear with the previous ones.
    m_table->setRows(rows);
    m_views->setCurrentWidget(m_table);
}

} // namespace kiv
